#pragma once
// Messages of the ladder editor: the change engine, its confirmations, the
// element and location texts of the reference usage and search.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText ActionCanceled{
    {u"", u"This Action Has Been Canceled By System.", u"此操作已被系统取消。"}};
inline constexpr MessageText InsertRowAnyway{{u"", u"Insert Row", u"插入行"}};
inline constexpr MessageText InsertColumnAnyway{{u"", u"Insert Column", u"插入列"}};
inline constexpr MessageText EditCancel{{u"", u"Cancel", u"取消"}};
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

// A cell of a paste that is not placed: where, then why.
inline constexpr MessageText PasteCellNotPasted{{u"", u"Paste : Cell Not Pasted At ", u"粘贴 : 单元未粘贴于 "}};
inline constexpr MessageText PasteOnlyCoilsInColumn10{
    {u"", u"Only Coils Can Stand In Column 10.", u"第 10 列只能放置线圈。"}};
inline constexpr MessageText PasteCoilsOnlyInColumn10{
    {u"", u"A Coil Can Only Stand In Column 10.", u"线圈只能放置在第 10 列。"}};
inline constexpr MessageText PasteNoSuchCoil{
    {u"", u"The Coil Does Not Exist In This Configuration.", u"此配置中不存在该线圈。"}};
inline constexpr MessageText PasteUnknownFunction{
    {u"", u"The Function Block Is Not In The Catalogue.", u"功能块不在功能块目录中。"}};
inline constexpr MessageText PasteBadParameters{
    {u"", u"The Parameters Do Not Fit The Function Block.", u"参数与功能块不符。"}};
inline constexpr MessageText PasteUnknownElement{{u"", u"Unknown Element.", u"未知元件。"}};
inline constexpr MessageText PasteOutsideNetwork{{u"", u"Outside The Network.", u"超出网络范围。"}};

}  // namespace korvex::msg
