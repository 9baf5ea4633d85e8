#pragma once
// The latch coil grid editor: a row per table word (16 coils), a picture
// per bit. Double-click toggles a bit; Enter sets and Delete clears the
// selected bit and move on to the next cell.

#include <vector>

#include "core/latch/latch_table.h"
#include "ui/widgets/cell_grid_ctrl.h"

class CLatchCoilGridCtrl : public CCellGridCtrl {
    Q_OBJECT
public:
    explicit CLatchCoilGridCtrl(QWidget* parent = nullptr);

    // Column 0 and 1 texts of a row, made once when the window is created.
    const korvex::GridRowText& RowText(int row) const { return rows_.at(static_cast<size_t>(row)); }

signals:
    // The table changed from this editor: the other editor reloads.
    void TableChanged();

protected:
    void PaintCell(QPainter& p, const QRect& cell, int row, int column) override;
    bool OnKey(QKeyEvent* event) override;
    void OnCellDoubleClicked(int row, int column, bool wasSelected) override;

private:
    std::vector<korvex::GridRowText> rows_;
};
