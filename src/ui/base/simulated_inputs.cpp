/*
 * Keeps the one installed input switch in a function-local static; ToggleInput returns false while
 * none is installed.
 */
#include "ui/base/simulated_inputs.h"

namespace simfield {
namespace {
InputToggle& Toggle()
{
    static InputToggle toggle;
    return toggle;
}
}  // namespace

void SetInputToggle(InputToggle toggle) { Toggle() = std::move(toggle); }

bool ToggleInput(const QString& reference) { return Toggle() && Toggle()(reference); }

}  // namespace simfield
