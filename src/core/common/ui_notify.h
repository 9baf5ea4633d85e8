#pragma once
// The one way the core tells the windows that something happened. A code
// (see the notification table) and an argument that is either a number or a
// UTF-16 text living for the duration of the call. The shell registers a
// sink that turns codes into pane actions; tests register a recording sink.
// Without a sink, notifications go nowhere.

#include <cstdint>
#include <functional>
#include <string_view>

namespace korvex {

struct NotifyArg {
    bool isText = false;
    int64_t number = 0;
    std::u16string_view text;
};

using UiNotifySink = std::function<void(int code, const NotifyArg& arg)>;

// Replaces the sink; returns the previous one.
UiNotifySink SetUiNotifySink(UiNotifySink sink);

void UiNotify(int code, int64_t number = 0);
void UiNotify(int code, std::u16string_view text);

// Codes used by the core.
namespace notify {
inline constexpr int TitleChanged = 4096;       // recompute the caption
inline constexpr int ProjectReplaced = 4097;    // a new, opened or loaded project
inline constexpr int OutputLine = 6657;         // append a line to the output pane
}  // namespace notify

}  // namespace korvex
