#pragma once
// The "Output Message" pane: a plain list of lines to which the core and the
// link report progress, results and warnings. The list box holds the lines;
// nothing else keeps them and their number is not limited.

#include <QListWidget>

#include "ui/shell/pane_form.h"

class CFormOutputMessageCtrl : public QListWidget {
    Q_OBJECT
public:
    explicit CFormOutputMessageCtrl(QWidget* parent = nullptr);

    void Clear();
    void AppendLine(const QString& text);
    // Replaces the last line; an empty list stays empty.
    void ReplaceLastLine(const QString& text);
    QStringList Lines() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class CFormOutputMessageFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormOutputMessageFrm(QWidget* parent = nullptr);

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;
    CFormOutputMessageCtrl* List() const { return list_; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    CFormOutputMessageCtrl* list_;
};
