#pragma once
// The ten panes by name. The window numbers its panes as the core's pane
// words do (core/common/pane_words.h): the forms, the docks, the View > Panes
// commands and the saved layout all follow that order.

#include "core/common/pane_words.h"

using korvex::PaneId;
