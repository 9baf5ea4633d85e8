#pragma once
// Messages of online monitoring, online changes, reference writes and the
// live values of the status pages.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText GroupOperationFailed{{u"", u"Group Operation Failed.", u"组操作失败。"}};
inline constexpr MessageText ProgramDiffers{
    {u"", u"the program in the PLC differs from the project", u"PLC 中的程序与工程不一致"}};

inline constexpr MessageText UpdateChanges{{u"", u"Update Changes To PLC.", u"更新修改到 PLC。"}};
inline constexpr MessageText UpdateChangesOk{{u"", u"Update Changes To PLC OK.", u"更新修改到 PLC 成功。"}};
inline constexpr MessageText UpdateChangesFailed{{u"", u"Update Changes To PLC Failed.", u"更新修改到 PLC 失败。"}};
// One line per change that did not reach the PLC, with the network number.
inline constexpr MessageText ChangeNotSentDelete{
    {u"", u"    Not Sent To PLC : Delete Network ", u"    未发送到 PLC : 删除网络 "}};
inline constexpr MessageText ChangeNotSentInsert{
    {u"", u"    Not Sent To PLC : Insert Network ", u"    未发送到 PLC : 插入网络 "}};

inline constexpr MessageText WriteReferenceFailed{{u"", u"Write Reference Failed.", u"写参考失败。"}};
// Followed by the reference, " = " and what was written.
inline constexpr MessageText WriteReferenceDone{{u"", u"Write ", u"写入 "}};

// Live values.
inline constexpr MessageText ValueOn{{u"", u"ON", u"ON"}};
inline constexpr MessageText ValueOff{{u"", u"OFF", u"OFF"}};
inline constexpr MessageText EnableForce{{u"", u"Enable Force", u"强制"}};
inline constexpr MessageText DisableForce{{u"", u"Disable Force", u"取消强制"}};
inline constexpr MessageText Unknowable{{u"", u"Unknowable", u"未知"}};
inline constexpr MessageText InvalidPointer{{u"", u"Invalid Pointer", u"无效指针"}};

}  // namespace korvex::msg
