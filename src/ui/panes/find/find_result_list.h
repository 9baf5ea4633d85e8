#pragma once
// The result list of find and replace: one row per result of the current
// search, its status ("Replaced", "Failed"), location and context. The
// cursor row is the request's current result.

#include "ui/widgets/report_list.h"

class CFindResultList : public CReportList {
    Q_OBJECT
public:
    explicit CFindResultList(QWidget* parent = nullptr);

    // Rereads the process-wide search request and puts the cursor on its current result.
    void Refill();

signals:
    void RowClicked(int row);

protected:
    QString CellText(int row, int column) const override;
    int TextColour(int column) const override;
    int ReferenceColumn() const override { return 0; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
