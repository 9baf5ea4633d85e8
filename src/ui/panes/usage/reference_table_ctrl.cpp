/*
 * Builds an occupancy grid for one reference kind. Refill reads the configured count for the kind
 * under the project lock, sizes a flag vector to whole rows of sixteen, and sets a flag for each
 * usage-index entry of that kind. Column 0 has no text, column 1 shows the row's reference span,
 * and columns 2 to 17 each stand for one reference, drawn with the used picture when its flag is
 * set. The row header names the single reference under the cursor. Marks appear only after Refill,
 * since Used reads nothing but the flags Refill leaves.
 */
#include "ui/panes/usage/reference_table_ctrl.h"

#include <QPainter>
#include <mutex>

#include "core/edit/usage.h"
#include "core/project/project_data.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"
#include "ui/render/pictures.h"

CReferenceTableCtrl::CReferenceTableCtrl(korvex::ReferenceKind kind, QWidget* parent)
    : CReportList(parent), kind_(kind)
{
    // Column 0 has no title. Each of the sixteen 24-pixel columns after the reference column
    // stands for reference row * 16 + (column - 2) + 1.
    std::vector<Column> columns{{QString(), 40}, {Lang(u"Reference", u"参考"), 100}};
    for (int c = 0; c < 16; ++c)
        columns.push_back({QString(), 24});
    SetColumns(std::move(columns));
}

void CReferenceTableCtrl::Refill()
{
    {
        // When the lock cannot be taken, count_ keeps its earlier value, so the grid is sized from
        // the last count read (zero before the first success).
        const projectaccess::ProjectAccess access;
        if (access) {
            const auto ranges = korvex::ReferenceRanges::From(korvex::Project().configTable);
            count_ = ranges.Limit(kind_);
        }
    }
    // Rounds up to whole rows: a count of 20 gives 2 rows and 32 flags.
    const uint32_t rows = (count_ + 15) / 16;
    used_.assign(rows * 16, false);
    const auto kind = static_cast<uint32_t>(kind_);
    for (const auto& [key, entry] : korvex::Usage()) {
        // Masking off the parameter-use bit lets both bit and word uses of this kind match. Number
        // 0 is skipped because numbers are 1-based and 0 would index below the vector.
        if ((key.kind & ~korvex::kParameterUse) != kind || key.number == 0)
            continue;
        // A word use of a bit kind covers sixteen references, running on into the next row.
        const bool word = (key.kind & korvex::kParameterUse) != 0 &&
                          (kind_ == korvex::ReferenceKind::Coil || kind_ == korvex::ReferenceKind::DiscreteInput);
        for (uint32_t k = 0; k < (word ? 16u : 1u); ++k) {
            // Example: a word use of coil 9 marks 9 to 24, which are indices 8 to 23. Any index
            // past the flag vector is dropped, not written.
            const size_t at = key.number - 1 + k;
            if (at < used_.size())
                used_[at] = true;
        }
    }
    SetRowCount(static_cast<int>(rows));
    viewport()->update();
}

bool CReferenceTableCtrl::Used(uint32_t number) const
{
    // number - 1 is only taken after number >= 1 holds, so 0 cannot wrap to a huge index.
    return number >= 1 && number - 1 < used_.size() && used_[number - 1];
}

QString CReferenceTableCtrl::CellText(int row, int column) const
{
    if (column != 1)
        return {};
    // Row 2 spans references 33 to 48.
    const auto first = static_cast<uint32_t>(row) * 16 + 1;
    return QString::fromStdU16String(korvex::ReferenceText(kind_, first)) + QLatin1Char('-') +
           QString::fromStdU16String(korvex::ReferenceText(kind_, first + 15));
}

QString CReferenceTableCtrl::RowHeaderText(int row) const
{
    // Only the cursor row shows a header, and only while the cursor sits on a mark column (2 and
    // up).
    if (row != CursorRow() || CursorColumn() < 2)
        return {};
    const auto number = static_cast<uint32_t>(row) * 16 + static_cast<uint32_t>(CursorColumn() - 2) + 1;
    return QString::fromStdU16String(korvex::ReferenceText(kind_, number));
}

void CReferenceTableCtrl::DrawCellContent(QPainter& painter, int row, int column, const QRect& box,
                                          render::SetId set)
{
    if (column < 2) {
        CReportList::DrawCellContent(painter, row, column, box, set);
        return;
    }
    // The centre less 7 places the 16 x 16 picture about centred in the cell; unused references
    // draw nothing.
    if (Used(static_cast<uint32_t>(row) * 16 + static_cast<uint32_t>(column - 2) + 1))
        painter.drawPixmap(box.center().x() - 7, box.center().y() - 7, usagepic::Picture(usagepic::Used));
}
