#pragma once
// The list of the reference comment pane: one row per comment entry in
// reference order and a last "Add Comment Here" row, edited in place.

#include <QPointer>
#include <string>
#include <vector>

#include "core/project/project_data.h"
#include "ui/widgets/report_list.h"

#include "ui/widgets/inplace_edit.h"

class CReferenceCommentCtrl : public CReportList {
    Q_OBJECT
public:
    explicit CReferenceCommentCtrl(QWidget* parent = nullptr);

    // Rereads the comment map; keeps the rows shown while the project is busy.
    void Refill();
    // Opens the in-place editor on the cursor cell with `text` (the cell's
    // own text when null); false when refused or outside the editable columns.
    bool BeginEdit(const QString* text = nullptr);
    CInplaceEdit* Editor() const { return editor_; }

    // The reference text of a row ("" for the last row).
    std::u16string RowReference(int row) const;

protected:
    QString CellText(int row, int column) const override;
    int TextColour(int column) const override;
    Qt::Alignment TextAlignment(int column) const override;
    void DrawCellContent(QPainter& painter, int row, int column, const QRect& box, render::SetId set) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        std::u16string reference;
        korvex::ReferenceComment texts;
    };
    std::vector<Row> rows_;
    QPointer<CInplaceEdit> editor_;

    void EndEdit(const QString& text, int row, int column, int endKey);
    // Applies a cell's new text through the core's comment edits; false when
    // the project was busy and nothing changed (the busy message is shown).
    bool Change(int row, int column, const std::u16string& text);
};
