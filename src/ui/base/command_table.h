#pragma once
// The command table of the main menu: texts in both languages, the enabling
// rule of each command and the link state the rules read.

#include <QKeySequence>
#include <QString>
#include <span>
#include <string_view>

namespace shell {

// The link flags as one consistent reading (CommandActive and OnlineActive
// under StateLock, PlcRunning beside them).
struct LinkSnapshot {
    bool command = false;
    bool online = false;
    bool running = false;
    bool connecting = false;  // online, not logged in yet
};
LinkSnapshot ReadLink();

enum class Rule {
    Always,
    Idle,           // neither a command nor online
    Free,           // no command
    Online,         // online and no command
    OnlineStopped,  // online, no command, PLC not running
    OnlineRunning,  // online, no command, PLC running
    Pane,           // decided by the pane that handles the command
};
bool RuleAllows(Rule rule, const LinkSnapshot& link);

enum class Mark { None, Check, Radio };

struct CommandInfo {
    int offset;  // command id = cmd::Id(offset), or a fixed id >= 30000
    std::u16string_view english;
    std::u16string_view chinese;
    Rule rule;
    Mark mark;
    // A key of the whole window ("Ctrl+S"), whichever pane has the focus.
    // The plain keys after a tab in the texts are the ladder view's own.
    std::u16string_view shortcut = {};
};

std::span<const CommandInfo> CommandTable();
// The row of a command id of the current language (nullptr when unknown).
const CommandInfo* FindCommand(int id);
int CommandIdOf(const CommandInfo& info);
// The menu text in the current language.
QString CommandText(const CommandInfo& info);
// The text without the key after the tab and without a trailing " ...".
QString CommandTip(const CommandInfo& info);
// The window's shortcut of the command, empty when it has none.
QKeySequence CommandShortcut(const CommandInfo& info);

// Link mode text of the status bar: "", "Connecting ...", "Command", "Online",
// "Online|Command", in the interface language.
QString LinkModeText(const LinkSnapshot& link);

}  // namespace shell
