#pragma once
// Messages of the latch coil editors.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText AddSectionHere{{u"", u"Add Section Here", u"在此添加区段"}};

}  // namespace korvex::msg
