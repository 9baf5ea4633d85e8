/*
 * Draws and edits one rack of the user I/O map in a cell grid. Cell texts are read from the map
 * editor at paint time, so ShowRack and Reload only set the drop, the rack and the row count.
 * Module choice, block moves and slot clears each check AllowOffLineChange, go through the map
 * operations and then repaint. editor_ is set only while the single in-place editor is open.
 */
#include "ui/panes/iomap/user_map_ctrl.h"

#include <QKeyEvent>
#include <QPainter>

#include "core/iomap/change_guard.h"
#include "core/iomap/map_operations.h"
#include "core/settings/module_catalogue.h"
#include "ui/base/ui_text.h"
#include "ui/panes/iomap/user_map_select_module_dlg.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/list_colours.h"

using korvex::IoKind;

namespace {

constexpr int kRowHeight = 19;

// Builds a reference text from a digit for the kind (Coil 0, DiscreteInput 1, InputRegister 3, any
// other kind 4) and the number padded to at least four digits; for example, InputRegister 12 gives
// 30012.
QString RefText(korvex::ReferenceKind kind, uint32_t number)
{
    const char digit = kind == korvex::ReferenceKind::Coil            ? '0'
                       : kind == korvex::ReferenceKind::DiscreteInput ? '1'
                       : kind == korvex::ReferenceKind::InputRegister ? '3'
                                                                      : '4';
    return QLatin1Char(digit) + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

}  // namespace

CUserMapCtrl::CUserMapCtrl(QWidget* parent) : CCellGridCtrl(parent)
{
    setObjectName(QStringLiteral("UserMapCtrl"));
    SetRowHeight(kRowHeight);
    SetColumns({{QString(), 40},
                {Lang(u"Module", u"模块"), 200},
                {Lang(u"Discrete Input", u"数字量输入"), 140},
                {Lang(u"Discrete Output", u"数字量输出"), 140},
                {Lang(u"Analog Input", u"模拟量输入"), 140},
                {Lang(u"Analog Output", u"模拟量输出"), 140}});
    // The module choice defaults to the selection dialog, and the public askModule can replace it.
    askModule = [this](int id) { return CUserMapSelectModuleDlg::Ask(id, this); };
    ShowRack(0, 0);
}

std::optional<IoKind> CUserMapCtrl::KindOfColumn(int column)
{
    switch (column) {
    case 2: return IoKind::DiscreteInput;
    case 3: return IoKind::DiscreteOutput;
    case 4: return IoKind::AnalogInput;
    case 5: return IoKind::AnalogOutput;
    default: return std::nullopt;
    }
}

void CUserMapCtrl::ShowRack(int drop, int rack)
{
    if (!korvex::ValidRack(drop, rack))
        return;
    drop_ = drop;
    rack_ = rack;
    Reload();
}

void CUserMapCtrl::Reload()
{
    // The row count is the rack's slot count, capped at kSlotsPerRack.
    SetRowCount(std::min(korvex::TheMapEditor().SlotCount(drop_, rack_), korvex::kSlotsPerRack));
    viewport()->update();
}

CUserMapCtrl::CellTexts CUserMapCtrl::Texts(int row, int column) const
{
    const korvex::MapEditor& e = korvex::TheMapEditor();
    // Column 0 shows the slot number; for example, row 3 reads #3.
    if (column == 0)
        return {QStringLiteral("#%1").arg(row), {}};
    if (column == 1) {
        const korvex::ModuleRecord* m = e.SlotModule(drop_, rack_, row);
        return {m ? QString::fromStdU16String(m->name) : QString(), {}};
    }
    const auto kind = KindOfColumn(column);
    if (!kind)
        return {};
    const auto block = e.Block(drop_, rack_, row, *kind);
    if (!block)
        return {};
    const korvex::ReferenceKind ref = korvex::KindInfo(*kind).reference;
    const bool discrete = *kind == IoKind::DiscreteInput || *kind == IoKind::DiscreteOutput;
    // For example, a block whose reference kind is DiscreteInput, with references 1 to 16 and 16
    // points, reads 10001-10016 with the count (16pt); analog kinds use CH.
    return {RefText(ref, block->firstReference) + QLatin1Char('-') + RefText(ref, block->lastReference),
            QStringLiteral("(%1%2)").arg(block->points).arg(discrete ? QStringLiteral("pt") : QStringLiteral("CH"))};
}

void CUserMapCtrl::PaintCell(QPainter& p, const QRect& cell, int row, int column)
{
    using namespace listdraw;
    const bool selected = row == SelectedRow() && column == SelectedColumn();
    const Set set = SetOf(row, column, SelectedRow(), SelectedColumn());
    const CellTexts t = Texts(row, column);
    if (column == 0) {
        // The number column is drawn as a button and is given whether its row is the selected one.
        PushButton(p, cell, row == SelectedRow(), this);
        CellText(p, cell, t.text, Colour(set, Text));
        return;
    }
    FilledCell(p, cell, set, column == 1 ? ReferenceFill : CellFill, selected);
    GridLines(p, cell);
    const int used = CellText(p, cell, t.text, Colour(set, column == 1 ? Text : ReferenceText));
    if (t.count.isEmpty())
        return;
    // The count follows the range only when it fits whole.
    const QRect rest = cell.adjusted(4 + used + 2, 0, 0, 0);
    // The count is drawn only when it fits whole and the main text was drawn in full, that is,
    // when the width drawn equals the text's full advance.
    if (p.fontMetrics().horizontalAdvance(t.count) + 4 <= rest.width() && used > 0 &&
        p.fontMetrics().horizontalAdvance(t.text) == used)
        CellText(p, rest.adjusted(-4, 0, 0, 0), t.count, Colour(set, Text));
}

bool CUserMapCtrl::OnKey(QKeyEvent* event)
{
    if (!HasSelection())
        return false;
    const int row = SelectedRow();
    const int column = SelectedColumn();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnCellDoubleClicked(row, column, true);
        return true;
    }
    if (event->key() == Qt::Key_Delete) {
        if (column == 1)
            DeleteSelectedSlot();
        // Delete is consumed on every column, though only the module column clears the slot.
        return true;
    }
    // A key that starts an edit opens the editor with the typed text in upper case and unselected.
    // The key is consumed even when the slot has no block or changes are refused.
    if (KindOfColumn(column) && StartsEdit(event->text())) {
        if (korvex::TheMapEditor().Block(drop_, rack_, row, *KindOfColumn(column)) && korvex::AllowOffLineChange())
            OpenEditor(row, column, event->text().toUpper(), false);
        return true;
    }
    return false;
}

void CUserMapCtrl::OnCellDoubleClicked(int row, int column, bool)
{
    if (column == 1) {
        ChooseModule(row);
    } else if (const auto kind = KindOfColumn(column)) {
        const auto block = korvex::TheMapEditor().Block(drop_, rack_, row, *kind);
        if (block && korvex::AllowOffLineChange())
            OpenEditor(row, column, Texts(row, column).text.section(QLatin1Char('-'), 0, 0), true);
    }
}

void CUserMapCtrl::ChooseModule(int row)
{
    const auto start = korvex::TheMapEditor().ModuleSelectionStart(drop_, rack_, row);
    // Nothing opens when no starting module is given or when changes are refused.
    if (!start || !korvex::AllowOffLineChange())
        return;
    const auto chosen = askModule ? askModule(*start) : std::nullopt;
    if (chosen)
        korvex::PlaceModule(drop_, rack_, row, *chosen);
    viewport()->update();
}

bool CUserMapCtrl::DeleteSelectedSlot()
{
    if (!HasSelection() || !korvex::AllowOffLineChange())
        return false;
    const bool changed = korvex::ClearSlot(drop_, rack_, SelectedRow());
    viewport()->update();
    return changed;
}

bool CUserMapCtrl::OpenEditor(int row, int column, const QString& text, bool selectAll)
{
    // Only one in-place editor can be open at a time; a second request returns false.
    if (editor_)
        return false;
    editor_ = CInplaceEdit::Open(viewport(), CellRect(row, column), text, row, column);
    if (!selectAll)
        editor_->deselect();
    editor_->setCursorPosition(static_cast<int>(text.size()));
    connect(editor_, &CInplaceEdit::textChanged, this, &CUserMapCtrl::ColourEditor);
    connect(editor_, &CInplaceEdit::EndEdit, this, &CUserMapCtrl::OnEditEnd);
    ColourEditor();
    return true;
}

void CUserMapCtrl::ColourEditor()
{
    if (!editor_)
        return;
    const auto kind = KindOfColumn(editor_->SubItem());
    // The text counts as valid only on an I/O column and only when IoStartTextValid accepts it for
    // this slot and kind; EditorTextValid reports the result.
    editorValid_ = kind && korvex::IoStartTextValid(drop_, rack_, editor_->Item(), *kind,
                                                    editor_->text().toStdU16String());
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Text, listdraw::Colour(listdraw::Set::A, editorValid_ ? listdraw::ReferenceText
                                                                                 : listdraw::Text));
    editor_->setPalette(pal);
}

void CUserMapCtrl::OnEditEnd(const QString& text, int row, int column, int key)
{
    editor_ = nullptr;
    editorValid_ = false;
    const auto kind = KindOfColumn(column);
    // Only an end with key 13 moves the block; any other key discards the text.
    if (key == 13 && kind && korvex::AllowOffLineChange())
        korvex::MoveIoStart(drop_, rack_, row, *kind, text.toStdU16String());
    viewport()->update();
    setFocus();
}

void CUserMapCtrl::OnContextMenu(const QPoint& globalPos)
{
    if (contextMenu)
        contextMenu(globalPos);
}
