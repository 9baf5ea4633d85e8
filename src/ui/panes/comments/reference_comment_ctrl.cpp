/*
 * Shows the project's reference comment map as rows and turns in-place edits into changes to that
 * map. Refill copies the map into rows_ under a try-lock and adds one extra "Add Comment Here"
 * row, whose index equals rows_.size(). Typed characters, Enter and double clicks open a
 * CInplaceEdit through BeginEdit, and its EndEdit signal reaches Change. Change applies the text
 * with the comments edit functions under the same try-lock, posts CommentChanged when the map
 * changed, and refills the rows. While a command is active, both BeginEdit and Change refuse.
 */
#include "ui/panes/comments/reference_comment_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <mutex>

#include "core/common/ui_notify.h"
#include "core/link/link_state.h"
#include "ui/panes/comments/comment_edits.h"
#include "ui/shell/ui_text.h"
#include "ui/widgets/inplace_edit.h"

CReferenceCommentCtrl::CReferenceCommentCtrl(QWidget* parent) : CReportList(parent)
{
    // Column 0 has no title and CellText gives it no text; only columns 1 to 3 can be edited.
    SetColumns({{QString(), 40},
                {Lang(u"Reference", u"参考"), 80},
                {Lang(u"Comment", u"注释"), 200},
                {Lang(u"Description", u"描述"), 400}});
    Refill();
}

void CReferenceCommentCtrl::Refill()
{
    rows_.clear();
    {
        // try_to_lock: when the data lock is held elsewhere, rows_ stays empty (it was cleared
        // above) and only the add row is shown.
        std::unique_lock lock(korvex::DataLock(), std::try_to_lock);
        if (lock.owns_lock())
            for (const auto& [reference, texts] : korvex::Project().referenceComments)
                rows_.push_back({reference, texts});
    }
    // The +1 is the add row: three entries give four rows, and the add row sits at index 3.
    SetRowCount(static_cast<int>(rows_.size()) + 1);
}

std::u16string CReferenceCommentCtrl::RowReference(int row) const
{
    // Any row outside rows_, including the add row, gives an empty reference, which ApplyReference
    // takes as the row that creates a new entry.
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].reference : u"";
}

QString CReferenceCommentCtrl::CellText(int row, int column) const
{
    // On the add row only the Reference column has text.
    if (row == static_cast<int>(rows_.size()))
        return column == 1 ? Lang(u"Add Comment Here", u"在此添加注释") : QString();
    // at() throws for a row past the add row, so callers must stay within the row count.
    const Row& r = rows_.at(static_cast<size_t>(row));
    switch (column) {
    case 1: return QString::fromStdU16String(r.reference);
    case 2: return QString::fromStdU16String(r.texts.comment);
    case 3: return QString::fromStdU16String(r.texts.description);
    default: return {};
    }
}

int CReferenceCommentCtrl::TextColour(int column) const
{
    // As the ladder shows them: references olive, comments in the comment colour.
    return column == 1 ? 14 : column == 2 ? 17 : 23;
}

Qt::Alignment CReferenceCommentCtrl::TextAlignment(int column) const
{
    return column == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
}

void CReferenceCommentCtrl::DrawCellContent(QPainter& painter, int row, int column, const QRect& box,
                                            render::SetId set)
{
    // Entry rows use the list's own drawing; only the add row is special.
    if (row != static_cast<int>(rows_.size())) {
        CReportList::DrawCellContent(painter, row, column, box, set);
        return;
    }
    // "Add Comment Here" is wider than its column: it runs on over the empty
    // Comment cell of its row, drawn once that cell is filled.
    if (column != 2)
        return;
    // The span runs from the top left of the Reference cell to the bottom right of the Comment
    // cell. The text box is 1000 pixels wider than the span, so the text is laid out as if it had
    // no right edge, and only the clip trims it.
    const QRect first = CellRect(row, 1);
    const QRect span(first.topLeft(), box.bottomRight());
    painter.save();
    painter.setClipRect(span, Qt::IntersectClip);
    DrawText(painter, QRect(span.left(), span.top(), span.width() + 1000, span.height()), CellText(row, 1),
             TextColour(1), set, Qt::AlignLeft);
    painter.restore();
}

bool CReferenceCommentCtrl::BeginEdit(const QString* text)
{
    const int row = CursorRow(), column = CursorColumn();
    // The add row is allowed here; column 0 and any edit while a command is active are refused.
    if (korvex::IsCommandActive() || row < 0 || column < 1 || column > 3)
        return false;
    const QRect box = CellRect(row, column).adjusted(1, 1, 0, 0);
    // A typed character replaces the cell's text instead of being added to it.
    const QString opening = text ? *text : CellText(row, column);
    CInplaceEdit* edit = CInplaceEdit::Open(viewport(), box, opening, row, column);
    // Deselecting and moving the cursor to the end lets the next keystroke follow the first
    // character instead of replacing it.
    if (text) {
        edit->deselect();
        edit->setCursorPosition(static_cast<int>(text->size()));
    }
    // editor_ is a QPointer, so it becomes null once the editor is destroyed.
    connect(edit, &CInplaceEdit::EndEdit, this, &CReferenceCommentCtrl::EndEdit);
    editor_ = edit;
    return true;
}

void CReferenceCommentCtrl::EndEdit(const QString& text, int row, int column, int endKey)
{
    // An end key of 27, the Escape character code, drops the edit and leaves the map untouched.
    if (endKey == 27)
        return;
    // Focus goes back to the list unless the editor closed because the user went elsewhere.
    Change(row, column, text.toStdU16String());
}

void CReferenceCommentCtrl::Change(int row, int column, const std::u16string& text)
{
    // A row equal to rows_.size() is the add row and is accepted.
    if (korvex::IsCommandActive() || row < 0 || row > static_cast<int>(rows_.size()))
        return;
    const std::u16string old = RowReference(row);
    bool changed = false;
    {
        // If the project is busy nothing is applied, nothing is posted and the rows are not
        // reread.
        std::unique_lock lock(korvex::DataLock(), std::try_to_lock);
        if (!lock.owns_lock())
            return;
        auto& map = korvex::Project().referenceComments;
        // Column 1 goes to ApplyReference, which handles creating, renaming and deleting. Columns
        // 2 and 3 need an existing entry, so text typed into those cells of the add row is
        // dropped.
        changed = column == 1 ? comments::ApplyReference(map, old, text)
                              : !old.empty() && comments::ApplyText(map, old, column, text);
    }
    if (changed)
        korvex::UiNotify(korvex::NotifyCode::CommentChanged);
    // The rows are reread even when nothing changed, so they always mirror the map.
    Refill();
}

void CReferenceCommentCtrl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const auto [row, column] = HitCell(event->position().toPoint());
    // Only the left button moves the cursor; other buttons just take focus.
    SetCursor(row, column);
}

void CReferenceCommentCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const auto [row, column] = HitCell(event->position().toPoint());
    // A double click edits only a cell that already holds the cursor, which the first click of the
    // pair has just set in mousePressEvent.
    if (row >= 0 && row == CursorRow() && column == CursorColumn())
        BeginEdit();
}

void CReferenceCommentCtrl::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // A letter, digit, '+' or '-' typed without Ctrl or Alt opens the editor with that character
    // in upper case; typing "c" opens it holding "C".
    const bool starts = typed.size() == 1 && (typed[0].isLetterOrNumber() || typed[0] == u'+' || typed[0] == u'-') &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (starts && CursorRow() >= 0) {
        const QString upper = typed.toUpper();
        BeginEdit(&upper);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CursorRow() >= 0)
            BeginEdit();
        event->accept();
        return;
    case Qt::Key_Delete:
        // Delete gives an entry row an empty reference text, which ApplyReference turns into a
        // deletion. The add row is left out.
        if (CursorRow() >= 0 && CursorRow() < static_cast<int>(rows_.size()))
            Change(CursorRow(), 1, u"");
        event->accept();
        return;
    default: CReportList::keyPressEvent(event); return;
    }
}
