/*
 * Holds the message texts of the I/O map and of the off-line change guard as constant tables, each
 * with English as its second text and Chinese as its third. Most of them are pieces that the code
 * joins into a larger line, so their spacing matters.
 */
#pragma once
// Messages of the I/O map and of the shared off-line change guard.

#include "core/common/message_table.h"

namespace korvex::msg {

// Asks the user to pick a rack mode.
inline constexpr MessageText PleaseChooseOneRackMode{{u"", u"Please Choose One Rack Mode!", u"请选择一种机架模式!"}};
inline constexpr MessageText DeleteDropAnswer{{u"", u"Delete Drop", u"删除分站"}};
inline constexpr MessageText DeleteRackAnswer{{u"", u"Delete Rack", u"删除机架"}};
inline constexpr MessageText MapCancel{{u"", u"Cancel", u"取消"}};
// Questions asked before a drop or rack is deleted; the two below refuse the deletion while
// modules remain under it.
inline constexpr MessageText DeleteDropQuestion{{u"", u"Do You What Delete This Drop?", u"确实要删除此分站吗?"}};
inline constexpr MessageText DeleteRackQuestion{{u"", u"Do You What Delete This Rack?", u"确实要删除此机架吗?"}};
inline constexpr MessageText DeleteDropSlotsFirst{
    {u"", u"Please Delete Under this Drop Slots Rack!", u"请先删除此分站下各机架槽位中的模块!"}};
inline constexpr MessageText DeleteRackSlotsFirst{
    {u"", u"Please Delete Under this Rack Slots First!", u"请先删除此机架下槽位中的模块!"}};
// AllowOffLineChange joins this message, a line break and the hint below, in that order.
inline constexpr MessageText CanNotChangeOnLine{{u"", u"Can Not Make This Change On Line.", u"联机时不能进行此更改。"}};
inline constexpr MessageText ChangeOffLineHint{{u"", u"You Can Make Your Change Off Line And Then Download It To PLC.",
                                                u"您可以离线更改, 然后下载到 PLC。"}};

// The parts of a line naming how the project's user map and the PLC's differ.
inline constexpr MessageText MapDiffDrop{{u"", u"Drop ", u"站 "}};
// The leading and trailing spaces belong to the text: the pieces are joined with no space added,
// as in "Drop " + "0" + " Rack " + "1".
inline constexpr MessageText MapDiffRack{{u"", u" Rack ", u" 背板 "}};
inline constexpr MessageText MapDiffSlot{{u"", u" Slot ", u" 槽 "}};
inline constexpr MessageText MapDiffProject{{u"", u" : Project ", u" : 项目 "}};
// The same text in both languages.
inline constexpr MessageText MapDiffPlc{{u"", u", PLC ", u", PLC "}};
// Stands for a rack or slot count of 0.
inline constexpr MessageText MapDiffNone{{u"", u"None", u"无"}};
// Names a slot whose compared words are all zero.
inline constexpr MessageText MapDiffEmpty{{u"", u"Empty", u"空"}};
// Comes before the number of a module ID that the catalogue does not know, such as "Module 42".
inline constexpr MessageText MapDiffModule{{u"", u"Module ", u"模块 "}};
inline constexpr MessageText MapDiffRacks{{u"", u" Racks", u" 个背板"}};
inline constexpr MessageText MapDiffSlots{{u"", u" Slots", u" 个槽"}};

}  // namespace korvex::msg
