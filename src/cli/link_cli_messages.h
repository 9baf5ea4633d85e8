/*
 * Message texts for the command-line link commands and for the scan and backup commands. Each
 * constant is a MessageText holding one form per language slot, with the English and Chinese forms
 * in the second and third slots. The commands pick the current language's form through Text(...)
 * and print it, often with a station label, a path or a value appended.
 */
#pragma once
// Texts of korvex-cli's link commands.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText CliPlcRunning{
    {u"", u"The PLC is running: stop it first.", u"PLC 正在运行: 请先停止。"}};
inline constexpr MessageText CliPlcStopped{{u"", u"The PLC is not running.", u"PLC 未运行。"}};
inline constexpr MessageText CliPasswordPrompt{{u"", u"Password: ", u"密码: "}};
inline constexpr MessageText CliPlcClock{{u"", u"PLC clock: ", u"PLC 时钟: "}};
inline constexpr MessageText CliWeekDay{{u"", u"week day ", u"星期 "}};
inline constexpr MessageText CliAnswerYes{{u"", u" -> Yes", u" -> 是"}};
inline constexpr MessageText CliAnswerNo{{u"", u" -> No", u" -> 否"}};
inline constexpr MessageText CliAnswerCancel{{u"", u" -> Cancel", u" -> 取消"}};
// Printed by CliFace::AnswerMapQuestion after the map question when neither --write-map,
// --take-map nor --yes decided it; the question is then answered with Cancel.
inline constexpr MessageText CliMapNotChosen{
    {u"", u"korvex-cli: nothing was written; --write-map writes the file's map, --take-map keeps the PLC's.",
     u"korvex-cli: 未写入任何内容; --write-map 写入文件的配置表, --take-map 保留 PLC 的配置表。"}};
inline constexpr MessageText CliNothingToWrite{
    {u"", u"The value does not fit the reference and its format: nothing was written.",
     u"数值与参考及其格式不符: 未写入任何内容。"}};
// Used by Write before going online, when a REF VALUE write was given an empty VALUE; an empty
// value is never taken as a force.
inline constexpr MessageText CliEmptyValue{
    {u"", u"The value is empty: nothing was written (a bit is forced with --force or --release).",
     u"数值为空: 未写入任何内容 (位的强制用 --force 或 --release)。"}};
inline constexpr MessageText CliWritten{{u"", u"Written.", u"已写入。"}};
inline constexpr MessageText CliFile{{u"", u" File : ", u" 文件 : "}};
inline constexpr MessageText CliFileExists{
    {u"", u"korvex-cli: the file exists (--force replaces it): ", u"korvex-cli: 文件已存在 (--force 可替换): "}};
// scan and backup
inline constexpr MessageText CliScanning{{u"", u"Scanning station ", u"正在扫描站号 "}};
inline constexpr MessageText CliNoStationAnswered{{u"", u"No station answered.", u"没有站号应答。"}};
// Ends in a space because the folder path is appended to it when a --compare run finds no station
// backups in that folder.
inline constexpr MessageText CliNoBackups{
    {u"", u"korvex-cli: no station-NNN.fpp backups in ", u"korvex-cli: 没有 station-NNN.fpp 备份于 "}};
// Backup appends the folder path to this when the opened folder is not private and neither --force
// nor ReplaceAllowed() permits writing there.
inline constexpr MessageText CliFolderNotPrivate{
    {u"", u"korvex-cli: the folder belongs to another user or others may write to it (--force writes there anyway): ",
     u"korvex-cli: 该文件夹属于其他用户或其他人可写入 (--force 仍然写入): "}};
// This and the next two texts follow a station label such as the localized station word, the
// number and ": ", which is why they are single lower-case words.
inline constexpr MessageText CliStationTrouble{{u"", u"failed", u"失败"}};
inline constexpr MessageText CliStationEqual{{u"", u"equal", u"相同"}};
inline constexpr MessageText CliStationChanged{{u"", u"changed", u"已更改"}};

}  // namespace korvex::msg
