#pragma once
// An owner-drawn report list: a header of titled columns, rows of cells
// drawn in the list colours of the ladder palette (colours 19-24 of sets
// A, B and C), a cursor row and column moved by the arrow keys, and one row
// header column drawn as a push button. Panes derive from it and supply the
// rows, the texts and any pictures.

#include <QString>
#include <utility>
#include <vector>

#include "ui/render/ladder_palette.h"
#include "ui/widgets/scroll_wnd.h"

class CReportList : public CScrollWnd {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int width = 0;
    };

    explicit CReportList(QWidget* parent = nullptr);

    void SetColumns(std::vector<Column> columns);
    // Whether column 0 is the row header button (on by default).
    void SetRowHeaderColumn(bool on) { rowHeader_ = on; }
    const std::vector<Column>& Columns() const { return columns_; }
    // The number of rows changed: relayout and repaint.
    void SetRowCount(int rows);
    int RowCount() const { return rows_; }

    int CursorRow() const { return cursorRow_; }
    int CursorColumn() const { return cursorColumn_; }
    // Moves the cursor (-1 for none) and scrolls its row into sight.
    void SetCursor(int row, int column);
    void ScrollRowIntoSight(int row);

    // The text a cell shows.
    QString Text(int row, int column) const { return CellText(row, column); }

    int RowHeight() const;
    int HeaderHeight() const;
    // The cell's box in viewport coordinates.
    QRect CellRect(int row, int column) const;
    // Row and column under a viewport point; -1 each when outside the cells.
    std::pair<int, int> HitCell(QPoint point) const;

    QRect ContentExtent() const override;
    int LineStepUp() const override { return RowHeight(); }
    int LineStepDown() const override { return RowHeight(); }
    int LineStepLeft() const override { return 8; }
    int LineStepRight() const override { return 8; }

signals:
    // Double-click on a cell or Enter with a cursor row.
    void Activated(int row, int column);

protected:
    // The text of a cell; the default draws it 4 pixels in, centred vertically.
    virtual QString CellText(int row, int column) const = 0;
    // Palette index of a column's text (the list text colour unless the list says otherwise).
    virtual int TextColour(int column) const;
    // Horizontal alignment of a column's text.
    virtual Qt::Alignment TextAlignment(int column) const;
    // Column whose cells take colour 20 instead of 19.
    virtual int ReferenceColumn() const { return 1; }
    // Draws a cell's content after its background; the default draws CellText.
    virtual void DrawCellContent(QPainter& painter, int row, int column, const QRect& box, render::SetId set);
    // The text on the row header button (column 0).
    virtual QString RowHeaderText(int row) const;

    void paintEvent(QPaintEvent* event) override;
    // A cell that shows its text cut short shows the whole text as its tooltip.
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void DrawText(QPainter& painter, const QRect& box, const QString& text, int colour, render::SetId set,
                  Qt::Alignment alignment) const;

private:
    std::vector<Column> columns_;
    int rows_ = 0;
    int cursorRow_ = -1;
    int cursorColumn_ = -1;
    bool rowHeader_ = true;

    int TotalWidth() const;
    int ColumnLeft(int column) const;
    void DrawHeader(QPainter& painter);
    void DrawRowButton(QPainter& painter, const QRect& box, bool pressed, const QString& text);
};
