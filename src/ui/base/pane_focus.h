#pragma once
// The tool panes (comments, usage, find) share no Edit commands: when the
// focus enters one of them, the panes that do (ladder, I/O map, project
// tree) give up their command focus, as a pane-show command would tell them.

class QWidget;

void ReleaseSharedCommandFocus();
// Calls ReleaseSharedCommandFocus whenever `widget` or a child of it takes the focus.
void WatchCommandFocus(QWidget* widget);
