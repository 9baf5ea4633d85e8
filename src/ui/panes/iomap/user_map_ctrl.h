#pragma once
// The slots of one rack of the user I/O map: a row per slot with its
// module and the first and last reference of each of the module's blocks.
// Double-click or Enter on the module column chooses a module; on an I/O
// column an in-place editor moves the block; Delete on the module column
// empties the slot. Every change goes through the map operations of the
// core and is refused while the link is busy or on line.

#include <functional>
#include <optional>

#include "core/iomap/map_editor.h"
#include "ui/widgets/cell_grid_ctrl.h"

class CInplaceEdit;

class CUserMapCtrl : public CCellGridCtrl {
    Q_OBJECT
public:
    explicit CUserMapCtrl(QWidget* parent = nullptr);

    // Shows a drop's rack (the rows follow its slot count) and repaints.
    void ShowRack(int drop, int rack);
    int Drop() const { return drop_; }
    int Rack() const { return rack_; }
    // Re-reads the rack's slot count after a change of the map.
    void Reload();

    // The texts of a cell as drawn: the main text and the count in the second colour.
    struct CellTexts {
        QString text;
        QString count;
    };
    CellTexts Texts(int row, int column) const;

    // Delete Slot on the selected slot; false when refused or nothing changed.
    bool DeleteSelectedSlot();
    // The open in-place editor; null when none.
    CInplaceEdit* Editor() const { return editor_; }
    // Whether the editor's text would be accepted as a new block start (its "valid" colour).
    bool EditorTextValid() const { return editorValid_; }

    // The module choice; the selection dialog by default. Gets the module
    // the dialog opens with, returns the chosen ID or nullopt.
    std::function<std::optional<int>(int moduleId)> askModule;
    // The pane's pop-up menu at a global point.
    std::function<void(const QPoint&)> contextMenu;

    // The I/O kind of columns 2..5.
    static std::optional<korvex::IoKind> KindOfColumn(int column);

protected:
    void PaintCell(QPainter& p, const QRect& cell, int row, int column) override;
    bool OnKey(QKeyEvent* event) override;
    void OnCellDoubleClicked(int row, int column, bool wasSelected) override;
    void OnContextMenu(const QPoint& globalPos) override;

private:
    int drop_ = 0;
    int rack_ = 0;
    CInplaceEdit* editor_ = nullptr;
    bool editorValid_ = false;

    void ChooseModule(int row);
    // Opens the in-place editor over an I/O cell with `text`; false when the
    // slot has no valid module with that kind of I/O.
    bool OpenEditor(int row, int column, const QString& text, bool selectAll);
    void OnEditEnd(const QString& text, int row, int column, int key);
    void ColourEditor();
};
