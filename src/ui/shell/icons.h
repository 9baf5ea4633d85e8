#pragma once
// The program's own pictures, drawn in code: toolbar buttons, pane icons and
// the window icon. Every picture is drawn on a 16 x 16 grid and rendered at
// one and two times that size.

#include <QIcon>

// The button picture of a command (offset or fixed id, see command_ids.h);
// a null icon for commands without a button.
QIcon CommandIcon(int offsetOrFixedId);
// The 16 x 16 icon of a pane (PaneId 1..10).
QIcon PaneIcon(int paneId);
QIcon ApplicationIcon();
