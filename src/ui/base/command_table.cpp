/*
 * Holds the menu's command rows and the helpers the frame reads them through. A row's offset
 * becomes the current language's id, its texts give the menu label and tip, and its shortcut gives
 * a window-wide key sequence. Its rule is checked against a snapshot of the link flags: ReadLink
 * takes that snapshot and RuleAllows decides from it, while rows with the Pane rule are left to
 * whichever pane answers for them. LinkModeText turns the same snapshot into the status bar's link
 * mode.
 */
#include "ui/base/command_table.h"

#include <mutex>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/project/project_data.h"
#include "ui/base/command_ids.h"
#include "ui/base/ui_text.h"

namespace shell {
namespace {

using R = Rule;
using M = Mark;

// There is one row per command. Fixed ids (>= 30000) stand in the offset field as they are; the
// rest are offsets turned into ids per language. The key after a tab in a text belongs to the
// ladder view, while the last field, when given, is the window-wide shortcut; rows without it get
// none.
const CommandInfo kCommands[] = {
    {cmd::New, u"New", u"新建", R::Idle, M::None, u"Ctrl+N"},
    {cmd::Open, u"Open ...", u"打开 ...", R::Idle, M::None, u"Ctrl+O"},
    {cmd::Save, u"Save", u"保存", R::Free, M::None, u"Ctrl+S"},
    {cmd::SaveAs, u"Save As ...", u"另存为 ...", R::Free, M::None, u"Ctrl+Shift+S"},
    {cmd::ImportComment, u"Import Reference Comment ...", u"导入参考注释 ...", R::Free, M::None},
    {cmd::ImportStatus, u"Import Status Information ...", u"导入状态信息 ...", R::Free, M::None},
    {cmd::Exit, u"Exit", u"退出", R::Always, M::None, u"Ctrl+Q"},

    {cmd::Undo, u"Undo\tCtrl+Z", u"撤销\tCtrl+Z", R::Pane, M::None, u"Ctrl+Z"},
    {cmd::Redo, u"Redo\tCtrl+Y", u"重做\tCtrl+Y", R::Pane, M::None, u"Ctrl+Y"},
    {cmd::Cut, u"Cut\tCtrl+X", u"剪切\tCtrl+X", R::Pane, M::None, u"Ctrl+X"},
    {cmd::Copy, u"Copy\tCtrl+C", u"复制\tCtrl+C", R::Pane, M::None, u"Ctrl+C"},
    {cmd::Paste, u"Paste\tCtrl+V", u"粘贴\tCtrl+V", R::Pane, M::None, u"Ctrl+V"},
    {cmd::Delete, u"Delete\tDELETE", u"删除\tDELETE", R::Pane, M::None},
    {cmd::ToolFirst + 0, u"Select\tESC", u"选择\tESC", R::Pane, M::Check},
    {cmd::ToolFirst + 1, u"Open Contact\tA", u"常开触点\tA", R::Pane, M::Check},
    {cmd::ToolFirst + 2, u"Close Contact\tB", u"常闭触点\tB", R::Pane, M::Check},
    {cmd::ToolFirst + 3, u"Coil\tO", u"线圈\tO", R::Pane, M::Check},
    {cmd::ToolFirst + 4, u"Set Coil\tS", u"置位线圈\tS", R::Pane, M::Check},
    {cmd::ToolFirst + 5, u"Reset Coil\tR", u"复位线圈\tR", R::Pane, M::Check},
    {cmd::ToolFirst + 6, u"Up Pulse Coil\tU", u"上升沿线圈\tU", R::Pane, M::Check},
    {cmd::ToolFirst + 7, u"Down Pulse Coil\tD", u"下降沿线圈\tD", R::Pane, M::Check},
    {cmd::ToolFirst + 8, u"Function Block\tF", u"功能块\tF", R::Pane, M::Check},
    {cmd::ToolFirst + 9, u"Horizontal Line\tH", u"水平线\tH", R::Pane, M::Check},
    {cmd::ToolFirst + 10, u"Vertical Line\tV", u"垂直线\tV", R::Pane, M::Check},
    {cmd::DeleteRow, u"Delete Row", u"删除行", R::Pane, M::None},
    {cmd::InsertRow, u"Insert Row", u"插入行", R::Pane, M::None},
    {cmd::DeleteColumn, u"Delete Column", u"删除列", R::Pane, M::None},
    {cmd::InsertColumn, u"Insert Column", u"插入列", R::Pane, M::None},
    {cmd::DeleteNetwork, u"Delete Network", u"删除网络", R::Pane, M::None},
    {cmd::InsertNetwork, u"Insert Network", u"插入网络", R::Pane, M::None},
    // Find And Replace in front with the focus in its text, wherever it was.
    {cmd::Find, u"Find ...", u"查找 ...", R::Always, M::None, u"Ctrl+F"},
    {cmd::PrintLadder, u"Print Ladder", u"打印梯形图", R::Pane, M::None, u"Ctrl+P"},
    {cmd::PrintPreview, u"Print Preview ...", u"打印预览 ...", R::Pane, M::None},
    {cmd::ExportPdf, u"Export PDF ...", u"导出PDF ...", R::Pane, M::None},
    {cmd::PrintDocumentation, u"Print Documentation ...", u"打印项目文档 ...", R::Pane, M::None},
    {cmd::ExportDocumentation, u"Export Documentation PDF ...", u"导出项目文档PDF ...", R::Pane, M::None},

    {cmd::ScaleFirst + 0, u"Smallest", u"最小", R::Free, M::Radio},
    {cmd::ScaleFirst + 1, u"Smaller", u"较小", R::Free, M::Radio},
    {cmd::ScaleFirst + 2, u"Medium", u"中等", R::Free, M::Radio},
    {cmd::ScaleFirst + 3, u"Larger", u"较大", R::Free, M::Radio},
    {cmd::ScaleFirst + 4, u"Largest", u"最大", R::Free, M::Radio},
    {cmd::ShowReference, u"Show Reference", u"显示参考", R::Free, M::Check},
    {cmd::ShowComment, u"Show Comment", u"显示注释", R::Free, M::Check},
    {cmd::FormatFirst + 0, u"Dec", u"十进制", R::Free, M::Radio},
    {cmd::FormatFirst + 1, u"Hex", u"十六进制", R::Free, M::Radio},
    {cmd::FormatFirst + 2, u"Signed Dec", u"有符号十进制", R::Free, M::Radio},
    {cmd::FormatFirst + 3, u"Signed Hex", u"有符号十六进制", R::Free, M::Radio},
    {cmd::DebugMode, u"Debug Mode", u"调试模式", R::Free, M::Check},
    {cmd::ToolbarFirst + 0, u"File", u"文件", R::Always, M::Check},
    {cmd::ToolbarFirst + 1, u"Edit", u"编辑", R::Always, M::Check},
    {cmd::ToolbarFirst + 2, u"PLC", u"PLC", R::Always, M::Check},
    {cmd::ToolbarFirst + 3, u"I/O Map", u"I/O配置", R::Always, M::Check},
    {cmd::ResetLayout, u"Reset Layout", u"重置布局", R::Always, M::None},
    {cmd::ShowPaneOf(PaneId::ProjectTree), u"Project Manager", u"工程管理器", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::Config), u"PLC Configuration", u"PLC配置", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::Latch), u"Latch Coil", u"断电保持线圈", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::Ladder), u"Ladder Code", u"梯形图", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::UserMap), u"User I/O Map", u"用户I/O配置表", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::Comments), u"Reference Comment", u"参考注释", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::Status), u"Status Information", u"状态信息", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::Usage), u"Reference Useage", u"参考引用", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::Find), u"Find And Replace", u"查找和替换", R::Always, M::Check},
    {cmd::ShowPaneOf(PaneId::Output), u"Output Message", u"输出信息", R::Always, M::Check},

    {cmd::OpenFromPlc, u"Open From PLC ...", u"从PLC上载 ...", R::Idle, M::None},
    {cmd::SaveToPlc, u"Save To PLC ...", u"下载到PLC ...", R::Idle, M::None},
    {cmd::CompareWithPlc, u"Compare With PLC ...", u"与PLC比较 ...", R::Idle, M::None},
    {cmd::ScanStations, u"Scan Stations ...", u"扫描站号 ...", R::Idle, M::None},
    // On the simulated PLC's engine in this process: the link plays no part.
    {cmd::RunProgramTests, u"Run Program Tests ...", u"运行程序测试 ...", R::Free, M::None},
    {cmd::ConnectPlc, u"Connect PLC", u"连接PLC", R::Idle, M::None},
    {cmd::DisconnectPlc, u"Disconnect PLC", u"断开PLC", R::Online, M::None},
    {cmd::RunPlc, u"Run PLC", u"运行PLC", R::OnlineStopped, M::None},
    {cmd::StopPlc, u"Stop PLC", u"停止PLC", R::OnlineRunning, M::None},
    {cmd::UpdateIoMap, u"Update I/O Map", u"更新I/O配置表", R::OnlineStopped, M::None},
    {cmd::SetPlcTime, u"Set PLC Time", u"设置PLC时间", R::OnlineStopped, M::None},
    {cmd::WriteFlash, u"Write PLC Flash", u"写PLC闪存", R::OnlineStopped, M::None},
    {cmd::PcPort, u"Computer Comm Port", u"计算机通信端口", R::Idle, M::None},
    {cmd::PcAdvanced, u"Computer Advanced", u"计算机高级设置", R::Idle, M::None},

    {cmd::English, u"English (USA)", u"英文(美国)", R::Always, M::Check},
    {cmd::Chinese, u"Chinese (RPC)", u"中文(中国)", R::Always, M::Check},
    {cmd::UserGuide, u"User Guide", u"用户指南", R::Always, M::None, u"F1"},
    {cmd::About, u"About Korvex ...", u"关于 Korvex ...", R::Always, M::None},

    {cmd::AddDrop, u"Add Drop", u"添加站", R::Pane, M::None},
    {cmd::EditDrop, u"Edit Drop", u"编辑站", R::Pane, M::None},
    {cmd::DeleteDrop, u"Delete Drop", u"删除站", R::Pane, M::None},
    {cmd::AddRack, u"Add Rack", u"添加机架", R::Pane, M::None},
    {cmd::EditRack, u"Edit Rack", u"编辑机架", R::Pane, M::None},
    {cmd::DeleteRack, u"Delete Rack", u"删除机架", R::Pane, M::None},
    {cmd::DeleteSlot, u"Delete Slot", u"删除槽", R::Pane, M::None},
};

// Builds the QString from pointer and length, so the views need no terminating null.
QString FromView(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// An empty shortcut view yields an empty sequence; text such as Ctrl+Shift+S is parsed in portable
// form.
QKeySequence CommandShortcut(const CommandInfo& info)
{
    return QKeySequence(FromView(info.shortcut), QKeySequence::PortableText);
}

LinkSnapshot ReadLink()
{
    LinkSnapshot s;
    {
        // The command and online flags are read together under StateLock, so they form one pair.
        // Running and connecting are atomic loads taken after the lock is released, so they can be
        // newer than that pair.
        std::lock_guard lock(korvex::StateLock());
        s.command = korvex::Link().commandActive;
        s.online = korvex::Link().onlineActive;
    }
    s.running = korvex::Link().plcRunning.load();
    s.connecting = korvex::Link().connecting.load();
    return s;
}

bool RuleAllows(Rule rule, const LinkSnapshot& link)
{
    // For example, online with no command and the PLC running allows Always, Free, Online and
    // OnlineRunning, but not Idle or OnlineStopped.
    switch (rule) {
    case Rule::Always: return true;
    case Rule::Idle: return !link.command && !link.online;
    case Rule::Free: return !link.command;
    case Rule::Online: return link.online && !link.command;
    case Rule::OnlineStopped: return link.online && !link.command && !link.running;
    case Rule::OnlineRunning: return link.online && !link.command && link.running;
    case Rule::Pane: return false;  // no pane took it: nothing would handle it
    }
    // Reached only for a value outside the enum; such a rule enables nothing.
    return false;
}

// The span covers the whole table in its declaration order.
std::span<const CommandInfo> CommandTable() { return kCommands; }

// The id depends on the language at call time: offset 2 (Open) is 4002 in English and 5002 in
// Chinese, while Print Ladder stays 32774 in both.
int CommandIdOf(const CommandInfo& info) { return info.offset >= 30000 ? info.offset : cmd::Id(info.offset); }

// A linear search returns the first row whose current-language id matches. An id of the other
// language matches no row, because the table's offsets stop at 524, so English ids end at 4524 and
// Chinese ids start at 5001.
const CommandInfo* FindCommand(int id)
{
    for (const CommandInfo& c : kCommands)
        if (CommandIdOf(c) == id)
            return &c;
    return nullptr;
}

QString CommandText(const CommandInfo& info)
{
    // The Chinese text is used only when the interface language is Chinese; otherwise the English
    // text is used.
    return FromView(korvex::LanguageIndex() == korvex::LanguageChinese ? info.chinese : info.english);
}

QString CommandTip(const CommandInfo& info)
{
    QString t = CommandText(info);
    // Keeps the part before the first tab, or the whole text when there is none: Undo\tCtrl+Z
    // gives Undo.
    t = t.section(QLatin1Char('\t'), 0, 0);
    // Then drops a trailing " ...", so Save As ... gives Save As.
    if (t.endsWith(QStringLiteral(" ...")))
        t.chop(4);
    return t;
}

QString LinkModeText(const LinkSnapshot& link)
{
    const QString command = Lang(u"Command", u"命令");
    const QString online = Lang(u"Online", u"在线");
    // Connecting is checked first, so it shows whatever the command and online flags say. With
    // neither flag set, the result is an empty string.
    if (link.connecting)
        return Lang(u"Connecting ...", u"正在连接 ...");
    if (link.command && link.online)
        return online + QLatin1Char('|') + command;
    if (link.command)
        return command;
    if (link.online)
        return online;
    return {};
}

}  // namespace shell
