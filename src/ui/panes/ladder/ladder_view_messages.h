#pragma once
// Status bar texts of the ladder view: why a key placed nothing, and what
// is read from the PLC while online.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText PlaceNeedsOneNetwork{
    {u"", u"Nothing Placed: Click A Cell, Or The Header Of One Network, First.",
     u"未放置：请先单击一个单元格或一个网络的标题。"}};
inline constexpr MessageText PlaceNoCellOffScreen{{u"",
                                                   u"Nothing Placed: The Cursor Is Out Of View. Click A Cell First.",
                                                   u"未放置：光标不在视图中。请先单击一个单元格。"}};
inline constexpr MessageText OnlineReadsSelectedNetwork{
    {u"",
     u"Online: Only The Selected Network Is Read From The PLC. Click A Network To Watch It, Or Clear "
     u"\"Update Only Selected Page\" In PLC > Computer Advanced (PC Advanced Config) To Read Every Network In View.",
     u"在线：只从 PLC 读取选中的网络。单击网络即可监视它；要读取视图中的所有网络，请在 PLC > 计算机高级设置"
     u"（PC高级配置）中取消“只刷新选中页”。"}};

}  // namespace korvex::msg
