#pragma once
// The base of the ten pane forms. The main frame hands each form the pane
// words addressed to it and offers it the commands in PaneId order; a form
// that does not take a command leaves it to the next one and to the frame.

#include <QWidget>
#include <optional>

#include "core/project/ui_notify.h"
#include "ui/base/pane_ids.h"

struct CommandState {
    bool enabled = false;
    bool checked = false;
};

class CPaneForm : public QWidget {
    Q_OBJECT
public:
    CPaneForm(PaneId pane, QWidget* parent = nullptr);

    PaneId Pane() const { return pane_; }

    // A PaneNotification word for this pane: its low byte (the pane's action
    // enum in pane_words.h) and the argument, which lives for the call only.
    // Actions a form does not know do nothing.
    virtual void OnPaneNotification(int action, const korvex::NotifyArg& arg);
    // True when the form took the command.
    virtual bool OnCommand(int id);
    // The enabled and checked state of a command the form handles; nullopt
    // when the form does not handle it.
    virtual std::optional<CommandState> CommandUpdate(int id) const;

private:
    PaneId pane_;
};
