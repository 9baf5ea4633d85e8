/*
 * Builds a modal form that asks for a drop number from a given list and a rack slot count of 4, 6
 * or 8. Each radio button is registered in a QButtonGroup with its slot count as its id, so the
 * group's checked id is the answer. ShowDescription fills only the checked mode's label and runs
 * after each click and after ChooseSlotCount. Drop and SlotCount read the widgets directly once
 * the dialog has closed.
 */
#include "ui/panes/project_tree/rack_mode_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/shell/ui_text.h"

namespace {

struct Mode {
    int slotCount;
    const char16_t* english;
    const char16_t* chinese;
    const char16_t* englishDescription;
    const char16_t* chineseDescription;
};

// One row per mode, in button order; slotCount is also the button's group id and the suffix of its
// object names.
const Mode kModes[3] = {
    {4, u" 4 Rack", u" 4 槽背板", u"CPU base with 4 I/O slots", u"带4个I/O槽的CPU背板"},
    {6, u" 6 Rack", u" 6 槽背板", u"CPU base with 6 I/O slots", u"带6个I/O槽的CPU背板"},
    {8, u" 8 Rack", u" 8 槽背板", u"CPU base with 8 I/O slots", u"带8个I/O槽的CPU背板"},
};

}  // namespace

CUserMapSelectDropRackDlg::CUserMapSelectDropRackDlg(const QVector<int>& drops, int slotCount, bool slotCountChoosable,
                                                     QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("RackModeDlg"));
    setWindowTitle(Lang(u"Rack Mode", u"背板模式"));
    setGeometry(170, 200, 230, 250);

    drop_ = new QComboBox(this);
    drop_->setObjectName(QStringLiteral("dropNumber"));
    for (int d : drops) drop_->addItem(QString::number(d));
    // With no drops the combo shows nothing, and Drop then returns -1.
    drop_->setCurrentIndex(drops.isEmpty() ? -1 : 0);

    auto* modeBox = new QGroupBox(Lang(u"Rack Mode", u"背板模式"), this);
    auto* grid = new QGridLayout(modeBox);
    group_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QRadioButton(Lang(kModes[i].english, kModes[i].chinese), modeBox);
        buttons_[i]->setObjectName(QStringLiteral("rack%1").arg(kModes[i].slotCount));
        // Disabled buttons still show the pre-chosen count; they only keep the user from changing
        // it.
        buttons_[i]->setEnabled(slotCountChoosable);
        group_->addButton(buttons_[i], kModes[i].slotCount);
        descriptions_[i] = new QLabel(modeBox);
        descriptions_[i]->setObjectName(QStringLiteral("description%1").arg(kModes[i].slotCount));
        descriptions_[i]->setWordWrap(true);
        grid->addWidget(buttons_[i], i, 0, Qt::AlignTop);
        grid->addWidget(descriptions_[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    // This runs before the idClicked connection is made, and it updates the descriptions itself,
    // because setChecked emits no click.
    ChooseSlotCount(slotCount);
    connect(group_, &QButtonGroup::idClicked, this, &CUserMapSelectDropRackDlg::ShowDescription);

    auto* ok = new QPushButton(Lang(u"Ok", u"确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Lang(u"Cancel", u"取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Lang(u"Drop Number", u"站号"), this));
    top->addWidget(drop_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(modeBox, 1);
    layout->addLayout(buttons);
}

int CUserMapSelectDropRackDlg::Drop() const
{
    bool ok = false;
    // An empty combo gives empty text, which fails to parse.
    const int drop = drop_->currentText().toInt(&ok);
    return ok ? drop : -1;
}

int CUserMapSelectDropRackDlg::SlotCount() const
{
    // checkedId is -1 while no button is checked, and max turns that into 0; otherwise it is the
    // slot count itself, e.g. 6.
    return std::max(group_->checkedId(), 0);
}

void CUserMapSelectDropRackDlg::ChooseSlotCount(int slotCount)
{
    // A count with no button, such as 0 or 5, checks nothing and leaves the current choice as it
    // was.
    if (QAbstractButton* b = group_->button(slotCount))
        b->setChecked(true);
    ShowDescription();
}

void CUserMapSelectDropRackDlg::ShowDescription()
{
    for (int i = 0; i < 3; ++i)
        descriptions_[i]->setText(
            buttons_[i]->isChecked() ? Lang(kModes[i].englishDescription, kModes[i].chineseDescription) : QString());
}
