#pragma once
// Texts of the settings and the module catalogue.

#include "core/common/message_table.h"

namespace korvex::msg {

// Module catalogue.
inline constexpr MessageText LoadPrefix{{u"", u"Load ", u"加载 "}};
inline constexpr MessageText LoadFailedSuffix{{u"", u" Failed.", u" 失败。"}};
// The catalogue file of each language, relative to the executable's folder.
inline constexpr MessageText ModuleFilePath{{u"", u"/Config.Enu/Module.ini", u"/Config.Chs/Module.ini"}};

}  // namespace korvex::msg
