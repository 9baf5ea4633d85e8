#pragma once
// The PLC clock dialog: seven lists (year, month, date, week day, hour,
// minute, second) over the 8-byte BCD clock block, and "Auto Set", which
// takes the PC's local time.

#include <QDateTime>
#include <QDialog>
#include <array>

#include "core/common/ui_services.h"

class QComboBox;

class CMainSetTimeDlg : public QDialog {
    Q_OBJECT
public:
    // List indexes in the order year, month, date, week day, hour, minute, second.
    using Indexes = std::array<int, 7>;
    enum { Year, Month, Date, WeekDay, Hour, Minute, Second };

    CMainSetTimeDlg(const korvex::ClockBlock& current, QWidget* owner);

    // The block from the lists; byte 7 is the one the dialog opened with.
    korvex::ClockBlock Block() const;
    void SetIndexes(const Indexes& indexes);
    Indexes CurrentIndexes() const;
    void AutoSet();

    static Indexes IndexesFromBlock(const korvex::ClockBlock& block);
    static korvex::ClockBlock BlockFromIndexes(const Indexes& indexes, uint8_t byte7);
    static Indexes IndexesFromTime(const QDateTime& local);

private:
    std::array<QComboBox*, 7> lists_{};
    uint8_t byte7_;
};
