#pragma once
// The process-wide locks. Lock order: StateLock (briefly), then PortLock,
// then DataLock.

#include <mutex>

namespace korvex {

// Guards only the link flags; never held across other work.
std::mutex& StateLock();
// Owned by whichever thread uses the serial port.
std::mutex& PortLock();
// Guards the project tables. Recursive because the UI thread may paint while holding it.
std::recursive_mutex& DataLock();

}  // namespace korvex
