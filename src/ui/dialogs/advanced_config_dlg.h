#pragma once
// "PC Advanced Config": the link timing values. The plain variant shows five
// values and "Update Only Selected Page"; the debug variant (Shift held when
// the command is chosen) shows every timing value under its key name.

#include <QDialog>
#include <vector>

#include "core/settings/link_settings.h"

class QCheckBox;
class QLineEdit;

class CMainAdvancedConfigDlg : public QDialog {
    Q_OBJECT
public:
    CMainAdvancedConfigDlg(const korvex::LinkSettings& settings, bool debugVariant, QWidget* owner);

    bool IsDebugVariant() const { return debug_; }
    // The settings with the dialog's values (valid after a successful OK).
    korvex::LinkSettings Result() const { return settings_; }
    // "Set Default": fills the boxes only.
    void SetDefault();

    void accept() override;

private:
    struct Box {
        int32_t korvex::LinkSettings::*field;
        QLineEdit* edit;
    };
    bool debug_;
    korvex::LinkSettings settings_;
    std::vector<Box> boxes_;
    QCheckBox* onlySelected_;

    void Fill(const korvex::LinkSettings& values);
};
