/*
 * Converts between the BCD bytes of the PLC clock and the list indexes of the clock dialog, and
 * fills those indexes from a local time.
 */
#include "core/link/clock_block.h"

namespace korvex {

uint8_t ToBcdByte(int value)
{
    if (value < 0)
        value = 0;
    // A value above 99 keeps only its last two digits, so 123 gives 0x23.
    return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}

int FromBcdByte(uint8_t bcd) { return (bcd >> 4) * 10 + (bcd & 0x0F); }

ClockSelection SelectionFromClock(const ClockBlock& b)
{
    ClockSelection s;
    s.second = FromBcdByte(b[0]);
    s.minute = FromBcdByte(b[1]);
    s.hour = FromBcdByte(b[2]);
    // Date, month and week day are stored from 1 but listed from 0, so a zero byte gives index -1.
    s.date = FromBcdByte(b[3]) - 1;
    s.month = FromBcdByte(b[4]) - 1;
    s.weekDay = FromBcdByte(b[5]) - 1;
    s.year = FromBcdByte(b[6]);
    return s;
}

ClockBlock ClockFromSelection(const ClockSelection& s, uint8_t reserved)
{
    return {ToBcdByte(s.second), ToBcdByte(s.minute),    ToBcdByte(s.hour), ToBcdByte(s.date + 1),
            ToBcdByte(s.month + 1), ToBcdByte(s.weekDay + 1), ToBcdByte(s.year), reserved};
}

ClockSelection SelectionFromLocalTime(const std::tm& t)
{
    ClockSelection s;
    s.second = t.tm_sec > 59 ? 59 : t.tm_sec;  // a leap second has no item
    s.minute = t.tm_min;
    s.hour = t.tm_hour;
    s.date = t.tm_mday - 1;
    s.month = t.tm_mon;
    const int year = t.tm_year + 1900;
    // 2024 gives 24 and 1999 gives 99.
    s.year = year >= 2000 ? year - 2000 : year - 1900;
    // tm_wday has Sunday as 0, but the list has Monday 0 and Sunday 6.
    s.weekDay = t.tm_wday == 0 ? 6 : t.tm_wday - 1;
    return s;
}

}  // namespace korvex
