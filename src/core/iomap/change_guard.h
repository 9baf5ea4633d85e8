#pragma once
// The panes that edit tables (I/O map, latch coils) may change them only
// while the link is idle; otherwise they show the on-line refusal.

namespace korvex {

// True when neither a link worker is busy nor the link is on line. Otherwise
// shows "Can Not Make This Change On Line." + line break + "You Can Make
// Your Change Off Line And Then Download It To PLC." (OK, information icon)
// and returns false.
bool AllowOffLineChange();

}  // namespace korvex
