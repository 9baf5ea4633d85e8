/*
 * Builds the rack mode question with three radio buttons, indexed 0 to 2 and mapped to 4, 6 and 8
 * slots through kSlots. Each button's toggled signal refreshes the descriptions, so a choice made
 * by code or by the user shows its text. Choice reads the combo text and the checked button into
 * one RackModeChoice. Ask runs the dialog modally and returns that choice only when the dialog was
 * accepted.
 */
#include "ui/panes/project_tree/user_map_select_drop_rack_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

namespace {
// The slot count of each radio button by index; Choice and ChooseSlots both read it.
const int kSlots[3] = {4, 6, 8};
}

CUserMapSelectDropRackDlg::CUserMapSelectDropRackDlg(const std::vector<int>& drops, int slotCount, bool slotsEnabled,
                                                     QWidget* owner)
    : QDialog(owner)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("UserMapSelectDropRackDlg"));
    setWindowTitle(Lang(u"Rack Mode", u"机架模式"));

    auto* dropLabel = new QLabel(Lang(u"Drop Number", u"站号"), this);
    drop_ = new QComboBox(this);
    drop_->setObjectName(QStringLiteral("1028"));
    for (int d : drops)
        drop_->addItem(QString::number(d));
    // With no drops the combo stays empty, and Choice then parses the empty text to 0.
    drop_->setCurrentIndex(drops.empty() ? -1 : 0);

    auto* group = new QGroupBox(Lang(u"Rack Mode", u"机架模式"), this);
    auto* grid = new QGridLayout(group);
    auto* buttons = new QButtonGroup(this);
    const QString names[3] = {Lang(u" 4 Rack", u" 4 槽机架"), Lang(u" 6 Rack", u" 6 槽机架"),
                              Lang(u" 8 Rack", u" 8 槽机架")};
    for (int i = 0; i < 3; ++i) {
        radio_[i] = new QRadioButton(names[i], group);
        radio_[i]->setObjectName(QString::number(1021 + i));
        radio_[i]->setEnabled(slotsEnabled);
        buttons->addButton(radio_[i], i);
        description_[i] = new QLabel(group);
        description_[i]->setObjectName(QString::number(1025 + i));
        grid->addWidget(radio_[i], i, 0);
        grid->addWidget(description_[i], i, 1);
        // toggled fires for the button turned on and for the one turned off, so the labels follow
        // every change.
        connect(radio_[i], &QRadioButton::toggled, this, &CUserMapSelectDropRackDlg::ShowDescription);
    }
    grid->setColumnStretch(1, 1);
    // Runs after the toggled connections, so the pre-chosen button's description is already filled
    // when the dialog takes its size below.
    ChooseSlots(slotCount);

    auto* ok = new QPushButton(Lang(u"Ok", u"确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Lang(u"Cancel", u"取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(dropLabel);
    top->addWidget(drop_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);
    // The descriptions need more room than the classic 230 pixels in most fonts.
    setGeometry(170, 200, 230, 250);
    // Taken once the layout is complete, the size hint includes the pre-chosen mode's label. A
    // hint wider than 230 widens the dialog past the width set just above.
    setMinimumWidth(sizeHint().width());
}

void CUserMapSelectDropRackDlg::ChooseSlots(int slotCount)
{
    for (int i = 0; i < 3; ++i)
        radio_[i]->setChecked(kSlots[i] == slotCount);
    ShowDescription();
}

void CUserMapSelectDropRackDlg::ShowDescription()
{
    const QString texts[3] = {Lang(u"CPU base with 4 I/O slots", u"带 4 个 I/O 槽的 CPU 机架"),
                              Lang(u"CPU base with 6 I/O slots", u"带 6 个 I/O 槽的 CPU 机架"),
                              Lang(u"CPU base with 8 I/O slots", u"带 8 个 I/O 槽的 CPU 机架")};
    for (int i = 0; i < 3; ++i)
        description_[i]->setText(radio_[i]->isChecked() ? texts[i] : QString());
}

RackModeChoice CUserMapSelectDropRackDlg::Choice() const
{
    RackModeChoice c;
    // toInt without a success flag gives 0 for text that is not a number.
    c.drop = drop_->currentText().toInt();
    for (int i = 0; i < 3; ++i)
        if (radio_[i]->isChecked())
            c.slotCount = kSlots[i];
    return c;
}

std::optional<RackModeChoice> CUserMapSelectDropRackDlg::Ask(const std::vector<int>& drops, int slotCount,
                                                             bool slotsEnabled, QWidget* owner)
{
    CUserMapSelectDropRackDlg dlg(drops, slotCount, slotsEnabled, owner);
    // Cancel, Escape and closing the window all give nullopt.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Choice();
}
