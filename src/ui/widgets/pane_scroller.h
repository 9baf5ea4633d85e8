#pragma once
// A pane whose controls need more room than its dock gives: the controls
// keep the size their layout asks for, and the pane scrolls instead of
// squeezing them over each other.

class QScrollArea;
class QWidget;

// Fills `pane` with a frameless scroll area around `content`. The content
// grows with the pane but never shrinks below its layout's minimum size.
// The first time the pane shows, its dock asks the window for that size.
QScrollArea* FitIntoPane(QWidget* pane, QWidget* content);
// Asks the window (or, floating, the dock itself) for the room `content`
// needs in `pane`, the form of a dock; what the window cannot give scrolls.
void GrowDockToContent(QWidget* pane, QWidget* content);
