/*
 * Builds a read-only two-column list of PLC facts with one row per kRows entry. The labels are set
 * once at construction, and Reload fills the values from the project's config table. Rows match
 * kRows by position, so the table order is the row order, and a word of -1 selects the type name
 * instead of a table word.
 */
#include "ui/panes/config/config_sysinfo_page.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/common/text_conv.h"
#include "core/project/project_data.h"
#include "ui/base/ui_text.h"

namespace {

struct InfoRow {
    const char16_t* english;
    const char16_t* chinese;
    int word;  // -1: the type name
};

// Each word is an index into the config table; the order here is both the display order and the
// order Reload reads.
const InfoRow kRows[] = {
    {u"PLC Type", u"PLC型号", -1},
    {u"Total Ladder Memory", u"梯形图总内存", korvex::cfg::TotalLadderMemory},
    {u"Avail Ladder Memory", u"梯形图可用内存", korvex::cfg::AvailableLadderMemory},
    {u"Used Ladder Memory", u"梯形图已用内存", korvex::cfg::UsedLadderMemory},
    {u"Used Ladder Networks", u"已用梯形图网络", korvex::cfg::NetworkCount},
    {u"Discrete Input", u"离散输入", korvex::cfg::DiscreteInputs},
    {u"Discrete Output", u"离散输出", korvex::cfg::DiscreteOutputs},
    {u"Discrete Internal", u"内部离散量", korvex::cfg::InternalCoils},
    {u"Register Input", u"输入寄存器", korvex::cfg::InputRegisters},
    {u"Register Output", u"输出寄存器", korvex::cfg::HoldingRegisters},
};

QString TypeName(const korvex::ConfigTable& table)
{
    std::u16string name;
    const std::string bytes = korvex::TypeNameOf(table);
    // The name is decoded from code page 936 when possible; otherwise each byte shows as one
    // Latin-1 character.
    if (korvex::TryFromCp936(bytes, name))
        return QString::fromStdU16String(name);
    // A name that is not valid code page 936 still shows what it can.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

CConfigTableSystemInformationDlg::CConfigTableSystemInformationDlg(QWidget* parent) : CConfigTablePage(parent)
{
    setObjectName(QStringLiteral("SystemInformationPage"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("systemInformation"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({Lang(u"Item", u"项目"), Lang(u"Value", u"值")});
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    list_->setColumnWidth(0, 120);
    list_->setColumnWidth(1, 240);
    for (const InfoRow& row : kRows)
        list_->addTopLevelItem(new QTreeWidgetItem({Lang(row.english, row.chinese), QString()}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
}

void CConfigTableSystemInformationDlg::Reload()
{
    const korvex::ConfigTable& table = korvex::Project().configTable;
    // i indexes kRows as well, since one item was added for each entry.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const int word = kRows[i].word;
        // Table words are shown in decimal.
        list_->topLevelItem(i)->setText(1, word < 0 ? TypeName(table) : QString::number(table[word]));
    }
}
