#pragma once
// The usage list: every use of every reference in the order of the usage
// index, with its coil count, latch state, context, location and comment.
// Double-click or Enter shows the use in the ladder pane.

#include <vector>

#include "core/edit/usage.h"
#include "ui/widgets/report_list.h"

class CReferenceUseageCtrl : public CReportList {
    Q_OBJECT
public:
    explicit CReferenceUseageCtrl(QWidget* parent = nullptr);

    // Refills from the process-wide usage index.
    void Refill();
    // Sends notification 6144 with the row's location; false when it does not parse.
    bool ShowRow(int row) const;

    const korvex::UsageEntry& Entry(int row) const { return rows_.at(static_cast<size_t>(row)).entry; }

protected:
    QString CellText(int row, int column) const override;
    int TextColour(int column) const override;
    void DrawCellContent(QPainter& painter, int row, int column, const QRect& box, render::SetId set) override;

private:
    struct Row {
        bool word = false;
        korvex::UsageEntry entry;
    };
    std::vector<Row> rows_;
};
