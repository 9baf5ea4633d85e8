#pragma once
// Messages of the ladder editor: the change engine, its confirmations, the
// element and location texts of the reference usage and search.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText ActionCanceled{
    {u"", u"This Action Has Been Canceled By System.", u"此操作已被系统取消。"}};
inline constexpr MessageText DeleteLastRowQuestion{{u"", u"This Action Will Delete Some Component At Last Row, Continue?",
                                                    u"此操作将删除最后一行的部分元件，是否继续？"}};
inline constexpr MessageText DeleteLastColumnQuestion{
    {u"", u"This Action Will Delete Some Component At Last Column, Continue?",
     u"此操作将删除最后一列的部分元件，是否继续？"}};

// Element names as the usage lists show them, between the letter and quotes.
inline constexpr MessageText OpenContactName{{u"", u"Open Contact", u"常开触点"}};
inline constexpr MessageText CloseContactName{{u"", u"Close Conatct", u"常闭触点"}};
inline constexpr MessageText UpPulseCoilName{{u"", u"Up Pusle Coil", u"上升沿脉冲线圈"}};
inline constexpr MessageText DownPulseCoilName{{u"", u"Down Pusle Coil", u"下降沿脉冲线圈"}};
inline constexpr MessageText SetCoilName{{u"", u"Set Coil", u"置位线圈"}};
inline constexpr MessageText ResetCoilName{{u"", u"Reset Coil", u"复位线圈"}};
inline constexpr MessageText CoilName{{u"", u"Coil", u"线圈"}};

// The labels of a location text, each followed by its number and two blanks.
inline constexpr MessageText LocationNetwork{{u"", u"NETWORK ", u"网络 "}};
inline constexpr MessageText LocationX{{u"", u"X ", u"X "}};
inline constexpr MessageText LocationY{{u"", u"Y ", u"Y "}};
inline constexpr MessageText LocationNode{{u"", u"NODE ", u"节点 "}};

}  // namespace korvex::msg
