/*
 * Lists each entry of the usage index as one row. Each row copies the entry and a flag telling
 * whether its key carried the parameter-use bit, so the list stays as it was at the last Refill.
 * Activating a row parses its location text and, when that parses, posts a UI notification with
 * the location as a 64-bit value. Column 3 is drawn as a picture only, column 4 as a picture plus
 * text, and the other columns go through the base list.
 */
#include "ui/panes/usage/reference_useage_ctrl.h"

#include <QPainter>

#include "core/project/ui_notify.h"
#include "ui/base/ui_text.h"
#include "ui/render/pictures.h"

CReferenceUseageCtrl::CReferenceUseageCtrl(QWidget* parent) : CReportList(parent)
{
    SetColumns({{QString(), 40},
                {Lang(u"Reference", u"参考"), 100},
                {Lang(u"Used", u"使用"), 40},
                {Lang(u"Latch", u"保持"), 40},
                {Lang(u"Context", u"内容"), 150},
                {Lang(u"Location", u"位置"), 200},
                {Lang(u"Comment", u"注释"), 200}});
    // The row from Activated goes straight to ShowRow; its false result is not used here.
    connect(this, &CReportList::Activated, this, [this](int row, int) { ShowRow(row); });
}

void CReferenceUseageCtrl::Refill()
{
    rows_.clear();
    for (const auto& [key, entry] : korvex::Usage())
        rows_.push_back({(key.kind & korvex::kParameterUse) != 0, entry});
    SetRowCount(static_cast<int>(rows_.size()));
    viewport()->update();
}

bool CReferenceUseageCtrl::ShowRow(int row) const
{
    // Rows out of range, including -1, return false without touching rows_.
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return false;
    // A location text that does not parse sends no notification and returns false.
    auto location = korvex::ParseLocationText(rows_[static_cast<size_t>(row)].entry.locationText);
    if (!location)
        return false;
    korvex::UiNotify(korvex::NotifyCode::UsageShowLocation, static_cast<int64_t>(*location));
    return true;
}

QString CReferenceUseageCtrl::CellText(int row, int column) const
{
    // at() throws for a row outside rows_, so only rows below the count set in Refill can be asked
    // for.
    const Row& r = rows_.at(static_cast<size_t>(row));
    const korvex::UsageEntry& e = r.entry;
    switch (column) {
    case 1: return QString::fromStdU16String(e.referenceText) + (r.word ? QStringLiteral("(WORD)") : QString());
    // -1 in coilCount or latched means no value and gives an empty cell. Column 3's text is not
    // painted, because DrawCellContent draws only a picture there.
    case 2: return e.coilCount == -1 ? QString() : QString::number(e.coilCount);
    case 3: return e.latched == -1 ? QString() : QString::number(e.latched);
    case 4: return QString::fromStdU16String(e.elementText);
    case 5: return QString::fromStdU16String(e.locationText);
    case 6: return QString::fromStdU16String(e.comment);
    default: return {};
    }
}

int CReferenceUseageCtrl::TextColour(int column) const
{
    // The reference and comment columns get their own colours; every other column uses the list
    // text colour.
    return column == 1 ? render::colour::Reference : column == 6 ? render::colour::Comment : render::colour::ListText;
}

void CReferenceUseageCtrl::DrawCellContent(QPainter& painter, int row, int column, const QRect& box,
                                           render::SetId set)
{
    const korvex::UsageEntry& e = rows_.at(static_cast<size_t>(row)).entry;
    // The centre less 7 puts the 16 x 16 picture about centred in area.
    auto centred = [&](const QRect& area, int picture) {
        const QPixmap& pm = usagepic::Picture(picture);
        painter.drawPixmap(area.center().x() - 7, area.center().y() - 7, pm);
    };
    if (column == 3) {
        if (e.latched != -1)
            centred(box, e.latched == 1 ? usagepic::LatchOn : usagepic::LatchOff);
        return;
    }
    if (column == 4) {
        const QString text = QString::fromStdU16String(e.elementText);
        if (text.isEmpty())
            return;
        // The first character picks the picture (A gives 0, the open contact) and is not printed;
        // the rest is drawn from 24 pixels in. For an unknown letter the picture is skipped but
        // the text still draws.
        const int picture = usagepic::ContextPicture(text[0]);
        const QRect pictureBox(box.left() + 4, box.top(), 20, box.height());
        if (picture >= 0)
            centred(pictureBox, picture);
        DrawText(painter, box.adjusted(24, 0, 0, 0), text.mid(1), TextColour(column), set, Qt::AlignHCenter);
        return;
    }
    CReportList::DrawCellContent(painter, row, column, box, set);
}
