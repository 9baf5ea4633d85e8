/*
 * Holds the texts of the serial link as MessageText constants, each a brace list whose second
 * string is English and third Chinese, read through Text() as frame.cpp does. Some are lower-case
 * phrases or fragments joined around a value, so their edge spaces, quotes and colons belong to
 * the message, and a translation must split at the same place.
 */
#pragma once
// Messages of the serial link: port, frames, packages, link modes and the
// maintenance operations.

#include "core/common/message_table.h"

namespace korvex::msg {

// Serial port and frames.
inline constexpr MessageText ExchPortNotOpen{
    {u"", u"Exch Data - Comm Port Is Not Open.", u"交换数据 - 通讯端口未打开。"}};
// Every Exch Data text keeps the same prefix and names one stage in its tail, so the message alone
// tells whether the port, sending, the wait, the line or receiving failed.
inline constexpr MessageText ExchSendLengthError{
    {u"", u"Exch Data - Send Data Length Error.", u"交换数据 - 发送数据长度错误。"}};
inline constexpr MessageText ExchSendError{{u"", u"Exch Data - Send Data Error.", u"交换数据 - 发送数据错误。"}};
inline constexpr MessageText ExchTimeOut{
    {u"", u"Exch Data - Time Out Waiting Comm Port.", u"交换数据 - 等待通讯端口超时。"}};
inline constexpr MessageText ExchCommError{{u"", u"Exch Data - Comm Error.", u"交换数据 - 通讯错误。"}};
inline constexpr MessageText ExchReceiveError{
    {u"", u"Exch Data - Receive Data Error.", u"交换数据 - 接收数据错误。"}};
inline constexpr MessageText ExchReceiveLengthError{
    {u"", u"Exch Data - Receive Data Length Error.", u"交换数据 - 接收数据长度错误。"}};
// Why a line failed when the system gives no error number: the device
// reported a hang-up (the other end went away).
inline constexpr MessageText LineHungUp{{u"", u"the line was hung up", u"线路已挂断"}};
// Why a network link device could not be opened; each follows "HOST:PORT: ".
inline constexpr MessageText NetBadAddress{
    {u"", u"not a network device (tcp://HOST:PORT or rfc2217://HOST:PORT)",
     u"不是网络设备 (tcp://主机:端口 或 rfc2217://主机:端口)"}};
// These reasons are lower-case phrases without a full stop because each completes the "HOST:PORT:
// " put in front of it, as in "HOST:PORT: unknown host".
inline constexpr MessageText NetUnknownHost{{u"", u"unknown host", u"未知主机"}};
inline constexpr MessageText NetConnectTimeOut{
    {u"", u"no answer to the connection request in time", u"连接请求未按时得到应答"}};
inline constexpr MessageText NetComPortRefused{
    {u"", u"the server refuses serial port control (RFC 2217)", u"服务器拒绝串口控制 (RFC 2217)"}};
inline constexpr MessageText NetComPortNoAnswer{
    {u"", u"the server did not confirm the line settings in time", u"服务器未按时确认线路设置"}};
inline constexpr MessageText NetClosed{{u"", u"the server closed the connection", u"服务器关闭了连接"}};
// A device that keeps an exchange waiting past its deadline; each follows
// "DEVICE: " and takes the deadline in milliseconds between its two parts.
inline constexpr MessageText NetSendStalled{
    {u"", u"the server did not take what was sent to it within ", u"服务器未在 "}};
// SendStalledReason picks this for a local device and NetSendStalled for a network one, then
// appends the milliseconds and SendStalledEnd: with 3000 the English reads "the line did not take
// what was sent to it within 3000 ms".
inline constexpr MessageText LineSendStalled{{u"", u"the line did not take what was sent to it within ", u"线路未在 "}};
// In Chinese the verb follows the number, so this end part holds the rest of the sentence, not
// just the unit; both languages split at the number.
inline constexpr MessageText SendStalledEnd{{u"", u" ms", u" 毫秒内接收发送给它的数据"}};
// Joined the same way, as in "the answer did not end within 500 ms".
inline constexpr MessageText AnswerNotEnded{{u"", u"the answer did not end within ", u"应答未在 "}};
inline constexpr MessageText AnswerNotEndedEnd{{u"", u" ms", u" 毫秒内结束"}};
// A station's line in a scan of the line.
inline constexpr MessageText ScanStation{{u"", u"station ", u"站号 "}};
// A trailing space marks a piece that goes before a value, as ScanStation before the station
// number and ScanMemory before a word count; a leading space marks one that goes after it, as
// ScanNetworks and ScanWords.
inline constexpr MessageText ScanRunning{{u"", u"running", u"运行中"}};
inline constexpr MessageText ScanStopped{{u"", u"stopped", u"已停止"}};
inline constexpr MessageText ScanNetworks{{u"", u" networks", u" 个网络"}};
inline constexpr MessageText ScanMemory{{u"", u"memory ", u"内存 "}};
inline constexpr MessageText ScanWords{{u"", u" words", u" 字"}};
inline constexpr MessageText ScanCounts{{u"", u"0x/1x/3x/4x ", u"0x/1x/3x/4x "}};
// RemoveCrc throws this for an answer under two bytes or one whose last two bytes are not the CRC
// of the rest; RemoveModbusHeader throws ModbusUnpackFailed when the station or function code 13
// does not match.
inline constexpr MessageText CrcUnpackFailed{{u"", u"CRC Unpack Failed.", u"CRC 解包失败。"}};
inline constexpr MessageText ModbusUnpackFailed{{u"", u"Modbus Unpack Failed.", u"Modbus 解包失败。"}};
// A serial device this user may not open (PortNotAllowedText).
inline constexpr MessageText PortNotAllowed{
    {u"", u"you are not allowed to use this port.", u"您没有使用此端口的权限。"}};
// These pieces are made to follow PortNotAllowed: the group's name follows PortBelongsToGroup, and
// a command sits between the quote PortAddYourself opens and the one PortLogInAgain closes.
inline constexpr MessageText PortBelongsToGroup{{u"", u" It belongs to the group ", u"它属于用户组 "}};
inline constexpr MessageText PortAddYourself{{u"", u": add yourself with \"", u": 用 \""}};
inline constexpr MessageText PortLogInAgain{
    {u"", u"\", then log out and in again.", u"\" 把自己加入该组, 然后注销并重新登录。"}};
inline constexpr MessageText PortAskAdministrator{
    {u"", u" Ask the administrator for read and write access to it.", u"请向管理员申请它的读写权限。"}};
// A device another user may have put in the way (ForeignDeviceText): each
// follows "<device>: ", the user's name goes between the two parts.
inline constexpr MessageText ForeignLink{{u"", u"is a link of the user ", u"是用户 "}};
// Joined as "<device>: ", ForeignLink, the user's name, then this end; the Chinese keeps the name
// at the same split.
inline constexpr MessageText ForeignLinkEnd{
    {u"", u" in a folder others may write to: it is not followed, so that the log-in with the PLC password "
          u"cannot reach another user.",
     u" 在他人可写的文件夹中建立的链接: 不跟随此链接, 以免登录时的 PLC 密码落入他人之手。"}};
inline constexpr MessageText ForeignTerminal{{u"", u"is a terminal of the user ", u"是用户 "}};
// ForeignTerminal is for a device that is itself another user's terminal, this one for a device
// leading to one; ForeignTerminalEnd closes either.
inline constexpr MessageText ForeignTerminalThrough{{u"", u"leads to a terminal of the user ", u"指向用户 "}};
inline constexpr MessageText ForeignTerminalEnd{
    {u"", u": it is not opened, so that the log-in with the PLC password cannot reach another user.",
     u" 的终端: 不打开此终端, 以免登录时的 PLC 密码落入他人之手。"}};
inline constexpr MessageText OpenCommPortFailed{{u"", u"Open Comm Port Failed.", u"打开通讯端口失败。"}};

// Packages.
inline constexpr MessageText PackageLengthLessThan2{
    {u"", u"Parse Package Failed (Package Length Less Than 2).", u"解析数据包失败 (数据包长度小于 2)。"}};
// The package texts share the "Parse Package Failed" prefix and name in brackets which check of a
// received package failed, so the length, code, length marker and index cases stay apart.
inline constexpr MessageText PackageCodeError{
    {u"", u"Parse Package Failed (Package Code Error).", u"解析数据包失败 (数据包代码错误)。"}};
inline constexpr MessageText PackageMarkerError{
    {u"", u"Parse Package Failed (Package Length Marker Error).", u"解析数据包失败 (数据包长度标记错误)。"}};
inline constexpr MessageText CreatePackageFailed{{u"", u"Create Package Failed.", u"创建数据包失败。"}};
inline constexpr MessageText PackageLengthError{
    {u"", u"Parse Package Failed (Package Length Error).", u"解析数据包失败 (数据包长度错误)。"}};
inline constexpr MessageText PackageIndexError{
    {u"", u"Parse Package Failed (Package Index Error).", u"解析数据包失败 (数据包序号错误)。"}};
// Ends in a colon and a space, so it goes in front of another message's text.
inline constexpr MessageText WarningPrefix{{u"", u"Warning : ", u"警告 : "}};
inline constexpr MessageText WritePlcFlashError{{u"", u"Write PLC Flash Error.", u"写 PLC 闪存错误。"}};
inline constexpr MessageText ClearPlcFlashError{{u"", u"Clear PLC Flash Error.", u"清除 PLC 闪存错误。"}};
inline constexpr MessageText FlashProtected{{u"", u"Flash Is Protected By Hardware.", u"闪存被硬件写保护。"}};
inline constexpr MessageText UnknowErrorCode{{u"", u"Unknow Error Code.", u"未知错误代码。"}};

// Operation names, in the order of the operation table.
inline constexpr MessageText OpReadConfigTable{{u"", u"Read Config Table", u"读配置表"}};
inline constexpr MessageText OpWriteConfigTable{{u"", u"Write Config Table", u"写配置表"}};
inline constexpr MessageText OpReadLatchCoil{{u"", u"Read Latch Coil", u"读保持线圈"}};
inline constexpr MessageText OpWriteLatchCoil{{u"", u"Write Latch Coil", u"写保持线圈"}};
inline constexpr MessageText OpReadLadderCode{{u"", u"Read Ladder Code", u"读梯形图代码"}};
inline constexpr MessageText OpWriteLadderCode{{u"", u"Write Ladder Code", u"写梯形图代码"}};
inline constexpr MessageText OpReadMap{{u"", u"Read Map", u"读映射表"}};
inline constexpr MessageText OpWriteMap{{u"", u"Write Map", u"写映射表"}};
inline constexpr MessageText OpRunPlc{{u"", u"Run PLC", u"运行 PLC"}};
inline constexpr MessageText OpStopPlc{{u"", u"Stop PLC", u"停止 PLC"}};
inline constexpr MessageText OpWriteFlash{{u"", u"Write Flash", u"写闪存"}};
inline constexpr MessageText OpCheckFlash{{u"", u"Check Flash", u"检查闪存"}};
inline constexpr MessageText OpLeavePlc{{u"", u"Leave PLC", u"离开 PLC"}};
inline constexpr MessageText OpClearLadderCode{{u"", u"Clear Ladder Code", u"清除梯形图代码"}};
inline constexpr MessageText OpUpdateMap{{u"", u"Update Map", u"更新映射表"}};
inline constexpr MessageText OpDeleteLadderCode{{u"", u"Delate Ladder Code", u"删除梯形图代码"}};
inline constexpr MessageText OpInsertLadderCode{{u"", u"Insert Ladder Code", u"插入梯形图代码"}};
inline constexpr MessageText OpReadReference{{u"", u"Read Reference", u"读参考"}};
inline constexpr MessageText OpWriteReference{{u"", u"Write Reference", u"写参考"}};
inline constexpr MessageText OpGetLadderCurrentPage{{u"", u"Get Ladder Current Page", u"读梯形图当前页"}};
inline constexpr MessageText OpSetLadderCurrentPage{{u"", u"Set Ladder Current Page", u"设置梯形图当前页"}};
inline constexpr MessageText OpGetTime{{u"", u"Get Time", u"读时间"}};
inline constexpr MessageText OpSetTime{{u"", u"Set Time", u"设置时间"}};

// Link modes and log in.
inline constexpr MessageText SwitchEnterCommand{
    {u"", u"Switch Mode Failed (Enter Command).", u"切换模式失败 (进入命令模式)。"}};
// One text for each direction of the command and online modes, so a failed switch names which of
// the four transitions broke.
inline constexpr MessageText SwitchExitCommand{
    {u"", u"Switch Mode Failed (Exit Command).", u"切换模式失败 (退出命令模式)。"}};
inline constexpr MessageText SwitchEnterOnline{
    {u"", u"Switch Mode Failed (Enter Online).", u"切换模式失败 (进入在线模式)。"}};
inline constexpr MessageText SwitchExitOnline{
    {u"", u"Switch Mode Failed (Exit Online).", u"切换模式失败 (退出在线模式)。"}};
inline constexpr MessageText PasswordError{{u"", u"Password Error.", u"密码错误。"}};
inline constexpr MessageText LogInPlcOk{{u"", u"Log In PLC OK.", u"登录 PLC 成功。"}};
inline constexpr MessageText LogOffPlcOk{{u"", u"Log Off PLC OK.", u"注销 PLC 成功。"}};
inline constexpr MessageText OnlineUpdatingErrors{
    {u"", u"Here Are Errors In Online Updating.", u"在线更新时出现错误。"}};

// Maintenance operations.
inline constexpr MessageText RunPlcOk{{u"", u"Run PLC OK.", u"运行 PLC 成功。"}};
// Run and Stop PLC each have an OK and a Failed text of the same form.
inline constexpr MessageText RunPlcFailed{{u"", u"Run PLC Failed.", u"运行 PLC 失败。"}};
inline constexpr MessageText StopPlcOk{{u"", u"Stop PLC OK.", u"停止 PLC 成功。"}};
inline constexpr MessageText StopPlcFailed{{u"", u"Stop PLC Failed.", u"停止 PLC 失败。"}};

// Update Map reports each of its five steps as a triple, the bare step, then OK, then Failed:
// sending the update command, waiting for the PLC, reading the system map, reading the user map,
// updating the data.
inline constexpr MessageText MapSendUpdate{
    {u"", u"Update Map : Send Update Command.", u"更新映射表 : 发送更新命令。"}};
inline constexpr MessageText MapSendUpdateOk{
    {u"", u"Update Map : Send Update Command OK.", u"更新映射表 : 发送更新命令成功。"}};
inline constexpr MessageText MapSendUpdateFailed{
    {u"", u"Update Map : Send Update Command Failed.", u"更新映射表 : 发送更新命令失败。"}};
inline constexpr MessageText MapWaitUpdate{{u"", u"Update Map : Wait PLC To Update.", u"更新映射表 : 等待 PLC 更新。"}};
inline constexpr MessageText MapWaitUpdateOk{
    {u"", u"Update Map : Wait PLC To Update OK.", u"更新映射表 : 等待 PLC 更新成功。"}};
inline constexpr MessageText MapWaitUpdateFailed{
    {u"", u"Update Map : Wait PLC To Update Failed.", u"更新映射表 : 等待 PLC 更新失败。"}};
inline constexpr MessageText MapReadSystem{{u"", u"Update Map : Read System Map.", u"更新映射表 : 读系统映射表。"}};
inline constexpr MessageText MapReadSystemOk{
    {u"", u"Update Map : Read System Map OK.", u"更新映射表 : 读系统映射表成功。"}};
inline constexpr MessageText MapReadSystemFailed{
    {u"", u"Update Map : Read System Map Failed.", u"更新映射表 : 读系统映射表失败。"}};
inline constexpr MessageText MapReadUser{{u"", u"Update Map : Read User Map.", u"更新映射表 : 读用户映射表。"}};
inline constexpr MessageText MapReadUserOk{
    {u"", u"Update Map : Read User Map OK.", u"更新映射表 : 读用户映射表成功。"}};
inline constexpr MessageText MapReadUserFailed{
    {u"", u"Update Map : Read User Map Failed.", u"更新映射表 : 读用户映射表失败。"}};
inline constexpr MessageText MapUpdateData{{u"", u"Update Map : Update Data.", u"更新映射表 : 更新数据。"}};
inline constexpr MessageText MapUpdateDataOk{{u"", u"Update Map : Update Data OK.", u"更新映射表 : 更新数据成功。"}};
inline constexpr MessageText MapUpdateDataFailed{
    {u"", u"Update Map : Update Data Failed.", u"更新映射表 : 更新数据失败。"}};

// FlashWrite names the whole operation and the three bracketed texts its send, wait and check
// stages; FlashWriteOk and FlashWriteFailed give the result.
inline constexpr MessageText FlashWrite{{u"", u"Write PLC Flash.", u"写 PLC 闪存。"}};
inline constexpr MessageText FlashWriteSend{{u"", u"Write PLC Flash (Send).", u"写 PLC 闪存 (发送)。"}};
inline constexpr MessageText FlashWriteWait{{u"", u"Write PLC Flash (Wait).", u"写 PLC 闪存 (等待)。"}};
inline constexpr MessageText FlashWriteCheck{{u"", u"Write PLC Flash (Check).", u"写 PLC 闪存 (检查)。"}};
inline constexpr MessageText FlashWriteOk{{u"", u"Write PLC Flash OK.", u"写 PLC 闪存成功。"}};
inline constexpr MessageText FlashWriteFailed{{u"", u"Write PLC Falsh Failed.", u"写 PLC 闪存失败。"}};

inline constexpr MessageText TimeWriteOk{{u"", u"Write PLC Time OK.", u"写 PLC 时间成功。"}};
inline constexpr MessageText TimeWriteFailed{{u"", u"Write PLC Time Failed.", u"写 PLC 时间失败。"}};

inline constexpr MessageText ConfigWrite{{u"", u"Write Config Table.", u"写配置表。"}};
inline constexpr MessageText ConfigWriteOk{{u"", u"Write Config Table OK.", u"写配置表成功。"}};
inline constexpr MessageText ConfigWriteFailed{{u"", u"Write Config Table Falied.", u"写配置表失败。"}};

inline constexpr MessageText PasswordWrite{{u"", u"Write Password.", u"写密码。"}};
// Besides its start, OK and Failed texts, Write Password has this one for a password of refused
// length.
inline constexpr MessageText PasswordLengthError{{u"", u"Password Length Error.", u"密码长度错误。"}};
inline constexpr MessageText PasswordWriteOk{{u"", u"Write Password OK.", u"写密码成功。"}};
inline constexpr MessageText PasswordWriteFailed{{u"", u"Write Password Failed.", u"写密码失败。"}};

}  // namespace korvex::msg
