#pragma once
// The occupancy tables of the usage pane: sixteen references a row, one
// mark for each used reference of the range. The four subclasses fix the
// range (discrete inputs, coils, input and holding registers).

#include <vector>

#include "core/ladder/model.h"
#include "ui/widgets/report_list.h"

class CReferenceTableCtrl : public CReportList {
    Q_OBJECT
public:
    CReferenceTableCtrl(korvex::ReferenceKind kind, QWidget* parent = nullptr);

    korvex::ReferenceKind Kind() const { return kind_; }
    // Sizes the rows from the configured count and marks the used references
    // of the process-wide usage index.
    void Refill();
    // Reference number (1-based) is marked as used.
    bool Used(uint32_t number) const;

protected:
    QString CellText(int row, int column) const override;
    QString RowHeaderText(int row) const override;
    void DrawCellContent(QPainter& painter, int row, int column, const QRect& box, render::SetId set) override;

private:
    korvex::ReferenceKind kind_;
    uint32_t count_ = 0;
    std::vector<bool> used_;  // index: number - 1, rows x 16 long
};

class CReference1xxxxTableCtrl : public CReferenceTableCtrl {
    Q_OBJECT
public:
    explicit CReference1xxxxTableCtrl(QWidget* parent = nullptr)
        : CReferenceTableCtrl(korvex::ReferenceKind::DiscreteInput, parent) {}
};
class CReference0xxxxTableCtrl : public CReferenceTableCtrl {
    Q_OBJECT
public:
    explicit CReference0xxxxTableCtrl(QWidget* parent = nullptr)
        : CReferenceTableCtrl(korvex::ReferenceKind::Coil, parent) {}
};
class CReference3xxxxTableCtrl : public CReferenceTableCtrl {
    Q_OBJECT
public:
    explicit CReference3xxxxTableCtrl(QWidget* parent = nullptr)
        : CReferenceTableCtrl(korvex::ReferenceKind::InputRegister, parent) {}
};
class CReference4xxxxTableCtrl : public CReferenceTableCtrl {
    Q_OBJECT
public:
    explicit CReference4xxxxTableCtrl(QWidget* parent = nullptr)
        : CReferenceTableCtrl(korvex::ReferenceKind::HoldingRegister, parent) {}
};
