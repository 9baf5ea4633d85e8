#pragma once
// The ten panes by name. The window numbers its panes as the core's pane
// words do (core/common/pane_words.h): the forms, the docks, the View > Panes
// commands and the saved layout all follow that order.

#include "core/common/pane_words.h"

using korvex::PaneId;

// The window's own pane beyond the ten: the simulated field, shown while the
// simulator the window started runs. No pane word addresses it and it has no
// View > Panes command; it numbers on after the output pane.
inline constexpr PaneId kFieldPane = static_cast<PaneId>(static_cast<int>(PaneId::Output) + 1);
