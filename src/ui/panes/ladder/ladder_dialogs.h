#pragma once
// The edit dialogs as the ladder view calls them: element, function block,
// network comment. Each returns true when the user confirmed, with the
// answers in its arguments. The program installs the real dialogs at
// start-up; until then (and in tests that script the answers) these
// functions stand in for them.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

struct CLadderDialogs {
    std::function<bool(QWidget* parent, int& kind, std::u16string& reference)> element;
    std::function<bool(QWidget* parent, int& code, bool& pulse, std::vector<std::u16string>& params)> function;
    std::function<bool(QWidget* parent, std::vector<std::u16string>& lines)> comment;
};

// The dialogs new views start with: "not confirmed" until they are set.
CLadderDialogs& DefaultLadderDialogs();
