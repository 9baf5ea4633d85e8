#pragma once
// Messages of the file writer, shared by every file the program writes.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText ParseFileSeparator{{u"", u" - ", u" - "}};
inline constexpr MessageText FileCanNotBeCreated{{u"", u"File Can Not Be Created.", u"文件无法创建。"}};
inline constexpr MessageText FileCanNotBeWritten{{u"", u"File Can Not Be Written.", u"文件无法写入。"}};
// Why a save did not follow a link (the kernel's rule for shared folders).
inline constexpr MessageText LinkOfAnotherUser{
    {u"", u"A Link In A Shared Folder Owned By Another User Is Not Followed.",
     u"不跟随共享文件夹中属于其他用户的链接。"}};

// Why a pipe, terminal or device was not written.
inline constexpr MessageText ObjectOfAnotherUser{
    {u"", u"A Pipe, Terminal Or Device Of Another User Is Not Written.", u"不写入其他用户的管道、终端或设备。"}};
inline constexpr MessageText PipeWithoutReader{{u"", u"No Program Reads From This Pipe.", u"没有程序从此管道读取。"}};

}  // namespace korvex::msg
