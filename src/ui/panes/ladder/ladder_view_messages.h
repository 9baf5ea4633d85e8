#pragma once
// Status bar texts of the ladder view: why a key placed nothing, and what
// is read from the PLC while online.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText PlaceNeedsOneNetwork{
    {u"", u"Nothing Placed: Click A Cell, Or The Header Of One Network, First.",
     u"未放置：请先单击一个单元格或一个网络的标题。"}};
// Short enough for the status bar at the usual window widths; the place to
// change it is named as the project tree names it.
inline constexpr MessageText OnlineReadsSelectedNetwork{
    {u"", u"Online: Only The Selected Network Is Read (Change In PC Advance Config).",
     u"在线：只读取选中的网络（可在 PC高级设置 中更改）。"}};

}  // namespace korvex::msg
