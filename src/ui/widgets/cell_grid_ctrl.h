#pragma once
// The report-style list the table panes draw themselves: a header of
// column titles, rows of one fixed height, and a selected cell (or none)
// moved by the mouse and the arrow keys. Page Up and Page Down scroll a
// page and keep the selection. Derived lists paint each cell and decide
// what Enter, Delete, typing and double-clicks do.

#include <QWidget>
#include <vector>

#include "ui/widgets/scroll_wnd.h"

class CCellGridCtrl : public CScrollWnd {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int width = 0;
    };

    explicit CCellGridCtrl(QWidget* parent = nullptr);

    void SetColumns(std::vector<Column> columns);
    const std::vector<Column>& Columns() const { return columns_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    void SetRowCount(int rows);
    int RowCount() const { return rows_; }
    void SetRowHeight(int height);
    int RowHeight() const { return rowHeight_; }
    int HeaderHeight() const;

    // The selected cell; -1, -1 when none.
    int SelectedRow() const { return row_; }
    int SelectedColumn() const { return column_; }
    bool HasSelection() const { return row_ >= 0 && column_ >= 0; }
    // Selects a cell (clipped to the grid) or none (-1), scrolls it into view and repaints.
    void SelectCell(int row, int column);

    // A cell's rectangle in viewport coordinates.
    QRect CellRect(int row, int column) const;
    // The cell under a viewport point; false when there is none.
    bool CellAt(const QPoint& point, int& row, int& column) const;
    void EnsureVisible(int row, int column);

    QRect ContentExtent() const override;
    int LineStepUp() const override { return rowHeight_; }
    int LineStepDown() const override { return rowHeight_; }
    int LineStepLeft() const override { return 8; }
    int LineStepRight() const override { return 8; }

signals:
    void SelectionChanged(int row, int column);

protected:
    // Paints one cell; the painter has the list font and clips to the cell.
    virtual void PaintCell(QPainter& p, const QRect& cell, int row, int column) = 0;
    // The whole text of a cell, shown as its tooltip when the cell shows it
    // cut short; empty for none.
    virtual QString CellToolTip(int row, int column) const;
    // Keys other than the arrows and Page Up/Down; true when taken.
    virtual bool OnKey(QKeyEvent* event);
    // Whether a typed text opens a cell's editor with it: one letter, digit, plus or minus.
    static bool StartsEdit(const QString& text);
    // A left click that selected (row, column); `wasSelected` tells whether that
    // cell was already the selected one before the click.
    virtual void OnCellClicked(int row, int column, bool wasSelected);
    virtual void OnCellDoubleClicked(int row, int column, bool wasSelected);
    // Right button released over the list.
    virtual void OnContextMenu(const QPoint& globalPos);
    // The column and row after an arrow key from the selection (none: the first cell).
    virtual void MoveByArrow(int key);

    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    class Header;
    Header* header_;
    std::vector<Column> columns_;
    int rows_ = 0;
    int rowHeight_ = 18;
    int row_ = -1;
    int column_ = -1;
    bool clickWasSelected_ = false;

    int ColumnLeft(int column) const;
    int TotalWidth() const;
    void PlaceHeader();
    void PaintHeader(QPainter& p);
};
