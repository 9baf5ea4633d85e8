#pragma once
// The "PLC Configuration" pane: ConfigTable in four pages of a tab control.
// OK applies the port pages to the table and, on line with the PLC stopped,
// sends them to the PLC through the configuration-write worker; Change on
// the password page starts the password-write worker. A 100 ms timer keeps
// the controls' enabling in step with the link while the pane is visible.

#include <QBasicTimer>
#include <array>

#include "ui/base/pane_form.h"

class CConfigTablePage;
class CConfigTablePasswordDlg;
class CConfigTablePortAdvancedConfigDlg;
class CConfigTablePortConfigDlg;
class CConfigTableSystemInformationDlg;
class QTabWidget;

class CFormConfigTableFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormConfigTableFrm(QWidget* parent = nullptr);

    // Action 0: reload every page from ConfigTable. Action 1 (a ladder
    // change): reload the system information page only, keeping what was
    // typed on the other pages until OK or Cancel.
    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;
    // Code 512 (reload) or 513 (enabling) to all four pages.
    void NotifyPages(int code);

    // The window's OK and Cancel (the buttons of both port pages).
    void OnOK();
    void OnCancel();
    // "Change" of the password page.
    void OnChangePassword();

    QTabWidget* Tabs() const { return tabs_; }
    CConfigTablePortConfigDlg* PortPage() const { return port_; }
    CConfigTablePortAdvancedConfigDlg* AdvancedPage() const { return advanced_; }
    CConfigTablePasswordDlg* PasswordPage() const { return password_; }
    CConfigTableSystemInformationDlg* SystemPage() const { return system_; }
    bool EnablingTimerActive() const { return timer_.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QTabWidget* tabs_;
    CConfigTablePortConfigDlg* port_;
    CConfigTablePortAdvancedConfigDlg* advanced_;
    CConfigTablePasswordDlg* password_;
    CConfigTableSystemInformationDlg* system_;
    std::array<CConfigTablePage*, 4> pages_{};
    QBasicTimer timer_;
};
