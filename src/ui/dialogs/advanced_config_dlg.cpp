/*
 * Edits a copy of the link settings in a form of digit-only boxes, one per timing value, plus the
 * "only selected page" check box. Each box is tied to its LinkSettings field through a member
 * pointer taken from the Field tables, so Fill, accept and SetDefault walk boxes_ without knowing
 * which variant was built. The plain variant labels boxes in the interface language and the debug
 * variant with the settings key; both use the key as the object name. OK writes the parsed values
 * into settings_ only when every box holds a number within int range.
 */
#include "ui/dialogs/advanced_config_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <climits>

#include "core/common/ui_services.h"
#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

namespace {

using L = korvex::LinkSettings;

struct Field {
    // Member pointer into LinkSettings, read by Fill and written by accept.
    int32_t L::*field;
    const char16_t* english;  // caption in the plain variant (nullptr: debug only)
    const char16_t* chinese;
    const char* key;          // caption in the debug variant
};

// Plain variant, in dialog order.
const Field kPlain[] = {
    {&L::timeWait, u"Slave Response Time(ms):", u"从站响应时间(ms):", "LINK_TIME_WAIT"},
    {&L::readIntervalTimeout, u"Timeout Value To Terminate a Message(ms):", u"报文结束超时值(ms):",
     "LINK_TIME_READ_INTERVAL_TIMEOUT"},
    {&L::timeUpdateSleep, u"Update Waiting Time(ms):", u"刷新等待时间(ms):", "LINK_TIME_UPDATE_SLEEP"},
    {&L::timeUpdatePageSleep, u"Set Current Page Waiting Time(ms):", u"设置当前页等待时间(ms):",
     "LINK_TIME_UPDATE_PAGE_SLEEP"},
    {&L::timeUpdatePageRetry, u"Set Current Page Retry Count:", u"设置当前页重试次数:",
     "LINK_TIME_UPDATE_PAGE_RETRY"},
};

// Debug variant: the six values before the check box, then the seven after it.
const Field kDebugFirst[] = {
    {&L::timeWait, nullptr, nullptr, "LINK_TIME_WAIT"},
    {&L::timeUpdateUi, nullptr, nullptr, "LINK_TIME_UPDATE_UI"},
    {&L::timeUpdateSleep, nullptr, nullptr, "LINK_TIME_UPDATE_SLEEP"},
    {&L::timeUpdateError, nullptr, nullptr, "LINK_TIME_UPDATE_ERROR"},
    {&L::timeUpdatePageSleep, nullptr, nullptr, "LINK_TIME_UPDATE_PAGE_SLEEP"},
    {&L::timeUpdatePageRetry, nullptr, nullptr, "LINK_TIME_UPDATE_PAGE_RETRY"},
};
// Shown after the check box in the debug variant; readIntervalTimeout also appears in the plain
// variant, under a translated caption.
const Field kDebugSecond[] = {
    {&L::asciiCount, nullptr, nullptr, "LINK_TIME_ASCII_COUNT"},
    {&L::timeCommandSleep, nullptr, nullptr, "LINK_TIME_COMMAND_SLEEP"},
    {&L::readIntervalTimeout, nullptr, nullptr, "LINK_TIME_READ_INTERVAL_TIMEOUT"},
    {&L::readTotalTimeoutMultiplier, nullptr, nullptr, "LINK_TIME_READ_TOTAL_TIMEOUT_MUTIPLIER"},
    {&L::readTotalTimeoutConstant, nullptr, nullptr, "LINK_TIME_READ_TOTAL_TIMEOUT_CONSTANT"},
    {&L::writeTotalTimeoutMultiplier, nullptr, nullptr, "LINK_TIME_WRITE_TOTAL_TIMEOUT_MULTIPLIER"},
    {&L::writeTotalTimeoutConstant, nullptr, nullptr, "LINK_TIME_WRITE_TOTAL_TIMEOUT_CONSTANT"},
};

}  // namespace

CMainAdvancedConfigDlg::CMainAdvancedConfigDlg(const korvex::LinkSettings& settings, bool debugVariant,
                                               QWidget* owner)
    : QDialog(owner), debug_(debugVariant), settings_(settings)
{
    UseDialogFrame(this);
    setObjectName(debug_ ? QStringLiteral("AdvancedConfigExDlg") : QStringLiteral("AdvancedConfigDlg"));
    setWindowTitle(debug_ ? Lang(u"PC Advanced Config(Debug)", u"PC高级配置(调试)")
                          : Lang(u"PC Advanced Config", u"PC高级配置"));
    auto* form = new QFormLayout(this);
    // One validator shared by every box and owned by the dialog; it also lets a box be empty,
    // which accept then turns away.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    auto addBox = [&](const Field& f) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.key));
        edit->setValidator(digits);
        // boxes_ keeps form order, so the first failing box in accept is the topmost one.
        boxes_.push_back({f.field, edit});
        form->addRow(debug_ ? QString::fromLatin1(f.key) : Lang(f.english, f.chinese), edit);
    };
    onlySelected_ = new QCheckBox(this);
    onlySelected_->setObjectName(QStringLiteral("LINK_TIME_UPDATE_PAGE_ONLY_SELECT"));
    if (debug_) {
        for (const Field& f : kDebugFirst)
            addBox(f);
        form->addRow(QStringLiteral("LINK_TIME_UPDATE_PAGE_ONLY_SELECT"), onlySelected_);
        for (const Field& f : kDebugSecond)
            addBox(f);
    } else {
        for (const Field& f : kPlain)
            addBox(f);
        form->addRow(Lang(u"Update Only Selected Page:", u"只刷新选中页:"), onlySelected_);
    }
    auto* setDefault = new QPushButton(Lang(u"Set Default", u"恢复默认"), this);
    setDefault->setObjectName(QStringLiteral("setDefault"));
    connect(setDefault, &QPushButton::clicked, this, &CMainAdvancedConfigDlg::SetDefault);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(setDefault, QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Filled last, once every box exists in boxes_.
    Fill(settings_);
}

void CMainAdvancedConfigDlg::Fill(const korvex::LinkSettings& values)
{
    for (const Box& b : boxes_)
        b.edit->setText(QString::number(values.*(b.field)));
    onlySelected_->setChecked(values.updatePageOnlySelect);
}

// Fills with default-constructed values; settings_ is only replaced when OK passes, so Cancel
// after Set Default keeps the old settings.
void CMainAdvancedConfigDlg::SetDefault() { Fill(korvex::LinkSettings{}); }

void CMainAdvancedConfigDlg::accept()
{
    // Starts from the settings given, so fields without a box in this variant keep their values.
    korvex::LinkSettings result = settings_;
    for (const Box& b : boxes_) {
        bool ok = false;
        const qulonglong v = b.edit->text().toULongLong(&ok);
        // Parsed as unsigned 64-bit, so 2147483648 or an empty box fails here instead of wrapping
        // in the cast to int32_t.
        if (!ok || v > static_cast<qulonglong>(INT_MAX)) {
            // The box keeps the dialog open until it holds a number.
            korvex::Services().MessageBox(
                Lang(u"Please Enter A Number Of Digits Only.", u"请输入只由数字组成的数值。").toStdU16String(),
                korvex::mb::Ok | korvex::mb::IconExclamation);
            b.edit->setFocus();
            b.edit->selectAll();
            // Returning without QDialog::accept leaves the dialog open with settings_ unchanged.
            return;
        }
        result.*(b.field) = static_cast<int32_t>(v);
    }
    result.updatePageOnlySelect = onlySelected_->isChecked();
    settings_ = result;
    QDialog::accept();
}
