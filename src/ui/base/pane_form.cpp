/*
 * Defaults for a pane form: every notification is ignored, no command is taken and no command
 * state is reported.
 */
#include "ui/base/pane_form.h"

CPaneForm::CPaneForm(PaneId pane, QWidget* parent) : QWidget(parent), pane_(pane) {}

void CPaneForm::OnPaneNotification(int, const korvex::NotifyArg&) {}

bool CPaneForm::OnCommand(int) { return false; }

std::optional<CommandState> CPaneForm::CommandUpdate(int) const { return std::nullopt; }
