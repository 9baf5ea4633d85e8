#include "ui/panes/ladder/ladder_dialogs.h"

CLadderDialogs& DefaultLadderDialogs()
{
    // Every one of the three functions answers "not confirmed" until the program replaces it.
    static CLadderDialogs dialogs{
        [](QWidget*, int&, std::u16string&) { return false; },
        [](QWidget*, int&, bool&, std::vector<std::u16string>&) { return false; },
        [](QWidget*, std::vector<std::u16string>&) { return false; },
    };
    return dialogs;
}
