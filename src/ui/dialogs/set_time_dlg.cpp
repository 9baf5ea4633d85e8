#include "ui/dialogs/set_time_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ui/shell/ui_text.h"

namespace {

struct ListInfo {
    const char16_t* english;
    const char16_t* chinese;
    int first;  // first item's number
    int count;
    const char* name;
};

// In the order of CMainSetTimeDlg::Indexes.
const ListInfo kLists[7] = {
    {u"Year", u"年", 0, 100, "year"},       {u"Month", u"月", 1, 12, "month"},
    {u"Date", u"日", 1, 31, "date"},        {u"Week Day", u"星期", 1, 7, "weekDay"},
    {u"Hour", u"时", 0, 24, "hour"},        {u"Minute", u"分", 0, 60, "minute"},
    {u"Second", u"秒", 0, 60, "second"},
};
// Clock block byte of each list.
const int kByte[7] = {6, 4, 3, 5, 2, 1, 0};

int FromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
uint8_t ToBcd(int v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); }

}  // namespace

CMainSetTimeDlg::Indexes CMainSetTimeDlg::IndexesFromBlock(const korvex::ClockBlock& block)
{
    Indexes ix{};
    for (int i = 0; i < 7; ++i) {
        // A byte outside its list (not BCD, or out of range) opens at the nearest item.
        int value = FromBcd(block[static_cast<size_t>(kByte[i])]) - kLists[i].first;
        ix[static_cast<size_t>(i)] = std::clamp(value, 0, kLists[i].count - 1);
    }
    return ix;
}

korvex::ClockBlock CMainSetTimeDlg::BlockFromIndexes(const Indexes& indexes, uint8_t byte7)
{
    korvex::ClockBlock block{};
    for (int i = 0; i < 7; ++i)
        block[static_cast<size_t>(kByte[i])] = ToBcd(indexes[static_cast<size_t>(i)] + kLists[i].first);
    block[7] = byte7;
    return block;
}

CMainSetTimeDlg::Indexes CMainSetTimeDlg::IndexesFromTime(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    const int year = d.year() >= 2000 ? d.year() - 2000 : d.year() - 1900;
    Indexes ix{};
    ix[Year] = std::clamp(year, 0, 99);
    ix[Month] = d.month() - 1;
    ix[Date] = d.day() - 1;
    ix[WeekDay] = d.dayOfWeek() - 1;  // Monday 0 .. Sunday 6
    ix[Hour] = t.hour();
    ix[Minute] = t.minute();
    ix[Second] = t.second();
    return ix;
}

CMainSetTimeDlg::CMainSetTimeDlg(const korvex::ClockBlock& current, QWidget* owner)
    : QDialog(owner), byte7_(current[7])
{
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
    SetIndexes(IndexesFromBlock(current));
}

void CMainSetTimeDlg::SetIndexes(const Indexes& indexes)
{
    for (size_t i = 0; i < 7; ++i)
        lists_[i]->setCurrentIndex(indexes[i]);
}

CMainSetTimeDlg::Indexes CMainSetTimeDlg::CurrentIndexes() const
{
    Indexes ix{};
    for (size_t i = 0; i < 7; ++i)
        ix[i] = lists_[i]->currentIndex();
    return ix;
}

void CMainSetTimeDlg::AutoSet() { SetIndexes(IndexesFromTime(QDateTime::currentDateTime())); }

korvex::ClockBlock CMainSetTimeDlg::Block() const { return BlockFromIndexes(CurrentIndexes(), byte7_); }
