/*
 * Edits the PLC clock through seven combo boxes described by one table. Each table row gives a
 * list's label, first number, length, object name and the ClockSelection field it fills. Selection
 * fields hold list indices, not clock values: month index 0 shows "01". Conversion to and from the
 * clock block is left to the clock helpers. Byte 7 of the block has no list, so it is carried
 * through unchanged from the block the dialog opened with.
 */
#include "ui/dialogs/set_time_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <ctime>

#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

namespace {

struct ListInfo {
    const char16_t* english;
    const char16_t* chinese;
    int first;  // first item's number
    int count;
    const char* name;
    // The pointer to member lets the same loop read and write each selection field by table row.
    int korvex::ClockSelection::*field;
};

using S = korvex::ClockSelection;
const ListInfo kLists[7] = {
    {u"Year", u"年", 0, 100, "year", &S::year},          {u"Month", u"月", 1, 12, "month", &S::month},
    {u"Date", u"日", 1, 31, "date", &S::date},           {u"Week Day", u"星期", 1, 7, "weekDay", &S::weekDay},
    {u"Hour", u"时", 0, 24, "hour", &S::hour},           {u"Minute", u"分", 0, 60, "minute", &S::minute},
    {u"Second", u"秒", 0, 60, "second", &S::second},
};

}  // namespace

CMainSetTimeDlg::CMainSetTimeDlg(const korvex::ClockBlock& current, QWidget* owner)
    : QDialog(owner), byte7_(current[7])
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("SetTimeDlg"));
    setWindowTitle(Lang(u"Set Time", u"设置时间"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 7; ++i) {
        auto* list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(kLists[i].name));
        for (int n = 0; n < kLists[i].count; ++n)
            list->addItem(QStringLiteral("%1").arg(n + kLists[i].first, 2, 10, QLatin1Char('0')));
        lists_[static_cast<size_t>(i)] = list;
        grid->addWidget(new QLabel(Lang(kLists[i].english, kLists[i].chinese), this), i, 0);
        grid->addWidget(list, i, 1);
    }
    auto* autoSet = new QPushButton(Lang(u"Auto Set", u"自动设置"), this);
    autoSet->setObjectName(QStringLiteral("autoSet"));
    connect(autoSet, &QPushButton::clicked, this, &CMainSetTimeDlg::AutoSet);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(autoSet, 7, 0, 1, 2);
    grid->addWidget(buttons, 8, 0, 1, 2);
    SetSelection(korvex::SelectionFromClock(current));
}

void CMainSetTimeDlg::SetSelection(const korvex::ClockSelection& s)
{
    for (size_t i = 0; i < 7; ++i) {
        const int index = s.*(kLists[i].field);
        // An index outside its list sets -1, leaving that list without a selection.
        lists_[i]->setCurrentIndex(index >= 0 && index < lists_[i]->count() ? index : -1);
    }
}

korvex::ClockSelection CMainSetTimeDlg::Selection() const
{
    korvex::ClockSelection s;
    for (size_t i = 0; i < 7; ++i)
        s.*(kLists[i].field) = lists_[i]->currentIndex();
    return s;
}

void CMainSetTimeDlg::AutoSet()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the local broken-down time without sharing a static buffer.
    localtime_r(&now, &local);
    SetSelection(korvex::SelectionFromLocalTime(local));
}

korvex::ClockBlock CMainSetTimeDlg::Block() const { return korvex::ClockFromSelection(Selection(), byte7_); }
