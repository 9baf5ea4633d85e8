#pragma once
// The PLC clock dialog: seven lists (year, month, date, week day, hour,
// minute, second) over the 8-byte BCD clock block, and "Auto Set", which
// takes the PC's local time.

#include <QDialog>
#include <array>

#include "core/common/ui_services.h"
#include "core/link/clock_block.h"

class QComboBox;

class CMainSetTimeDlg : public QDialog {
    Q_OBJECT
public:
    CMainSetTimeDlg(const korvex::ClockBlock& current, QWidget* owner);

    // The block from the lists; byte 7 is the one the dialog opened with.
    korvex::ClockBlock Block() const;
    // A value outside its list leaves that list without a selection.
    void SetSelection(const korvex::ClockSelection& selection);
    korvex::ClockSelection Selection() const;
    void AutoSet();

private:
    std::array<QComboBox*, 7> lists_{};
    uint8_t byte7_;
};
