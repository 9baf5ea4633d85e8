/*
 * Builds a fixed tree from the kFixed table, hangs the function catalogue under Function Box and
 * rebuilds the I/O map branch from the project's map on each Reload. A left click records which
 * map item the commands target in selectionKind_, selectedDrop_ and selectedRack_, and sets
 * commandFocus_ to 2. CommandEnabled reads that state, and both the pop-up menu and OnCommand go
 * through it. RunMapCommand hands the work to mapcmd::RunDropRackCommand, moves the selection when
 * its target is gone, rebuilds the branch and tells the map pane what to show.
 */
#include "ui/panes/project_tree/project_manager_ctrl.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "core/iomap/map_editor.h"
#include "core/iomap/map_image.h"
#include "core/iomap/map_operations.h"
#include "core/ladder/function_catalogue.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "ui/base/command_ids.h"
#include "ui/base/command_table.h"
#include "ui/base/ui_font.h"
#include "ui/base/ui_text.h"
#include "ui/panes/project_tree/map_commands.h"
#include "ui/render/ladder_palette.h"
#include "ui/render/pictures.h"

namespace {

// Per-item data in column 0: the ItemKind; a value (the table index for fixed items, the group
// index, the function code, or the drop or rack number); and the icon index returned by PictureOf.
enum Role { KindRole = Qt::UserRole, ValueRole, PictureRole };
enum ItemKind { FixedKind, GroupKind, EntryKind, DropKind, RackKind };

// A parent index must be lower than the item's own index, because Build looks the parent up among
// the items it has already created.
struct FixedItemInfo {
    const char16_t* english;
    const char16_t* chinese;
    int parent;                                    // index of the parent item; -1 for the root
    std::optional<korvex::NotifyCode> notifyCode;  // sent on a double click
    int argument;
};

using C = korvex::NotifyCode;

// In insertion order; the index is also the picture.
const FixedItemInfo kFixed[CFormProjectManagerCtrl::kFixedCount] = {
    {u"Project", u"项目", -1, {}, 0},
    {u"Configuration", u"设置", 0, {}, 0},
    {u"PC Port Config", u"PC串口设置", 1, C::TreeOpenPcPort, 0},
    {u"PC Advance Config", u"PC高级设置", 1, C::TreeOpenPcAdvanced, 0},
    {u"PLC Configuration", u"PLC设置", 1, C::TreeShowConfig, 0},
    {u"Ladder Code", u"梯形图程序", 0, C::TreeShowLadder, 0},
    {u"Tool", u"工具", 0, {}, 0},
    {u"User I/O Map", u"用户I/O配置表", 6, {}, 0},
    {u"Status Information", u"状态信息", 6, C::TreeShowStatus, 0},
    {u"Latch Coil", u"掉电保持线圈", 6, C::TreeShowLatch, 0},
    {u"Accessorie", u"辅助工具", 0, {}, 0},
    {u"Reference Comment", u"变量注释", 10, C::TreeShowComments, 0},
    {u"Reference Useage", u"变量引用", 10, C::TreeShowUsage, 0},
    {u"Find And Replace", u"查找替换", 10, C::TreeShowFind, 0},
    {u"Output Message", u"输出信息", 10, C::TreeShowOutput, 0},
    {u"Instruction", u"指令集", -1, {}, 0},
    {u"Bit Logic", u"位逻辑", 15, {}, 0},
    {u"Open Contact", u"常开节点", 16, C::TreePlaceElement, 1},
    {u"Close Contact", u"常闭节点", 16, C::TreePlaceElement, 2},
    {u"Coil", u"线圈", 16, C::TreePlaceElement, 7},
    {u"Set Coil", u"置位线圈", 16, C::TreePlaceElement, 5},
    {u"Reset Coil", u"复位线圈", 16, C::TreePlaceElement, 6},
    {u"Up Pulse Coil", u"正跳变线圈", 16, C::TreePlaceElement, 3},
    {u"Down Pulse Coil", u"负跳变线圈", 16, C::TreePlaceElement, 4},
    {u"Function Box", u"功能块", 15, {}, 0},
};

// Expanded once the tree is built.
constexpr int kExpanded[] = {0, 1, 6, 7, 10, 15, 16, 24};
// Index of "Function Box" in kFixed; every catalogue group is added beneath it.
constexpr int kFunctionBox = 24;

// The order here is the order of the entries in the pop-up menu.
const int kMapCommands[] = {cmd::AddDrop, cmd::EditDrop, cmd::DeleteDrop, cmd::AddRack, cmd::EditRack, cmd::DeleteRack};

bool IsMapCommand(int id)
{
    return std::find(std::begin(kMapCommands), std::end(kMapCommands), id) != std::end(kMapCommands);
}

// The trailing blank is part of the word: LeftButtonDown compares an item's text up to and
// including its first blank against these, in the current language.
QString DropWord()
{
    return Lang(u"Drop ", u"站 ");
}
QString RackWord()
{
    return Lang(u"Rack ", u"背板 ");
}

// The I/O map as the project holds it; the working copy of the map editor
// equals it after every operation.
int RackCount(int drop)
{
    const korvex::MapImage& map = korvex::Project().userMap;
    const size_t at = korvex::DropIndex(drop);
    // A drop outside the map image or not valid counts as having 0 racks, which is also how a drop
    // absent from the map reads.
    return korvex::ValidDrop(drop) && at < map.size() ? map[at] : 0;
}

int SlotCount(int drop, int rack)
{
    const korvex::MapImage& map = korvex::Project().userMap;
    const size_t at = korvex::RackIndex(drop, rack);
    // Same guard per rack: an invalid rack or one outside the image has slot count 0.
    return korvex::ValidRack(drop, rack) && at < map.size() ? map[at] : 0;
}

// The number after the first blank of an item's text.
std::optional<uint16_t> NumberAfterBlank(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return std::nullopt;
    bool ok = false;
    // "Rack 3" gives 3. Text with anything after the number does not parse, and values above 65535
    // are rejected so the cast below cannot truncate.
    const uint number = text.mid(blank + 1).toUInt(&ok, 10);
    if (!ok || number > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(number);
}

}  // namespace

CFormProjectManagerCtrl::CFormProjectManagerCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ProjectTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(treepic::kSize, treepic::kSize));
    setIndentation(19);
    setUniformRowHeights(true);
    // The right button opens our own menu on release; no context-menu event.
    setContextMenuPolicy(Qt::PreventContextMenu);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // Build runs last, after showPopup and the view settings are in place.
    showPopup = [](QMenu* menu, const QPoint& at) { menu->exec(at); };
    Build();
}

QTreeWidgetItem* CFormProjectManagerCtrl::AddItem(QTreeWidgetItem* parent, const QString& text, int picture, int kind,
                                                  int value)
{
    // A null parent makes the item top-level.
    auto* item = new QTreeWidgetItem({text});
    item->setIcon(0, ProjectTreeIcon(picture));
    item->setData(0, KindRole, kind);
    item->setData(0, ValueRole, value);
    item->setData(0, PictureRole, picture);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

int CFormProjectManagerCtrl::PictureOf(const QTreeWidgetItem* item)
{
    // A null item gives -1.
    return item ? item->data(0, PictureRole).toInt() : -1;
}

void CFormProjectManagerCtrl::Build()
{
    setFont(NormalLadderFont());
    // Updates stay off until the whole tree exists and the branches are expanded.
    setUpdatesEnabled(false);
    for (int i = 0; i < kFixedCount; ++i) {
        const FixedItemInfo& f = kFixed[i];
        QTreeWidgetItem* parent = f.parent < 0 ? nullptr : fixed_[static_cast<size_t>(f.parent)];
        // Both picture and value are the table index; DoubleClick uses the value to find the
        // item's kFixed entry again.
        fixed_[static_cast<size_t>(i)] = AddItem(parent, Lang(f.english, f.chinese), i, FixedKind, i);
    }
    const std::vector<korvex::FunctionGroup>& groups = korvex::FunctionGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        QTreeWidgetItem* group = AddItem(FixedItem(kFunctionBox), QString::fromStdU16String(groups[g].name),
                                         treepic::FunctionGroup, GroupKind, static_cast<int>(g));
        for (const korvex::FunctionDefinition* entry : groups[g].entries) {
            // Entry text is `NAME "description" `; DoubleClick recovers the name as the part
            // before the first blank.
            const QString text = QString::fromStdU16String(entry->name) + QStringLiteral(" \"") +
                                 QString::fromStdU16String(entry->description) + QStringLiteral("\" ");
            AddItem(group, text, treepic::FunctionEntry, EntryKind, entry->code);
        }
    }
    for (int i : kExpanded) FixedItem(i)->setExpanded(true);
    SetBackground(render::colour::TreeBackground);
    setUpdatesEnabled(true);
}

void CFormProjectManagerCtrl::SetBackground(int paletteIndex)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, render::Palette()[static_cast<size_t>(paletteIndex)]);
    setPalette(p);
}

// Reload switches to the reloaded background and rebuilds the map branch, OnlineLeft restores the
// normal background, and CommandFocus stores the argument as commandFocus_. Any other action is
// ignored.
void CFormProjectManagerCtrl::OnPaneAction(korvex::TreeAction action, const korvex::NotifyArg& arg)
{
    switch (action) {
        case korvex::TreeAction::Reload:
            SetBackground(render::colour::TreeReloadedBackground);
            RebuildMapBranch();
            break;
        case korvex::TreeAction::OnlineLeft: SetBackground(render::colour::TreeBackground); break;
        case korvex::TreeAction::CommandFocus: commandFocus_ = static_cast<int>(arg.number); break;
        default: break;
    }
}

void CFormProjectManagerCtrl::RebuildMapBranch()
{
    QTreeWidgetItem* map = FixedItem(kUserMapItem);
    setUpdatesEnabled(false);
    // The old drop and rack items are deleted, so no pointer to them may be kept across a rebuild.
    qDeleteAll(map->takeChildren());
    for (int d = 0; d < korvex::kDrops; ++d) {
        const int racks = RackCount(d);
        // A drop with no racks gets no item.
        if (racks == 0)
            continue;
        QTreeWidgetItem* drop = AddItem(map, DropWord() + QString::number(d), treepic::Drop, DropKind, d);
        for (int r = 0; r < racks && r < korvex::kRacksPerDrop; ++r)
            AddItem(drop, RackWord() + QString::number(r), RackPicture(SlotCount(d, r)), RackKind, r);
        drop->setExpanded(true);
    }
    map->setExpanded(true);
    // Restores the highlight from the recorded state before repainting, since the items it pointed
    // at were just deleted.
    SelectStateItem();
    setUpdatesEnabled(true);
    korvex::UiNotify(korvex::NotifyCode::TreeSelectMap, kRebuildSelection);
    korvex::UiNotify(korvex::NotifyCode::TreeShowUserMap);
}

// After a rebuild the highlight follows the drop or rack the commands work
// on. When that item is gone, the selection falls back to what remains (its
// drop, else the map root), so the highlight and the commands' target agree.
void CFormProjectManagerCtrl::SelectStateItem()
{
    // Before any map click there is nothing to restore.
    if (selectionKind_ == MapSelection::None)
        return;
    QTreeWidgetItem* map = FixedItem(kUserMapItem);
    QTreeWidgetItem* drop = nullptr;
    // Drop items are matched by the drop number in ValueRole, not by their position.
    for (int i = 0; i < map->childCount() && !drop; ++i)
        if (map->child(i)->data(0, ValueRole).toInt() == selectedDrop_)
            drop = map->child(i);
    QTreeWidgetItem* target = map;
    // The rack must still exist: if rack 3 was recorded but the drop now has racks 0 to 2, the
    // selection falls back to the drop.
    if (selectionKind_ == MapSelection::Rack && drop && selectedRack_ < drop->childCount()) {
        target = drop->child(selectedRack_);
    } else if (selectionKind_ != MapSelection::Root && drop) {
        selectionKind_ = MapSelection::Drop;
        selectedRack_ = 0;
        target = drop;
    } else {
        selectionKind_ = MapSelection::Root;
        // 255 marks "no drop, no rack", as after a click on the map root.
        selectedDrop_ = selectedRack_ = 255;
    }
    setCurrentItem(target);
}

QTreeWidgetItem* CFormProjectManagerCtrl::SelectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void CFormProjectManagerCtrl::mousePressEvent(QMouseEvent* event)
{
    // Neither the right nor the middle button changes the selection.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The base class moves the selection first; LeftButtonDown then reads the new one.
    QTreeWidget::mousePressEvent(event);
    LeftButtonDown();
}

void CFormProjectManagerCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        // The menu is built for each click, so its enabled states reflect the selection at that
        // moment; deleteLater frees it once showPopup has returned.
        QMenu* menu = CreatePopupMenu(this);
        showPopup(menu, event->globalPosition().toPoint());
        menu->deleteLater();
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CFormProjectManagerCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
    DoubleClick();
}

// Sorts the selected item into map root, drop or rack by its text. Any other item sets
// commandFocus_ to 0, which disables every map command, and leaves the recorded map selection as
// it was.
void CFormProjectManagerCtrl::LeftButtonDown()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item)
        return;
    if (item == FixedItem(kUserMapItem)) {
        selectionKind_ = MapSelection::Root;
        selectedDrop_ = selectedRack_ = 255;
        commandFocus_ = 2;
        return;
    }
    const QString text = item->text(0);
    const int blank = text.indexOf(QLatin1Char(' '));
    // "Drop 3" yields "Drop " including the blank, which is what DropWord returns.
    const QString word = blank < 0 ? QString() : text.left(blank + 1);
    const std::optional<uint16_t> number = NumberAfterBlank(text);
    if (word == DropWord()) {
        selectionKind_ = MapSelection::Drop;
        // If the number does not parse, the previous drop number stays.
        if (number)
            selectedDrop_ = *number;
        selectedRack_ = 0;
    } else if (word == RackWord()) {
        selectionKind_ = MapSelection::Rack;
        if (number)
            selectedRack_ = *number;
        // A rack also takes its drop number from its parent item's text.
        if (item->parent())
            if (const std::optional<uint16_t> drop = NumberAfterBlank(item->parent()->text(0)))
                selectedDrop_ = *drop;
    } else {
        commandFocus_ = 0;
        return;
    }
    korvex::UiNotify(korvex::NotifyCode::TreeSelectMap, korvex::SelectionNumber(selectedDrop_, selectedRack_));
    korvex::UiNotify(korvex::NotifyCode::TreeShowUserMap);
    commandFocus_ = 2;
}

void CFormProjectManagerCtrl::DoubleClick()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item)
        return;
    switch (item->data(0, KindRole).toInt()) {
        case FixedKind: {
            // ValueRole of a fixed item is its kFixed index; items without a notify code do
            // nothing on a double click.
            const FixedItemInfo& f = kFixed[item->data(0, ValueRole).toInt()];
            if (f.notifyCode)
                korvex::UiNotify(*f.notifyCode, f.argument);
            break;
        }
        case EntryKind: {
            // The block is found again by its name: the text up to the first blank.
            const std::u16string name = item->text(0).section(QLatin1Char(' '), 0, 0).toStdU16String();
            // The first catalogue entry with that name wins.
            for (const korvex::FunctionDefinition& f : korvex::FunctionEntries()) {
                if (f.name == name) {
                    korvex::UiNotify(korvex::NotifyCode::TreePlaceFunction, f.code);
                    break;
                }
            }
            break;
        }
        case DropKind:
            // OnCommand still checks CommandEnabled, so double-clicking drop 0 edits nothing.
            if (item->parent() == FixedItem(kUserMapItem))
                OnCommand(cmd::EditDrop);
            break;
        case RackKind: OnCommand(cmd::EditRack); break;
        default: break;
    }
}

bool CFormProjectManagerCtrl::CommandEnabled(int id) const
{
    // commandFocus_ is 2 only after a click on a map item or a CommandFocus pane action with
    // argument 2.
    if (commandFocus_ != 2)
        return false;
    const bool root = selectionKind_ == MapSelection::Root;
    const bool drop = selectionKind_ == MapSelection::Drop;
    const bool rack = selectionKind_ == MapSelection::Rack;
    switch (id) {
        case cmd::AddDrop: {
            if (!root && !drop)
                return false;
            // Add Drop needs at least one drop that has no racks yet.
            for (int d = 0; d < korvex::kDrops; ++d)
                if (RackCount(d) == 0)
                    return true;
            return false;
        }
        case cmd::EditDrop:
        // Drop 0 can be neither edited nor deleted.
        case cmd::DeleteDrop: return drop && selectedDrop_ >= 1 && selectedDrop_ <= 15;
        case cmd::AddRack: return (drop || rack) && korvex::ValidDrop(selectedDrop_) && RackCount(selectedDrop_) < 4;
        case cmd::EditRack: return rack;
        // Rack 0 cannot be deleted.
        case cmd::DeleteRack: return rack && selectedRack_ >= 1 && selectedRack_ <= 3;
        default: return false;
    }
}

std::optional<CommandState> CFormProjectManagerCtrl::CommandUpdate(int id) const
{
    // nullopt leaves non-map commands to other handlers.
    if (!IsMapCommand(id))
        return std::nullopt;
    CommandState s;
    s.enabled = CommandEnabled(id);
    return s;
}

bool CFormProjectManagerCtrl::OnCommand(int id)
{
    // A map command is reported as taken even when disabled, so it is not passed on.
    if (!IsMapCommand(id))
        return false;
    if (CommandEnabled(id))
        RunMapCommand(id);
    return true;
}

void CFormProjectManagerCtrl::RunMapCommand(int id)
{
    // Add Rack offers the slot count of the rack selected, else of rack 0.
    const int rack = id == cmd::AddRack && selectionKind_ != MapSelection::Rack ? 0 : selectedRack_;
    // The owner passed here is this tree, which becomes the parent of the rack-mode dialog.
    const auto shown = mapcmd::RunDropRackCommand(id, selectedDrop_, rack, this);
    if (!shown)
        return;
    // A deleted or moved drop or rack is no target any more: the selection
    // moves to what the map pane is sent, the drop moved to, the rack before
    // the deleted one, drop 0 after a deleted drop.
    if (id == cmd::DeleteDrop || id == cmd::EditDrop) {
        selectionKind_ = MapSelection::Drop;
        // Deleting drop 5 shows {0, 0}, so the selection moves to drop 0; an edit moves it to the
        // new drop number.
        selectedDrop_ = static_cast<uint16_t>(shown->drop);
        selectedRack_ = 0;
    } else if (id == cmd::DeleteRack) {
        selectedDrop_ = static_cast<uint16_t>(shown->drop);
        // Deleting rack 2 of drop 1 moves the selection to rack 1 of drop 1.
        selectedRack_ = static_cast<uint16_t>(shown->rack);
    }
    // The rebuild shows drop 0 in the map pane; the drop or rack just changed comes back after it.
    RebuildMapBranch();
    korvex::UiNotify(korvex::NotifyCode::TreeSelectMap, korvex::SelectionNumber(shown->drop, shown->rack));
    korvex::UiNotify(korvex::NotifyCode::TreeShowUserMap);
}

QMenu* CFormProjectManagerCtrl::CreatePopupMenu(QWidget* parent)
{
    // One action per map command, in kMapCommands order. The text comes from the command table
    // (empty if the id is unknown) and the enabled state is fixed when the menu is built.
    // Triggering goes through OnCommand, which checks the state again.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ProjectTreeMenu"));
    for (int id : kMapCommands) {
        const shell::CommandInfo* info = shell::FindCommand(id);
        QAction* action = menu->addAction(info ? shell::CommandText(*info) : QString());
        action->setData(id);
        action->setEnabled(CommandEnabled(id));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    return menu;
}

// Lines between the items and a boxed plus or minus on the items with children.
void CFormProjectManagerCtrl::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    // rect spans every indentation column of the row, and `own` is the left edge of this item's
    // column: with an indentation of 19 and rect.right() at 56, own is 38 and its middle is 47.
    const int indent = indentation();
    const int own = rect.right() + 1 - indent;
    const int midY = rect.center().y();
    const auto middle = [indent](int left) { return left + indent / 2; };
    painter->save();
    painter->setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
    const bool hasNext = index.sibling(index.row() + 1, 0).isValid();
    // The vertical line starts at the top when anything sits above it and ends at the bottom only
    // when a next sibling follows. A last child therefore stops at the middle, and the first
    // top-level item starts there.
    const bool hasAbove = index.row() > 0 || index.parent().isValid();
    painter->drawLine(middle(own), hasAbove ? rect.top() : midY, middle(own), hasNext ? rect.bottom() : midY);
    painter->drawLine(middle(own), midY, own + indent - 2, midY);
    int left = own - indent;
    // For each ancestor that has a next sibling, a line continues through its column, one
    // indentation further left per level.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent(), left -= indent)
        if (up.sibling(up.row() + 1, 0).isValid())
            painter->drawLine(middle(left), rect.top(), middle(left), rect.bottom());
    if (model()->hasChildren(index)) {
        const QRect box(middle(own) - 4, midY - 4, 8, 8);
        painter->setPen(QColor(128, 128, 128));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        painter->setPen(QColor(40, 40, 40));
        painter->drawLine(box.left() + 2, midY, box.right() - 2, midY);
        // The minus is always drawn; a collapsed item adds the vertical stroke to make a plus.
        if (!isExpanded(index))
            painter->drawLine(middle(own), box.top() + 2, middle(own), box.bottom() - 2);
    }
    // Restores the pen and brush so item painting is not affected.
    painter->restore();
}
