#pragma once
// The edit dialogs as the ladder view calls them: element, function block,
// network comment. Each returns true when the user confirmed, with the
// answers in its arguments. The program sets the real dialogs into
// DefaultLadderDialogs() at start-up (views look them up when they ask);
// tests script answers on a view's own set.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

struct CLadderDialogs {
    std::function<bool(QWidget* parent, int& kind, std::u16string& reference)> element;
    std::function<bool(QWidget* parent, int& code, bool& pulse, std::vector<std::u16string>& params)> function;
    std::function<bool(QWidget* parent, std::vector<std::u16string>& lines)> comment;
};

// The program's dialogs: "not confirmed" until they are set.
CLadderDialogs& DefaultLadderDialogs();
