#pragma once
// The button picture of each command that has one. The pictures themselves
// are drawn in ui/render/pictures.

#include <QIcon>

// The button picture of a command (offset or fixed id, see command_ids.h);
// a null icon for commands without a button.
QIcon CommandIcon(int offsetOrFixedId);
