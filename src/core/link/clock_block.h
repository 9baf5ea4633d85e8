#pragma once
// The PLC clock block (8 bytes of BCD: second, minute, hour, date, month,
// week day, year, reserved) and the seven list selections of the clock
// dialog that edit it.

#include <ctime>

#include "core/common/ui_services.h"

namespace korvex {

// List indexes as the dialog holds them: year 0..99, month 0..11, date
// 0..30, week day 0..6 (Monday 0, Sunday 6), hour 0..23, minute 0..59,
// second 0..59. A byte that is not a valid value gives an index outside its
// list (the list then shows no selection).
struct ClockSelection {
    int year = 0, month = 0, date = 0, weekDay = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const ClockSelection&) const = default;
};

uint8_t ToBcdByte(int value);    // 0..99
int FromBcdByte(uint8_t bcd);    // digits read as they stand (0x5A gives 60)

ClockSelection SelectionFromClock(const ClockBlock& block);
// The block for the selections; byte 7 is `reserved` unchanged.
ClockBlock ClockFromSelection(const ClockSelection& s, uint8_t reserved);
// "Auto Set": the selections of a local time.
ClockSelection SelectionFromLocalTime(const std::tm& local);

}  // namespace korvex
