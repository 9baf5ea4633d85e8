#pragma once
// What the core needs of a person: the program's message box, the password
// prompt, the PLC clock dialog and the progress window. The desktop program
// answers with dialogs, korvex-cli from its options, tests with scripts.
// Worker threads call these directly; the implementation takes care of
// reaching its own UI thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvex {

// Message-box styles and results, numbered as the callers pass them.
namespace mb {
inline constexpr int Ok = 0;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int IconError = 16;
inline constexpr int IconQuestion = 32;
inline constexpr int IconExclamation = 48;
inline constexpr int IconInformation = 64;
inline constexpr int ButtonMask = 0x0F;
inline constexpr int IconMask = 0xF0;
// Which button Enter presses: the first unless one of these is given. A
// question whose Yes acts on the machine or replaces work names its safe
// answer (No, or Cancel) here, so a stray Enter never acts.
inline constexpr int DefaultSecond = 0x100;
inline constexpr int DefaultThird = 0x200;
inline constexpr int DefaultMask = 0xF00;

inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;
}  // namespace mb

// The 8-byte BCD clock block of the PLC.
using ClockBlock = std::array<uint8_t, 8>;

class UiServices {
public:
    virtual ~UiServices() = default;

    // The program's message box: style = buttons (mb::Ok, YesNo, YesNoCancel)
    // | icon. `caption` empty means the program's usual caption "Korvex".
    // `owned` is false for the boxes shown before the main window exists.
    // Returns mb::IdOk, IdYes, IdNo or IdCancel.
    virtual int MessageBox(std::u16string_view text, int style, std::u16string_view caption = {},
                           bool owned = true) = 0;

    // The password prompt: the typed text on OK, nullopt on Cancel.
    virtual std::optional<std::u16string> AskPassword() = 0;

    // The PLC clock dialog: the edited block on OK, nullopt on Cancel.
    virtual std::optional<ClockBlock> AskClock(const ClockBlock& current) = 0;

    // The progress window: overall >= 100 hides it; see the link workers.
    virtual void Progress(std::u16string_view text, int overall, int step) = 0;
};

// The services in force (never null: a default answers OK/Yes-free and shows nothing).
UiServices& Services();
// Installs services; returns the previous ones (null for the default).
std::shared_ptr<UiServices> SetServices(std::shared_ptr<UiServices> services);

}  // namespace korvex
