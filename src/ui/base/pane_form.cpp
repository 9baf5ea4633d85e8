#include "ui/base/pane_form.h"

CPaneForm::CPaneForm(int paneId, QWidget* parent) : QWidget(parent), paneId_(paneId) {}

void CPaneForm::OnPaneNotification(int, const korvex::NotifyArg&) {}

bool CPaneForm::OnCommand(int) { return false; }

std::optional<CommandState> CPaneForm::CommandUpdate(int) const { return std::nullopt; }
