/*
 * Builds the port page: baud, parity and master/slave lists for two ports, one group per port,
 * above the OK and Cancel row. The list indexes are the ConfigPortValues fields themselves. Show
 * sets them, Read takes them back, and Reload shows what LoadConfigPortValues reads from the
 * project table. ConfigOkCancelRow builds the button row for both this page and the timing page.
 */
#include "ui/panes/config/config_port_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/project/project_data.h"
#include "ui/base/ui_text.h"

namespace {

QComboBox* List(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setMinimumWidth(110);  // the lists of a group line up
    return box;
}

QStringList BaudItems(bool with38400)
{
    QStringList items;
    // Rates run fastest first. Port 1's list starts at 19200 (index 0) and ends at 1200 (index 4).
    // Port 2's list starts at 38400 (index 0) and ends at 1200 (index 5). These match the baud
    // code offsets of 1 and 0 used when values are loaded.
    for (int rate : {38400, 19200, 9600, 4800, 2400, 1200})
        if (rate != 38400 || with38400)
            items << QStringLiteral("%1 bps").arg(rate);
    return items;
}

QGroupBox* PortGroup(QWidget* parent, const QString& title, QComboBox* baud, QComboBox* parity, QComboBox* master)
{
    auto* group = new QGroupBox(title, parent);
    auto* form = new QFormLayout(group);
    // The lists keep their size hint instead of growing with the group.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(Lang(u"Baud Rate:", u"波特率:"), baud);
    form->addRow(Lang(u"Parity:", u"校验:"), parity);
    form->addRow(Lang(u"Master/Slave:", u"主/从:"), master);
    return group;
}

}  // namespace

// The buttons are returned through the out-pointers so that the page can connect them. The stretch
// pushes them to the right.
QWidget* ConfigOkCancelRow(QWidget* page, QPushButton** ok, QPushButton** cancel)
{
    auto* row = new QWidget(page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    *ok = new QPushButton(Lang(u"OK", u"确定"), row);
    (*ok)->setObjectName(QStringLiteral("ok"));
    *cancel = new QPushButton(Lang(u"Cancel", u"取消"), row);
    (*cancel)->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(*ok);
    layout->addWidget(*cancel);
    return row;
}

CConfigTablePortConfigDlg::CConfigTablePortConfigDlg(QWidget* parent) : CConfigTablePage(parent)
{
    setObjectName(QStringLiteral("PortConfigPage"));
    const QStringList parities = {QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")};
    // The list order matches master2: index 0 is Master, index 1 is Slave.
    const QStringList masterSlave = {Lang(u"Master", u"主站"), Lang(u"Slave", u"从站")};
    baud1_ = List(this, QStringLiteral("baudRate1"), BaudItems(false));
    parity1_ = List(this, QStringLiteral("parity1"), parities);
    // Port 1 is the PLC's programming port: always a slave.
    master1_ = List(this, QStringLiteral("master1"), {Lang(u"Slave", u"从站")});
    master1_->setEnabled(false);
    baud2_ = List(this, QStringLiteral("baudRate2"), BaudItems(true));
    parity2_ = List(this, QStringLiteral("parity2"), parities);
    master2_ = List(this, QStringLiteral("master2"), masterSlave);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PortGroup(this, Lang(u"Comm Port 1 (Logic)", u"通信端口1 (逻辑)"), baud1_, parity1_, master1_));
    layout->addWidget(PortGroup(this, Lang(u"Comm Port 2 (Logic)", u"通信端口2 (逻辑)"), baud2_, parity2_, master2_));
    layout->addStretch(1);
    layout->addWidget(ConfigOkCancelRow(this, &ok_, &cancel_));
    connect(ok_, &QPushButton::clicked, this, &CConfigTablePortConfigDlg::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &CConfigTablePortConfigDlg::cancelClicked);
}

void CConfigTablePortConfigDlg::Show(const ConfigPortValues& v)
{
    // An index of -1, for a code the list does not offer, leaves the list with no selection. Read
    // then returns -1, and the old baud code is kept when the values are stored.
    baud1_->setCurrentIndex(v.baud1);
    parity1_->setCurrentIndex(v.parity1);
    // The port 1 master list holds a single item.
    master1_->setCurrentIndex(0);
    baud2_->setCurrentIndex(v.baud2);
    parity2_->setCurrentIndex(v.parity2);
    master2_->setCurrentIndex(v.master2);
}

void CConfigTablePortConfigDlg::Read(ConfigPortValues& v) const
{
    // master1_ is not read, so the table keeps its port 1 master bit.
    v.baud1 = baud1_->currentIndex();
    v.parity1 = parity1_->currentIndex();
    v.baud2 = baud2_->currentIndex();
    v.parity2 = parity2_->currentIndex();
    v.master2 = master2_->currentIndex();
}

void CConfigTablePortConfigDlg::Reload()
{
    Show(LoadConfigPortValues(korvex::Project().configTable));
}

void CConfigTablePortConfigDlg::RefreshEnabling(const shell::LinkSnapshot& link)
{
    const bool on = PortControlsEnabled(link);
    for (QWidget* w : std::initializer_list<QWidget*>{baud1_, parity1_, baud2_, parity2_, master2_, ok_, cancel_})
        w->setEnabled(on);
    // master1_ is not in the loop and stays disabled whatever the link state.
    master1_->setEnabled(false);
}
