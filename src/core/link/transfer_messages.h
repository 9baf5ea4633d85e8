/*
 * Holds the fixed texts that the upload and download workers show. Most steps get a start text, an
 * OK text and a Failed text. The Step template in worker_steps.h combines a Failed text with the
 * reason of the ErrorText it caught. The file also holds the questions asked between steps and the
 * captions of the buttons that answer them. Each entry gives one text per language of MessageText,
 * so a new entry must fill every slot in the same order as its neighbours.
 */
#pragma once
// Messages of the upload and download of whole projects.

#include "core/common/message_table.h"

namespace korvex::msg {

// Upload.
inline constexpr MessageText UpLogIn{{u"", u"Upload : Log In PLC", u"上载 : 登录 PLC"}};
// Shown once the upload has logged in; each later upload step follows the same pattern of start,
// OK and Failed.
inline constexpr MessageText UpLogInOk{{u"", u"Upload : Log In PLC OK.", u"上载 : 登录 PLC 成功。"}};
// The text passed to Step for this step; the output pane shows it followed by the reason the link
// gave.
inline constexpr MessageText UpLogInFailed{{u"", u"Upload : Log In PLC Failed.", u"上载 : 登录 PLC 失败。"}};
// When this read goes through ReadConfigBytes, an answer shorter than 128 bytes also ends in the
// Failed text below, with the package length error as its reason.
inline constexpr MessageText UpReadConfig{{u"", u"Upload : Read Config Table.", u"上载 : 读配置表。"}};
inline constexpr MessageText UpReadConfigOk{{u"", u"Upload : Read Config Table OK.", u"上载 : 读配置表成功。"}};
inline constexpr MessageText UpReadConfigFailed{
    {u"", u"Upload : Read Config Table Failed.", u"上载 : 读配置表失败。"}};
// The system map and the user map start at different blocks, kSystemMapFirstBlock and
// kUserMapFirstBlock in worker_steps.h, so each read has its own trio of texts.
inline constexpr MessageText UpReadSystemMap{{u"", u"Upload : Read System Map.", u"上载 : 读系统映射表。"}};
inline constexpr MessageText UpReadSystemMapOk{
    {u"", u"Upload : Read System Map OK.", u"上载 : 读系统映射表成功。"}};
inline constexpr MessageText UpReadSystemMapFailed{
    {u"", u"Upload : Read System Map Failed.", u"上载 : 读系统映射表失败。"}};
inline constexpr MessageText UpReadUserMap{{u"", u"Upload : Read User Map.", u"上载 : 读用户映射表。"}};
inline constexpr MessageText UpReadUserMapOk{{u"", u"Upload : Read User Map OK.", u"上载 : 读用户映射表成功。"}};
inline constexpr MessageText UpReadUserMapFailed{
    {u"", u"Upload : Read User Map Failed.", u"上载 : 读用户映射表失败。"}};
// ReadCodeWords throws the package length error or UpNoCodeInAnswer; inside a Step these become
// the reason under UpReadCodeFailed.
inline constexpr MessageText UpReadCode{{u"", u"Upload : Read Ladder Code.", u"上载 : 读梯形图代码。"}};
inline constexpr MessageText UpReadCodeOk{{u"", u"Upload : Read Ladder Code OK.", u"上载 : 读梯形图代码成功。"}};
inline constexpr MessageText UpReadCodeFailed{
    {u"", u"Upload : Read Ladder Code Failed.", u"上载 : 读梯形图代码失败。"}};
// Latch blocks are read as ReadLatchBlocks numbers them, from block 0.
inline constexpr MessageText UpReadLatch{{u"", u"Upload : Read Latch Coil.", u"上载 : 读保持线圈。"}};
inline constexpr MessageText UpReadLatchOk{{u"", u"Upload : Read Latch Coil OK.", u"上载 : 读保持线圈成功。"}};
inline constexpr MessageText UpReadLatchFailed{
    {u"", u"Upload : Read Latch Coil Failed.", u"上载 : 读保持线圈失败。"}};
// Log off has its own Failed text, so a failure here is not reported as a failure to read.
inline constexpr MessageText UpLogOff{{u"", u"Upload : Log Off PLC.", u"上载 : 注销 PLC。"}};
inline constexpr MessageText UpLogOffOk{{u"", u"Upload : Log Off PLC OK.", u"上载 : 注销 PLC 成功。"}};
inline constexpr MessageText UpLogOffFailed{{u"", u"Upload : Log Off PLC Failed.", u"上载 : 注销 PLC 失败。"}};
// The upload's last trio of step texts.
inline constexpr MessageText UpUpdateData{{u"", u"Upload : Update Data.", u"上载 : 更新数据。"}};
inline constexpr MessageText UpUpdateDataOk{{u"", u"Upload : Update Data OK.", u"上载 : 更新数据成功。"}};
inline constexpr MessageText UpUpdateDataFailed{
    {u"", u"Upload : Update Data Failed.", u"上载 : 更新数据失败。"}};
// The answers of "Keep Online?" after an upload or a download.
inline constexpr MessageText KeepOnlineStay{{u"", u"Stay Online", u"保持在线"}};
// This pair of captions answers both UpKeepOnline and DownKeepOnline, which is why it carries no
// Up or Down prefix.
inline constexpr MessageText KeepOnlineLeave{{u"", u"Disconnect", u"断开连接"}};
// Captions of the UpAddNetwork question: add a network or keep the uploaded program empty.
inline constexpr MessageText UpAddNetworkAdd{{u"", u"Add Network", u"添加网络"}};
inline constexpr MessageText UpAddNetworkLeave{{u"", u"Leave Empty", u"保持为空"}};
// Asked only after an upload that succeeded, as its text says.
inline constexpr MessageText UpKeepOnline{{u"", u"Upload OK, Keep Online?", u"上载成功, 保持在线吗?"}};
// The question for an uploaded program with no ladder code at all.
inline constexpr MessageText UpAddNetwork{
    {u"", u"Empty Ladder Code, Add New Network?", u"梯形图代码为空, 添加新网络吗?"}};
// An answer without a single code word while words are still due: reading
// on would ask for the same nothing forever.
inline constexpr MessageText UpNoCodeInAnswer{
    {u"", u"Parse Package Failed (No Ladder Code In Package).", u"解析数据包失败 (数据包中没有梯形图代码)。"}};

// Download.
inline constexpr MessageText DownLogIn{{u"", u"Download : Log In PLC", u"下载 : 登录 PLC"}};
// The download's trios carry the "Download :" prefix, so their lines in the output pane stay apart
// from the upload's lines.
inline constexpr MessageText DownLogInOk{{u"", u"Download : Log In PLC OK.", u"下载 : 登录 PLC 成功。"}};
inline constexpr MessageText DownLogInFailed{{u"", u"Download : Log In PLC Failed.", u"下载 : 登录 PLC 失败。"}};
// The table read here is the one TakeDownloadWords reads from and PutDownloadWords later writes
// into.
inline constexpr MessageText DownReadConfig{{u"", u"Download : Read Config Table.", u"下载 : 读配置表。"}};
inline constexpr MessageText DownReadConfigOk{
    {u"", u"Download : Read Config Table OK.", u"下载 : 读配置表成功。"}};
inline constexpr MessageText DownReadConfigFailed{
    {u"", u"Download : Read Config Table Failed.", u"下载 : 读配置表失败。"}};
// Captions of DownPlcRunning: stop the PLC and go on, or give up the download.
inline constexpr MessageText DownPlcRunningStop{{u"", u"Stop PLC and download", u"停止 PLC 并下载"}};
inline constexpr MessageText DownPlcRunningCancel{{u"", u"Cancel", u"取消"}};
// The question asked when the PLC is found running.
inline constexpr MessageText DownPlcRunning{
    {u"", u"PLC Is Running. Stop It Or Cancel Download.", u"PLC 正在运行。停止它或者取消下载。"}};
// With "Download User I/O Map" off, a PLC whose user map differs from the
// project's: the output pane lists the differences under this line, then the
// question decides which map both keep.
inline constexpr MessageText DownMapDiffers{{u"", u"Download : The PLC's User I/O Map Differs From The Project's.",
                                             u"下载 : PLC 的用户I/O配置表与项目的不同。"}};
// Captions of DownAskMapWorded. DownAskMap uses the same three choices, in the same order, as Yes,
// No and Cancel.
inline constexpr MessageText DownAskMapWrite{{u"", u"Write Project's Map", u"写入工程的配置表"}};
inline constexpr MessageText DownAskMapTake{{u"", u"Take PLC's Map", u"采用 PLC 的配置表"}};
inline constexpr MessageText DownAskMapCancel{{u"", u"Cancel Download", u"取消下载"}};
// The question as the window asks it: its buttons say what they do.
inline constexpr MessageText DownAskMapWorded{
    {u"",
     u"The PLC's User I/O Map Differs From The Project's.\r\n"
     u"Write The Project's Map To The PLC, Or Take The PLC's Map Into The Project?",
     u"PLC 的用户I/O配置表与项目的不同。\r\n把项目的配置表写入 PLC, 还是把 PLC 的配置表读入项目?"}};
// The same where the answers are only Yes, No and Cancel (korvex-cli).
inline constexpr MessageText DownAskMap{
    {u"",
     u"The PLC's User I/O Map Differs From The Project's.\r\nYes : Write The Project's Map To The PLC.\r\n"
     u"No : Take The PLC's Map Into The Project.\r\nCancel : Cancel Download.",
     u"PLC 的用户I/O配置表与项目的不同。\r\n是 : 把项目的配置表写入 PLC。\r\n否 : 把 PLC 的配置表读入项目。\r\n"
     u"取消 : 取消下载。"}};
// A download the person cancelled at a question, before anything was written.
inline constexpr MessageText DownCancelled{
    {u"", u"Download Cancelled: nothing was changed.", u"下载已取消: 未做任何更改。"}};
// The trio for the Stop PLC step.
inline constexpr MessageText DownStop{{u"", u"Download : Stop PLC.", u"下载 : 停止 PLC。"}};
inline constexpr MessageText DownStopOk{{u"", u"Download : Stop PLC OK.", u"下载 : 停止 PLC 成功。"}};
inline constexpr MessageText DownStopFailed{{u"", u"Download : Stop PLC Failed.", u"下载 : 停止 PLC 失败。"}};
// The PLC's own table with the project's written words laid over it by PutDownloadWords.
inline constexpr MessageText DownWriteConfig{{u"", u"Download : Write Config Table.", u"下载 : 写配置表。"}};
inline constexpr MessageText DownWriteConfigOk{
    {u"", u"Download : Write Config Table OK.", u"下载 : 写配置表成功。"}};
inline constexpr MessageText DownWriteConfigFailed{
    {u"", u"Download : Write Config Table Failed.", u"下载 : 写配置表失败。"}};
// The trio for the Clear Ladder Code step.
inline constexpr MessageText DownClearCode{{u"", u"Download : Clear Ladder Code.", u"下载 : 清除梯形图代码。"}};
inline constexpr MessageText DownClearCodeOk{
    {u"", u"Download : Clear Ladder Code OK.", u"下载 : 清除梯形图代码成功。"}};
inline constexpr MessageText DownClearCodeFailed{
    {u"", u"Download : Clear Ladder Code Failed.", u"下载 : 清除梯形图代码失败。"}};
// The blocks written are those LadderCodeBlocks cuts from the code after CodeForPlc has shifted
// it.
inline constexpr MessageText DownWriteCode{{u"", u"Download : Write Ladder Code.", u"下载 : 写梯形图代码。"}};
inline constexpr MessageText DownWriteCodeOk{
    {u"", u"Download : Write Ladder Code OK.", u"下载 : 写梯形图代码成功。"}};
inline constexpr MessageText DownWriteCodeFailed{
    {u"", u"Download : Write Ladder Code Failed.", u"下载 : 写梯形图代码失败。"}};
// The number of blocks follows LatchBlockCount, and each block's bytes come from LatchBlockBytes.
inline constexpr MessageText DownWriteLatch{{u"", u"Download : Write Latch Coil.", u"下载 : 写保持线圈。"}};
inline constexpr MessageText DownWriteLatchOk{
    {u"", u"Download : Write Latch Coil OK.", u"下载 : 写保持线圈成功。"}};
inline constexpr MessageText DownWriteLatchFailed{
    {u"", u"Download : Write Latch Coil Failed.", u"下载 : 写保持线圈失败。"}};
// The map write announces itself as the system map and ends as the user map.
inline constexpr MessageText DownWriteMap{{u"", u"Download : Write System Map.", u"下载 : 写系统映射表。"}};
inline constexpr MessageText DownWriteMapOk{{u"", u"Download : Write User Map OK.", u"下载 : 写用户映射表成功。"}};
inline constexpr MessageText DownWriteMapFailed{
    {u"", u"Download : Write User Map Failed.", u"下载 : 写用户映射表失败。"}};
// The download, too, has a pair of map reads with their own texts.
inline constexpr MessageText DownReadSystemMap{{u"", u"Download : Read System Map.", u"下载 : 读系统映射表。"}};
inline constexpr MessageText DownReadSystemMapOk{
    {u"", u"Download : Read System Map OK.", u"下载 : 读系统映射表成功。"}};
inline constexpr MessageText DownReadSystemMapFailed{
    {u"", u"Download : Read System Map Failed.", u"下载 : 读系统映射表失败。"}};
// The trio for reading the user map during a download.
inline constexpr MessageText DownReadUserMap{{u"", u"Download : Read User Map.", u"下载 : 读用户映射表。"}};
inline constexpr MessageText DownReadUserMapOk{
    {u"", u"Download : Read User Map OK.", u"下载 : 读用户映射表成功。"}};
inline constexpr MessageText DownReadUserMapFailed{
    {u"", u"Download : Read User Map Failed.", u"下载 : 读用户映射表失败。"}};
// Captions of DownAskFlash: write to flash now, or leave it.
inline constexpr MessageText DownAskFlashWrite{{u"", u"Write Flash", u"写闪存"}};
inline constexpr MessageText DownAskFlashSkip{{u"", u"Not Now", u"暂不写入"}};
// The flash question.
inline constexpr MessageText DownAskFlash{
    {u"", u"Write The Program To Flash Now?", u"现在把程序写入闪存吗?"}};
// The flash step fails with its own start text.
inline constexpr MessageText DownFlash{{u"", u"Download : Write Flash.", u"下载 : 写闪存。"}};
// There is no Failed text for flash; its Step takes DownFlash as the failure text.
inline constexpr MessageText DownFlashOk{{u"", u"Download : Write Flash OK.", u"下载 : 写闪存成功。"}};
// Captions of DownAskRun: start the PLC, or leave it stopped.
inline constexpr MessageText DownAskRunRun{{u"", u"Run PLC", u"运行 PLC"}};
inline constexpr MessageText DownAskRunLeave{{u"", u"Leave Stopped", u"保持停止"}};
// The run question.
inline constexpr MessageText DownAskRun{{u"", u"PLC Is Stopped, Run PLC?", u"PLC 已停止, 运行 PLC 吗?"}};
// The trio for the Run PLC step.
inline constexpr MessageText DownRun{{u"", u"Download : Run PLC.", u"下载 : 运行 PLC。"}};
inline constexpr MessageText DownRunOk{{u"", u"Download : Run PLC OK.", u"下载 : 运行 PLC 成功。"}};
inline constexpr MessageText DownRunFailed{{u"", u"Download : Run PLC Failed.", u"下载 : 运行 PLC 失败。"}};
// The trio for the download's Log Off PLC step.
inline constexpr MessageText DownLogOff{{u"", u"Download : Log Off PLC.", u"下载 : 注销 PLC。"}};
inline constexpr MessageText DownLogOffOk{{u"", u"Download : Log Off PLC OK.", u"下载 : 注销 PLC 成功。"}};
inline constexpr MessageText DownLogOffFailed{
    {u"", u"Download : Log Off PLC Failed.", u"下载 : 注销 PLC 失败。"}};
// The trio for the download's Update Data step.
inline constexpr MessageText DownUpdateData{{u"", u"Download : Update Data.", u"下载 : 更新数据。"}};
inline constexpr MessageText DownUpdateDataOk{{u"", u"Download : Update Data OK.", u"下载 : 更新数据成功。"}};
inline constexpr MessageText DownUpdateDataFailed{
    {u"", u"Download : Update Data Failed.", u"下载 : 更新数据失败。"}};
// Answered with KeepOnlineStay or KeepOnlineLeave, the same captions as after an upload.
inline constexpr MessageText DownKeepOnline{{u"", u"Download OK, Keep Online?", u"下载成功, 保持在线吗?"}};

}  // namespace korvex::msg
