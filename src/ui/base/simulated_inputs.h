#pragma once
// A discrete input of the simulated PLC the window started, switched from a
// view other than the simulated field (a double-click on its contact in the
// ladder). The frame installs the switch while that simulator is online;
// with any other link nothing is installed and nothing happens.

#include <QString>
#include <functional>

namespace simfield {

// Takes a discrete input's reference ("10001"); false when it did nothing.
using InputToggle = std::function<bool(const QString& reference)>;
void SetInputToggle(InputToggle toggle);
bool ToggleInput(const QString& reference);

}  // namespace simfield
