/*
 * Builds the port timing page: three boxes that take digits only, above the shared OK and Cancel
 * row, whose clicks are sent on as okClicked and cancelClicked. Show puts the ConfigPortValues
 * timing fields into the boxes. Read parses the boxes back and stops at the first one that fails.
 * Reload shows what LoadConfigPortValues reads from the project table, and the boxes and buttons
 * are enabled together from the link snapshot.
 */
#include "ui/panes/config/config_advanced_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/project/project_data.h"
#include "ui/base/ui_text.h"
#include "ui/panes/config/config_port_page.h"

namespace {

QLineEdit* NumberBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Digits only, as a number-style edit takes them.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->setMaximumWidth(80);
    return box;
}

bool ReadBox(QLineEdit* box, int& value)
{
    bool ok = false;
    // toInt reports failure for empty text and for values too large for int, such as "" or
    // "99999999999". A value such as 300 parses here and is only limited to 255 when it is stored.
    value = box->text().trimmed().toInt(&ok);
    return ok;
}

}  // namespace

CConfigTablePortAdvancedConfigDlg::CConfigTablePortAdvancedConfigDlg(QWidget* parent) : CConfigTablePage(parent)
{
    setObjectName(QStringLiteral("PortAdvancedConfigPage"));
    slaveResponse_ = NumberBox(this, QStringLiteral("slaveResponseTime"));
    idle_ = NumberBox(this, QStringLiteral("idleTime"));
    terminate_ = NumberBox(this, QStringLiteral("terminateTimeout"));

    auto* group = new QGroupBox(this);
    auto* form = new QFormLayout(group);
    form->addRow(Lang(u"Slave Response Time(10ms):", u"从站响应时间(10ms):"), slaveResponse_);
    form->addRow(Lang(u"Idle Time Before a Message(10ms):", u"报文前空闲时间(10ms):"), idle_);
    form->addRow(Lang(u"Timeout Value To Terminate a Message(10ms):", u"报文结束超时时间(10ms):"), terminate_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addWidget(ConfigOkCancelRow(this, &ok_, &cancel_));
    connect(ok_, &QPushButton::clicked, this, &CConfigTablePortAdvancedConfigDlg::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &CConfigTablePortAdvancedConfigDlg::cancelClicked);
}

void CConfigTablePortAdvancedConfigDlg::Show(const ConfigPortValues& v)
{
    slaveResponse_->setText(QString::number(v.slaveResponseTime));
    idle_->setText(QString::number(v.idleTime));
    terminate_->setText(QString::number(v.terminateTimeout));
}

bool CConfigTablePortAdvancedConfigDlg::Read(ConfigPortValues& v, QLineEdit** bad) const
{
    // Each box is paired with the field it fills, in screen order. The first box that fails is the
    // one reported, and the fields before it have already been written.
    const std::pair<QLineEdit*, int*> boxes[] = {
        {slaveResponse_, &v.slaveResponseTime}, {idle_, &v.idleTime}, {terminate_, &v.terminateTimeout}};
    for (auto [box, value] : boxes) {
        if (!ReadBox(box, *value)) {
            // Callers may pass null when they do not need the failing box.
            if (bad)
                *bad = box;
            return false;
        }
    }
    return true;
}

void CConfigTablePortAdvancedConfigDlg::Reload()
{
    // The terminate box always shows 0 here, because the load starts it at 0.
    Show(LoadConfigPortValues(korvex::Project().configTable));
}

void CConfigTablePortAdvancedConfigDlg::RefreshEnabling(const shell::LinkSnapshot& link)
{
    const bool on = PortControlsEnabled(link);
    for (QWidget* w : std::initializer_list<QWidget*>{slaveResponse_, idle_, terminate_, ok_, cancel_})
        w->setEnabled(on);
}
