#pragma once
// The latch coil list editor: a row per run of latched coils that the
// configured coil count can name ("00001-00016", count 16), then the row
// "Add Section Here". Editing a row's range replaces the run, emptying it
// deletes it, editing the last row adds one.

#include <vector>

#include "core/latch/latch_table.h"
#include "ui/widgets/cell_grid_ctrl.h"

class CInplaceEdit;

class CLatchCoilListCtrl : public CCellGridCtrl {
    Q_OBJECT
public:
    explicit CLatchCoilListCtrl(QWidget* parent = nullptr);

    // Rebuilds the rows from the table.
    void Rebuild();
    // Column 2 and 3 texts of a row as shown.
    QString RangeText(int row) const;
    QString CountText(int row) const;
    CInplaceEdit* Editor() const { return editor_; }

signals:
    void TableChanged();

protected:
    void PaintCell(QPainter& p, const QRect& cell, int row, int column) override;
    bool OnKey(QKeyEvent* event) override;
    void OnCellDoubleClicked(int row, int column, bool wasSelected) override;

private:
    std::vector<korvex::LatchListRow> rows_;
    CInplaceEdit* editor_ = nullptr;

    void OpenEditor(int row, const QString& text, bool selectAll);
    void OnEditEnd(const QString& text, int row, int column, int key);
};
