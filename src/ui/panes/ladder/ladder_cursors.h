#pragma once
// The mouse cursors of the ladder tools 1-10, drawn by the program itself:
// an arrow with a small picture of what the tool places.

#include <QCursor>

// Tool 0 (Select) is the standard arrow.
QCursor LadderToolCursor(int tool);
