/*
 * Draws one status page as a grid of cells, each read from the project data under an access that
 * does not wait. Keys and clicks become edits of that page, or force and write requests to the
 * PLC. All cell reads go through ReadCell, so cells stay empty while another thread holds the
 * project, and paintEvent then draws a notice in place of the grid. At most one in-place editor or
 * choice list is open at a time. Its end signal reaches OnEditEnd or OnListEnd, which apply the
 * result through the Apply methods.
 */
#include "ui/panes/status/status_info_ctrl.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "core/common/link_state.h"
#include "core/link/display_format.h"
#include "core/link/live_value.h"
#include "core/link/monitor_cache.h"
#include "core/link/monitor_messages.h"
#include "core/link/status_page_edits.h"
#include "core/link/status_pages.h"
#include "core/link/write_reference.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/inplace_list.h"
#include "ui/widgets/list_colours.h"

namespace {

constexpr int kRowHeight = 18;

// What one cell holds, read without waiting for the project: nullopt when
// another thread holds it (and is not blocked handing us a notification).
struct CellData {
    bool present = false;
    korvex::StatusItem item;
    std::u16string comment;
    korvex::ReferenceRanges ranges;
};

// The access object lives until the function returns, so every read below happens under it. The
// ranges are filled before the lookups, so a missing page or cell still returns them, with present
// left false.
std::optional<CellData> ReadCell(const std::u16string& page, int row, int group)
{
    const projectaccess::ProjectAccess access(projectaccess::Mode::OrForeignCall);
    if (!access)
        return std::nullopt;
    CellData d;
    const korvex::ProjectData& p = korvex::Project();
    d.ranges = korvex::ReferenceRanges::From(p.configTable);
    auto pageIt = p.statusPages.find(page);
    if (pageIt == p.statusPages.end())
        return d;
    auto it = pageIt->second.find(korvex::StatusCellKey(row, group));
    if (it == pageIt->second.end())
        return d;
    d.present = true;
    d.item = it->second;
    // Comments are stored per reference, so every cell that shows the same reference shows the
    // same comment.
    if (auto c = p.referenceComments.find(d.item.reference); c != p.referenceComments.end())
        d.comment = c->second.comment;
    return d;
}

bool IsBitCell(const std::u16string& page, int row, int group)
{
    // False while the project is held elsewhere, for an empty cell, and for a reference that does
    // not parse.
    const auto data = ReadCell(page, row, group);
    if (!data || !data->present)
        return false;
    const auto ref = korvex::ParseStatusReference(data->item.reference, data->ranges);
    return ref && korvex::IsBitKind(ref->kind);
}

}  // namespace

CStatusInfoCtrl::CStatusInfoCtrl(QWidget* parent) : CCellGridCtrl(parent)
{
    setObjectName(QStringLiteral("StatusInfoCtrl"));
    std::vector<Column> columns;
    // Four columns per group, 350 pixels wide together; their order must match the Part
    // enumeration used to split column numbers.
    for (int g = 0; g < korvex::kStatusGroups; ++g) {
        columns.push_back({Lang(u"Reference", u"参考"), 70});
        columns.push_back({Lang(u"Status", u"状态"), 100});
        columns.push_back({Lang(u"Value", u"值"), 100});
        columns.push_back({Lang(u"Comment", u"注释"), 80});
    }
    SetColumns(std::move(columns));
    SetRowHeight(kRowHeight);
    SetRowCount(korvex::kStatusRows);
}

void CStatusInfoCtrl::ShowPage(const std::u16string& name)
{
    page_ = name;
    viewport()->update();
}

QString CStatusInfoCtrl::CellText(int row, int column) const
{
    // For example, column 9 is group 2, part 1: the Status cell of the third group.
    const int group = column / kColumnsPerGroup;
    const auto data = ReadCell(page_, row, group);
    if (!data || !data->present)
        return {};
    const korvex::StatusItem& item = data->item;
    const auto ref = korvex::ParseStatusReference(item.reference, data->ranges);
    switch (column % kColumnsPerGroup) {
    case ReferencePart: return QString::fromStdU16String(item.reference);
    // Status and Value depend on the parsed reference and on whether the link is on line. A
    // reference that does not parse shows only its text and comment.
    case StatusPart: return ref ? QString::fromStdU16String(korvex::LiveStatusText(*ref, item.format,
                                                                                    korvex::IsOnlineActive()))
                                : QString();
    case ValuePart:
        return ref ? QString::fromStdU16String(korvex::LiveValueText(*ref, item.format, korvex::IsOnlineActive(),
                                                                     korvex::TickCount(), data->ranges))
                   : QString();
    default: return QString::fromStdU16String(data->comment);
    }
}

void CStatusInfoCtrl::paintEvent(QPaintEvent* event)
{
    // The access is a temporary that ends with this statement; the grid's own paint then takes a
    // fresh access for each cell in ReadCell.
    busy_ = !projectaccess::ProjectAccess(projectaccess::Mode::OrForeignCall);
    if (!busy_) {
        CCellGridCtrl::paintEvent(event);
        return;
    }
    projectaccess::NoteBusyView(viewport());
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(Qt::black);
    p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
               Lang(u"Data Is Operated By Other Thread.", u"数据正被其他线程操作。"));
}

void CStatusInfoCtrl::PaintCell(QPainter& p, const QRect& cell, int row, int column)
{
    using namespace listdraw;
    const bool selected = row == SelectedRow() && column == SelectedColumn();
    const Set set = SetOf(row, column, SelectedRow(), SelectedColumn());
    const int part = column % kColumnsPerGroup;
    // Reference cells use their own fill; the other three parts share one.
    FilledCell(p, cell, set, part == ReferencePart ? ReferenceFill : CellFill, selected);
    GridLines(p, cell);
    // Each group starts with a heavier line, so the three groups read apart.
    if (part == ReferencePart && column > 0) {
        p.setPen(Colour(Set::A, GridLine));
        p.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
    }
    // Status text uses the plain text colour; each other part has a colour of its own.
    const int colour = part == ReferencePart ? ReferenceText
                       : part == ValuePart   ? ValueText
                       : part == CommentPart ? CommentText
                                             : Text;
    listdraw::CellText(p, cell, CellText(row, column), Colour(set, colour));
}

bool CStatusInfoCtrl::ApplyReference(int row, int group, const QString& text)
{
    // With no page shown there is nothing to edit, so Enter and Delete on a Reference cell do
    // nothing.
    if (page_.empty())
        return false;
    const bool done =
        projectaccess::Report(korvex::EditStatusReference(page_, row, group, text.toStdU16String())).changed();
    viewport()->update();
    return done;
}

QStringList CStatusInfoCtrl::StatusChoices(int row, int group, int* current) const
{
    QStringList entries;
    const auto data = ReadCell(page_, row, group);
    if (!data || !data->present)
        return entries;
    const auto ref = korvex::ParseStatusReference(data->item.reference, data->ranges);
    if (!ref)
        return entries;
    if (korvex::IsBitKind(ref->kind)) {
        // These three entries line up with ApplyStatusChoice's indices 0, 1 and 2.
        entries << QText(korvex::msg::EnableForce) << QText(korvex::msg::DisableForce)
                << QText(korvex::msg::Unknowable);
        const QString now = QString::fromStdU16String(korvex::LiveStatusText(*ref, 0, korvex::IsOnlineActive()));
        if (current)
            *current = std::max(0, static_cast<int>(entries.indexOf(now)));
    } else {
        for (int f = 0; f < korvex::kDisplayFormatCount; ++f)
            entries << QView(korvex::DisplayFormatName(f));
        if (current)
            *current = data->item.format < korvex::kDisplayFormatCount ? data->item.format : 0;
    }
    return entries;
}

bool CStatusInfoCtrl::ApplyStatusChoice(int row, int group, int index)
{
    const auto data = ReadCell(page_, row, group);
    if (!data || !data->present || index < 0)
        return false;
    const auto ref = korvex::ParseStatusReference(data->item.reference, data->ranges);
    if (!ref)
        return false;
    // done stays false for the third entry and while the link is off line, because nothing is
    // written then.
    bool done = false;
    if (korvex::IsBitKind(ref->kind)) {
        // 0 forces the bit, 1 releases it; "Unknowable" writes nothing.
        if (index <= 1 && korvex::IsOnlineActive())
            done = korvex::StartForceReference(data->item.reference, static_cast<uint8_t>(index));
    } else {
        // For a register, the index is stored as the cell's display format.
        done = projectaccess::Report(korvex::SetStatusFormat(page_, row, group, index)).changed();
    }
    viewport()->update();
    return done;
}

bool CStatusInfoCtrl::ApplyValue(int row, int group, const QString& text)
{
    // The editor opens empty: an edit left empty is no value, never a force,
    // and Enter on it is told so.
    if (text.isEmpty()) {
        korvex::UiNotify(korvex::NotifyCode::OutputLine,
                         Lang(u"The value is empty: nothing was written.", u"数值为空: 未写入任何内容。")
                             .toStdU16String());
        return false;
    }
    const auto data = ReadCell(page_, row, group);
    // A value is written only on line, and only for a cell that holds a reference.
    if (!data || !data->present || !korvex::IsOnlineActive())
        return false;
    const uint8_t format = data->item.format;
    // The cell's display format is passed along with the typed text.
    return korvex::StartWriteReference(data->item.reference, text.toStdU16String(), format);
}

void CStatusInfoCtrl::StartEdit(int row, int column, const QString& typed)
{
    // One editor or list at a time, only with a page shown and no command running. The Comment
    // part is never edited.
    if (editor_ || choices_ || page_.empty() || korvex::IsCommandActive())
        return;
    const int part = column % kColumnsPerGroup;
    if (part == StatusPart) {
        OpenChoices(row, column);
        return;
    }
    if (part != ReferencePart && part != ValuePart)
        return;
    const bool fromKey = !typed.isEmpty();
    // A typed key starts the text with that key. Otherwise Reference opens on its current
    // reference and Value opens empty.
    const QString text = fromKey ? typed : (part == ReferencePart ? CellText(row, column) : QString());
    editor_ = CInplaceEdit::Open(viewport(), CellRect(row, column), text, row, column);
    // A value goes to the PLC: written on Enter only, never by a click elsewhere.
    if (part == ValuePart)
        editor_->DiscardOnFocusLoss();
    if (fromKey) {
        // The cursor goes to the end with nothing selected, so the next keys add to the first
        // typed one instead of replacing it.
        editor_->deselect();
        editor_->setCursorPosition(static_cast<int>(text.size()));
    }
    connect(editor_, &CInplaceEdit::EndEdit, this, &CStatusInfoCtrl::OnEditEnd);
}

void CStatusInfoCtrl::OpenChoices(int row, int column)
{
    int current = 0;
    // The cell is read once here for the entries and again in IsBitCell below. An empty cell, an
    // unparsable reference or a busy project gives no entries and so no list.
    const QStringList entries = StatusChoices(row, column / kColumnsPerGroup, &current);
    if (entries.isEmpty() || choices_ || korvex::IsCommandActive())
        return;
    choices_ = CInplaceList::Open(viewport(), CellRect(row, column), entries, current, row, column);
    // A bit's choices force or release it on the PLC: chosen by Enter or a click
    // on an entry, never by leaving the list. A register's format is the page's own.
    if (IsBitCell(page_, row, column / kColumnsPerGroup))
        choices_->DiscardOnFocusLoss();
    connect(choices_, &CInplaceList::EndList, this, &CStatusInfoCtrl::OnListEnd);
}

void CStatusInfoCtrl::OnEditEnd(const QString& text, int row, int column, int key)
{
    // Cleared first so that a later StartEdit is not refused.
    editor_ = nullptr;
    // Only an end with key 13 applies the text; any other end drops it. The part decides whether
    // the text is a reference or a value.
    if (key == 13) {
        const int group = column / kColumnsPerGroup;
        if (column % kColumnsPerGroup == ReferencePart)
            ApplyReference(row, group, text);
        else
            ApplyValue(row, group, text);
    }
    viewport()->update();
    // Gives the keyboard back to the grid once the editor has closed.
    setFocus();
}

void CStatusInfoCtrl::OnListEnd(int index, int row, int column, int key)
{
    choices_ = nullptr;
    // Applies only on key 13; ApplyStatusChoice repaints once it gets past its checks.
    if (key == 13)
        ApplyStatusChoice(row, column / kColumnsPerGroup, index);
    setFocus();
}

void CStatusInfoCtrl::keyPressEvent(QKeyEvent* event)
{
    // Handled here only when pageStep is set: -1 steps back, 1 steps forward. Otherwise the grid's
    // own key handling runs.
    if ((event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) && pageStep) {
        pageStep(event->key() == Qt::Key_PageUp ? -1 : 1);
        event->accept();
        return;
    }
    CCellGridCtrl::keyPressEvent(event);
}

bool CStatusInfoCtrl::OnKey(QKeyEvent* event)
{
    // With no cell selected the key is left unhandled here.
    if (!HasSelection())
        return false;
    const int row = SelectedRow();
    const int column = SelectedColumn();
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        StartEdit(row, column, QString());
        return true;
    }
    if (key == Qt::Key_Delete) {
        if (korvex::IsCommandActive())
            return true;
        ApplyReference(row, column / kColumnsPerGroup, QString());
        // Moves one row down after clearing, stopping at the last row: with 16 rows, a Delete on
        // row 15 stays on row 15.
        SelectCell(std::min(row + 1, RowCount() - 1), column);
        return true;
    }
    if (StartsEdit(event->text())) {
        const int part = column % kColumnsPerGroup;
        // Typed text is upper-cased. On Status and Comment the key is swallowed without starting
        // an edit.
        if (part == ReferencePart || part == ValuePart)
            StartEdit(row, column, event->text().toUpper());
        return true;
    }
    return false;
}

void CStatusInfoCtrl::OnCellClicked(int row, int column, bool wasSelected)
{
    // A first click only selects the cell; a click on the already selected Status cell opens its
    // list.
    if (wasSelected && column % kColumnsPerGroup == StatusPart)
        OpenChoices(row, column);
}

void CStatusInfoCtrl::OnCellDoubleClicked(int row, int column, bool)
{
    // Skipped while a choice list is open, so a double click cannot start a second edit.
    if (!choices_)
        StartEdit(row, column, QString());
}

void CStatusInfoCtrl::OnContextMenu(const QPoint& globalPos)
{
    // Does nothing when the pane has set no menu callback.
    if (contextMenu)
        contextMenu(globalPos);
}
