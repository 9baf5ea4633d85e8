#pragma once
// One status information page: 16 rows of three column groups, each group
// "Reference", "Status", "Value" and "Comment". A Reference cell takes a
// reference or a range ("40001-40006" fills the rows downward); the Status
// cell chooses the display format of a register or forces and releases a
// bit; the Value cell writes a value while on line. Live values come from
// the monitoring caches and are marked wanted while the online refresh
// repaints the list.

#include <functional>
#include <string>

#include "ui/widgets/cell_grid_ctrl.h"

class CInplaceEdit;
class CInplaceList;

class CStatusInfoCtrl : public CCellGridCtrl {
    Q_OBJECT
public:
    static constexpr int kColumnsPerGroup = 4;
    enum Part { ReferencePart = 0, StatusPart = 1, ValuePart = 2, CommentPart = 3 };

    explicit CStatusInfoCtrl(QWidget* parent = nullptr);

    // The page shown (a name of the project's pages; empty for none).
    void ShowPage(const std::u16string& name);
    const std::u16string& PageName() const { return page_; }

    // The text a cell shows now (live values read the caches, without marking them).
    QString CellText(int row, int column) const;

    // The edits behind the keys and the mouse, on (row, group).
    // Reference text: stores, fills or removes cells; false when refused.
    bool ApplyReference(int row, int group, const QString& text);
    // A choice of the Status list: a format index for a register, a force
    // choice (0 force, 1 release, 2 nothing) for a bit.
    bool ApplyStatusChoice(int row, int group, int index);
    // A typed value: starts the write-reference worker while on line; an
    // empty one writes nothing and says so in the output pane.
    bool ApplyValue(int row, int group, const QString& text);
    // The entries of the Status choice list of a cell and the one selected.
    QStringList StatusChoices(int row, int group, int* current) const;

    CInplaceEdit* Editor() const { return editor_; }
    CInplaceList* Choices() const { return choices_; }

    // The pane's pop-up menu at a global point.
    std::function<void(const QPoint&)> contextMenu;
    // Page Up / Page Down select the previous or next page.
    std::function<void(int step)> pageStep;

protected:
    void PaintCell(QPainter& p, const QRect& cell, int row, int column) override;
    QString CellToolTip(int row, int column) const override { return CellText(row, column); }
    void paintEvent(QPaintEvent* event) override;
    bool OnKey(QKeyEvent* event) override;
    void OnCellClicked(int row, int column, bool wasSelected) override;
    void OnCellDoubleClicked(int row, int column, bool wasSelected) override;
    void OnContextMenu(const QPoint& globalPos) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::u16string page_;
    CInplaceEdit* editor_ = nullptr;
    CInplaceList* choices_ = nullptr;
    bool busy_ = false;  // the project was held by another thread during this paint

    // Starts the edit of a cell: an editor for Reference and Value, the list for Status.
    void StartEdit(int row, int column, const QString& typed);
    void OpenChoices(int row, int column);
    void OnEditEnd(const QString& text, int row, int column, int key);
    void OnListEnd(int index, int row, int column, int key);
};
