/*
 * Declares the message texts of the project file reader and writer and of the new, open and save
 * operations, each as a MessageText of three strings: an empty first one, then English, then
 * Chinese. ParseFileFailed is the common lead of every read failure; project_file.h joins it with
 * " - " and one of the specific messages below. The entry and text-limit messages are pieces
 * joined into one message when a save refuses an entry.
 */
#pragma once
// Messages of the project file and the project operations.

#include "core/common/file_messages.h"
#include "core/common/message_table.h"

namespace korvex::msg {

// Project file reader and writer.
inline constexpr MessageText ParseFileFailed{{u"", u"Parse File Failed.", u"解析文件失败。"}};
inline constexpr MessageText FileCanNotBeOpened{{u"", u"File Can Not Be Opened.", u"文件无法打开。"}};
inline constexpr MessageText UnexpectedFileEnd{{u"", u"Unexpected File End.", u"文件意外结束。"}};
inline constexpr MessageText CrcCheckError{{u"", u"CRC Check Error.", u"CRC 校验错误。"}};
// The limit is written out as text rather than built from kProjectRecordLimit (16u << 20 = 16 ×
// 1048576 = 16777216), so both must change together.
inline constexpr MessageText RecordTooLarge{
    {u"", u"Record Larger Than 16777216 Bytes.", u"记录大于 16777216 字节。"}};
inline constexpr MessageText ConfigTableSizeError{{u"", u"Config Table Size Error.", u"配置表大小错误。"}};
inline constexpr MessageText LatchCoilSizeError{{u"", u"Latch Coil Size Error.", u"断电保持线圈表大小错误。"}};
inline constexpr MessageText PulseTableSizeError{{u"", u"Pulse Table Size Error.", u"脉冲表大小错误。"}};
inline constexpr MessageText LadderCodeSizeError{{u"", u"Ladder Code Size Error.", u"梯形图代码大小错误。"}};
inline constexpr MessageText SystemMapSizeError{{u"", u"System Map Size Error.", u"系统 I/O 映射大小错误。"}};
inline constexpr MessageText UserMapSizeError{{u"", u"User Map Size Error.", u"用户 I/O 映射大小错误。"}};
inline constexpr MessageText LoadingReferenceCommentError{
    {u"", u"Loading Reference Comemnt Error.", u"加载参考注释错误。"}};
inline constexpr MessageText LoadingNetworkCommentError{
    {u"", u"Loading Network Comment Error.", u"加载网络注释错误。"}};
inline constexpr MessageText LoadingStatusInformationError{
    {u"", u"Loading Status Information Error.", u"加载状态信息错误。"}};
// A save refuses text the file cannot hold instead of dropping it; the message names the entry.
inline constexpr MessageText TextNotInCodePage936{
    {u"", u"Text Can Not Be Stored In Code Page 936: ", u"文本无法以代码页 936 保存: "}};
// TextTooLong and TextNotInCodePage936 end in ": " and the Entry texts in a space, so the name and
// number of the refused entry can follow each one directly.
inline constexpr MessageText TextTooLong{{u"", u"Text Too Long To Be Stored: ", u"文本过长, 无法保存: "}};
inline constexpr MessageText EntryReferenceComment{{u"", u"Reference Comment ", u"参考注释 "}};
inline constexpr MessageText EntryNetworkComment{{u"", u"Network Comment ", u"网络注释 "}};
inline constexpr MessageText EntryStatusPage{{u"", u"Status Page ", u"状态页 "}};

// Project operations.
inline constexpr MessageText CreateNewFileOk{{u"", u"Create New File OK.", u"新建文件成功。"}};
// Each operation has an OK and a Failed text, chosen by how the operation ended.
inline constexpr MessageText CreateNewFileFailed{{u"", u"Create New File Failed.", u"新建文件失败。"}};
inline constexpr MessageText OpenFileOk{{u"", u"Open File OK.", u"打开文件成功。"}};
inline constexpr MessageText OpenFileFailed{{u"", u"Open File Failed.", u"打开文件失败。"}};
inline constexpr MessageText SaveFileOk{{u"", u"Save File OK.", u"保存文件成功。"}};
inline constexpr MessageText SaveFileFailed{{u"", u"Save File Failed.", u"保存文件失败。"}};

}  // namespace korvex::msg
