/*
 * Builds the configuration pane as a tab control of four page widgets and reaches them only
 * through two codes: reload from the configuration table, or refresh enabling from a link
 * snapshot. The two port pages' OK and Cancel and the password page's Change come back here as
 * signals. OK reads the advanced page first so its number check can stop the apply, then the port
 * page, writes both into the project's table and may start a write to the PLC. While the pane is
 * shown, a basic timer resends the enabling code each interval, and hiding stops it.
 */
#include "ui/panes/config/config_table_frm.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/link/link_modes.h"
#include "core/link/maintenance.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/settings/link_settings.h"
#include "ui/base/command_table.h"
#include "ui/base/pane_ids.h"
#include "ui/base/ui_font.h"
#include "ui/base/ui_text.h"
#include "ui/panes/config/config_advanced_page.h"
#include "ui/panes/config/config_password_page.h"
#include "ui/panes/config/config_port_page.h"
#include "ui/panes/config/config_port_values.h"
#include "ui/panes/config/config_sysinfo_page.h"
#include "ui/widgets/pane_scroller.h"

namespace {

// Milliseconds between enabling refreshes while the pane is shown; each tick sends the enabling
// code to all four pages.
constexpr int kEnablingInterval = 100;

// The typed password as the PLC takes it: code page 936 bytes, or, for a
// character outside it, the low byte of each character (as the log in does).
std::string PasswordBytes(const QString& typed)
{
    std::string bytes;
    const std::u16string text = typed.toStdU16String();
    // If the conversion fails, its partial output is cleared and each UTF-16 unit keeps only its
    // low byte, so in that branch U+0141 contributes 0x41.
    if (!korvex::TryToCp936(text, bytes)) {
        bytes.clear();
        for (char16_t c : text) bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

}  // namespace

CFormConfigTableFrm::CFormConfigTableFrm(QWidget* parent) : CPaneForm(PaneId::Config, parent)
{
    // The pages use the panes' small text font, as dialog pages inside a pane do.
    setFont(NormalLadderFont());
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("ConfigTabs"));
    port_ = new CConfigTablePortConfigDlg(tabs_);
    advanced_ = new CConfigTablePortAdvancedConfigDlg(tabs_);
    password_ = new CConfigTablePasswordDlg(tabs_);
    system_ = new CConfigTableSystemInformationDlg(tabs_);
    tabs_->addTab(port_, Lang(u"Comm Port Config", u"通信端口设置"));
    tabs_->addTab(advanced_, Lang(u"Comm Port Advanced Config", u"通信端口高级设置"));
    tabs_->addTab(password_, Lang(u"Password", u"密码"));
    tabs_->addTab(system_, Lang(u"System Information", u"系统信息"));
    // NotifyPages walks this array, so a page added as a tab but not listed here would never
    // reload or refresh its enabling.
    pages_ = {port_, advanced_, password_, system_};

    // The pages keep the room their controls need; a small pane scrolls.
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tabs_);
    FitIntoPane(this, content);

    // Both port pages share one OK and one Cancel handler, because OnOK reads the two pages
    // together.
    connect(port_, &CConfigTablePortConfigDlg::okClicked, this, &CFormConfigTableFrm::OnOK);
    connect(port_, &CConfigTablePortConfigDlg::cancelClicked, this, &CFormConfigTableFrm::OnCancel);
    connect(advanced_, &CConfigTablePortAdvancedConfigDlg::okClicked, this, &CFormConfigTableFrm::OnOK);
    connect(advanced_, &CConfigTablePortAdvancedConfigDlg::cancelClicked, this, &CFormConfigTableFrm::OnCancel);
    connect(password_, &CConfigTablePasswordDlg::changeClicked, this, &CFormConfigTableFrm::OnChangePassword);

    // Initial fill: values from the table first, then enabling from the current link state.
    NotifyPages(configcode::Reload);
    NotifyPages(configcode::Enable);
}

void CFormConfigTableFrm::NotifyPages(int code)
{
    for (CConfigTablePage* page : pages_) page->OnConfigNotification(code);
}

void CFormConfigTableFrm::OnPaneNotification(int action, const korvex::NotifyArg&)
{
    switch (static_cast<korvex::ConfigAction>(action)) {
    case korvex::ConfigAction::Reload: NotifyPages(configcode::Reload); break;
    // A ladder change reloads only the system page, so text typed on the other pages survives
    // until OK or Cancel; any other action is ignored.
    case korvex::ConfigAction::LadderChanged:
        system_->OnConfigNotification(configcode::Reload);  // the memory counters
        break;
    default: break;
    }
}

void CFormConfigTableFrm::OnOK()
{
    const shell::LinkSnapshot link = shell::ReadLink();
    // A link still busy with a command counts as offline here: the table is still updated, but no
    // write to the PLC is started.
    const bool online = link.online && !link.command;
    // A running PLC keeps its configuration: nothing at all happens.
    if (online && link.running)
        return;

    ConfigPortValues values;
    QLineEdit* bad = nullptr;
    // Only the advanced page can fail, so it is read first and a failure applies nothing; the code
    // relies on Read setting bad whenever it returns false.
    if (!advanced_->Read(values, &bad)) {
        // The data check of a number box: the page and the box come forward.
        tabs_->setCurrentWidget(advanced_);
        korvex::Services().MessageBox(Lang(u"Please enter an integer.", u"请输入一个整数。").toStdU16String(),
                                      korvex::mb::Ok | korvex::mb::IconExclamation);
        bad->setFocus();
        bad->selectAll();
        return;
    }
    port_->Read(values);
    // The table is updated and the change announced even when offline; only the write to the PLC
    // depends on being online.
    ApplyConfigPortValues(values, korvex::Project().configTable);
    korvex::UiNotify(korvex::NotifyCode::ConfigChanged);
    if (online)
        korvex::StartWriteConfigTable(ClampTiming(values.terminateTimeout));
}

void CFormConfigTableFrm::OnCancel()
{
    // Cancel throws away edits by reloading every page from the table.
    NotifyPages(configcode::Reload);
}

void CFormConfigTableFrm::OnChangePassword()
{
    const bool useDefault = password_->UseDefault();
    // With the default password chosen, the two typed boxes are not compared.
    if (!useDefault && password_->NewPassword() != password_->ConfirmPassword()) {
        korvex::Services().MessageBox(
            Lang(u"New Password And Confirm Password Do Not Equal.", u"新密码与确认密码不一致。").toStdU16String(),
            korvex::mb::Ok | korvex::mb::IconError);
        return;
    }
    // The words come from the default PLC password or the typed text's bytes; when not online
    // nothing is sent and no message is shown.
    const std::vector<uint16_t> words =
        korvex::PasswordWords(useDefault ? korvex::DefaultPlcPassword() : PasswordBytes(password_->NewPassword()));
    if (korvex::IsOnlineActive())
        korvex::StartWritePassword({}, words);
}

void CFormConfigTableFrm::showEvent(QShowEvent* event)
{
    CPaneForm::showEvent(event);
    // Refreshes at once on show, so the pages do not wait for the first tick.
    NotifyPages(configcode::Enable);
    timer_.start(kEnablingInterval, this);
}

void CFormConfigTableFrm::hideEvent(QHideEvent* event)
{
    // Stopped before the base hide runs, so a hidden pane gets no more refreshes.
    timer_.stop();
    CPaneForm::hideEvent(event);
}

void CFormConfigTableFrm::timerEvent(QTimerEvent* event)
{
    // Timer events from other sources go on to the base class.
    if (event->timerId() == timer_.timerId())
        NotifyPages(configcode::Enable);
    else
        CPaneForm::timerEvent(event);
}
