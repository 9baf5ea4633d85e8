#pragma once
// The "Output Message" pane: a plain list of lines to which the core and the
// link report progress, results and warnings. The list box holds the lines;
// nothing else keeps them and their number is not limited. Each entry shows
// whole, however many lines it has; selected entries are copied with Ctrl+C
// or the pop-up menu (Copy, Clear). A line that starts with a place in a
// file, "/PATH:LINE: ..." (a failed program test names its step so), opens
// that file at that line in a read-only viewer when activated (double-click
// or Enter).

#include <QListWidget>
#include <QPointer>
#include <optional>

class QMenu;
class QAction;
class CSourceViewDlg;

#include "ui/base/pane_form.h"

class CFormOutputMessageCtrl : public QListWidget {
    Q_OBJECT
public:
    explicit CFormOutputMessageCtrl(QWidget* parent = nullptr);

    void Clear();
    void AppendLine(const QString& text);
    // Replaces the last line; an empty list stays empty.
    void ReplaceLastLine(const QString& text);
    // The entries as reported (CR LF kept).
    QStringList Lines() const;
    // The selected entries in list order, one line each part, LF between.
    QString SelectedText() const;
    // Puts the selected entries on the clipboard.
    void CopySelection();
    QMenu* Popup() const { return popup_; }

    // The file and line a line names at its start ("/PATH:LINE: ...", the
    // path absolute and an existing file), if any.
    struct Place {
        QString path;
        int line = 0;
    };
    static std::optional<Place> PlaceOf(const QString& line);
    // Opens the place the entry at `row` names; false when it names none.
    bool OpenPlace(int row);
    // The viewer of the last place opened, or null.
    CSourceViewDlg* Viewer() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QMenu* popup_;
    QAction* copyAction_;
    QAction* clearAction_;
    QPointer<CSourceViewDlg> viewer_;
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
