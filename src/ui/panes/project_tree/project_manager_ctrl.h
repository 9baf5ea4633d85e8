#pragma once
// The tree of the "Project Manager" pane: the project's parts and tools,
// the drops and racks of the user I/O map and the instruction set with every
// function block of the catalogue. A click on a drop or rack selects it for
// the I/O map pane and for the drop and rack commands, which only this tree
// enables; a double click opens a pane or dialog, edits a drop or rack, or
// asks the ladder pane to place an element or function block.

#include <QColor>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <optional>

#include "core/project/ui_notify.h"
#include "ui/base/pane_form.h"

class QMenu;

enum class MapSelection { None, Root, Drop, Rack };

class CFormProjectManagerCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // Number of fixed items and the index of the ones the code refers to.
    static constexpr int kFixedCount = 25;
    static constexpr int kUserMapItem = 7;
    // The argument of the map pane's selection sent after a rebuild: drop 0, rack 0.
    static constexpr int kRebuildSelection = 900;

    explicit CFormProjectManagerCtrl(QWidget* parent = nullptr);

    // Pane actions: 1 grey background and map branch rebuilt, 2 white
    // background, 3 command focus := the argument.
    void OnPaneAction(korvex::TreeAction action, const korvex::NotifyArg& arg);
    // The drop and rack items from UserMap; then the map pane is sent drop 0, rack 0.
    void RebuildMapBranch();

    // The drop and rack commands: taken (true) whether or not they are enabled.
    bool OnCommand(int id);
    std::optional<CommandState> CommandUpdate(int id) const;

    MapSelection SelectionKind() const { return selectionKind_; }
    int SelectedDrop() const { return selectedDrop_; }
    int SelectedRack() const { return selectedRack_; }
    int CommandFocus() const { return commandFocus_; }

    QTreeWidgetItem* FixedItem(int index) const { return fixed_.at(static_cast<size_t>(index)); }
    // The picture index an item shows.
    static int PictureOf(const QTreeWidgetItem* item);
    // The pop-up menu of the drop and rack commands, enabled as the commands are.
    QMenu* CreatePopupMenu(QWidget* parent);
    // Shows the pop-up menu; tests replace it to look at the menu instead.
    std::function<void(QMenu* menu, const QPoint& globalPos)> showPopup;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    std::array<QTreeWidgetItem*, kFixedCount> fixed_{};
    MapSelection selectionKind_ = MapSelection::None;
    uint16_t selectedDrop_ = 255;
    uint16_t selectedRack_ = 255;
    int commandFocus_ = 0;

    void Build();
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int picture, int kind, int value);
    // The background in ladder palette colour `paletteIndex`.
    void SetBackground(int paletteIndex);
    void LeftButtonDown();
    void DoubleClick();
    QTreeWidgetItem* SelectedItem() const;
    void SelectStateItem();
    bool CommandEnabled(int id) const;
    void RunMapCommand(int id);
};
