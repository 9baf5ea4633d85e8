// Writes the example project: a conveyor with start/stop and seal-in, a
// warning horn timer before the belt moves and a box counter, with comments,
// an I/O map, a latched coil and a status page. It is built the way a user
// builds a program, with the editing operations on a new project, so it is
// always a project the program itself would write.
//
// usage: korvex-make-example OUTPUT [en|zh]

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/edit/cell_edit.h"
#include "core/iomap/map_operations.h"
#include "core/ladder/function_catalogue.h"
#include "core/latch/latch_table.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"

namespace {

using namespace korvex;

// The texts of the example in both languages.
struct Texts {
    const char16_t* network[3];
    const char16_t* references[9][3];  // reference, comment, description
    const char16_t* page;
};

const Texts kEnglish = {
    {u"Conveyor motor: start and stop push buttons with seal-in",
     u"Warning horn: the belt is released 3 s after the motor starts",
     u"Box counter: a batch is complete after 100 boxes; reset clears it"},
    {{u"10001", u"Start", u"Start push button, normally open"},
     {u"10002", u"Stop", u"Stop push button, normally closed"},
     {u"10003", u"Photo eye", u"Box sensor at the end of the belt"},
     {u"10004", u"Count reset", u"Batch reset push button"},
     {u"00001", u"Motor run", u"Conveyor motor contactor"},
     {u"00002", u"Belt released", u"Warning time over"},
     {u"00003", u"Batch complete", u"Lamp; latched through power loss"},
     {u"40001", u"Horn timer", u"Elapsed warning time, 0.1 s"},
     {u"40002", u"Box count", u"Boxes counted in this batch"}},
    u"Conveyor",
};

const Texts kChinese = {
    {u"输送带电机: 启动和停止按钮, 自锁", u"警告喇叭: 电机启动 3 秒后放行输送带", u"箱子计数: 满 100 箱为一批; 复位清零"},
    {{u"10001", u"启动", u"启动按钮, 常开"},
     {u"10002", u"停止", u"停止按钮, 常闭"},
     {u"10003", u"光电开关", u"输送带末端的箱子传感器"},
     {u"10004", u"计数复位", u"批次复位按钮"},
     {u"00001", u"电机运行", u"输送带电机接触器"},
     {u"00002", u"输送带放行", u"警告时间结束"},
     {u"00003", u"批次完成", u"指示灯; 断电保持"},
     {u"40001", u"喇叭定时器", u"已过的警告时间, 0.1 秒"},
     {u"40002", u"箱子计数", u"本批已计的箱子数"}},
    // Sorts before the default "状态页 1" the file brings beside it, so the pane opens on it.
    u"传送带",
};

// Puts the cursor on one cell of a network.
void Cursor(int network, int x, int y)
{
    CellSelection& s = Project().selection;
    s = CellSelection{network, network, x, y, x, y, x + 1, y + 1};
}

void Element(int network, int x, int y, ElementKind kind, const char16_t* reference)
{
    Cursor(network, x, y);
    PlaceElement(kind, reference);
}

void Block(int network, int x, int y, const char16_t* name, std::vector<std::u16string> parameters)
{
    for (const auto& f : FunctionEntries())
        if (f.name == name) {
            Cursor(network, x, y);
            PlaceFunctionBlock(static_cast<uint32_t>(f.code), false, parameters);
            return;
        }
    throw ErrorText(u"The function catalogue has no " + std::u16string(name) + u".");
}

void Comment(int network, const char16_t* text)
{
    Project().selection = CellSelection{network, network + 1};
    EditNetworkComment(text);
}

void Build(const Texts& t)
{
    if (!NewProject())
        throw ErrorText(u"New project refused.");

    // Network 0: Start (0,0) with the seal-in 00001 below it, Stop, motor coil.
    Element(0, 0, 0, ElementKind::OpenContact, u"10001");
    Element(0, 1, 0, ElementKind::CloseContact, u"10002");
    Element(0, 2, 0, ElementKind::Coil, u"00001");
    Element(0, 0, 1, ElementKind::OpenContact, u"00001");
    Cursor(0, 0, 0);
    ToggleVerticalLine();
    Comment(0, t.network[0]);

    // Network 1: while the motor runs, a 3 s on-delay (30 x 0.1 s) releases the belt.
    Element(1, 0, 0, ElementKind::OpenContact, u"00001");
    Block(1, 1, 0, u"TON", {u"#30", u"40001", u"#1"});
    Element(1, 2, 0, ElementKind::Coil, u"00002");
    Comment(1, t.network[1]);

    // Network 2: the photo eye counts boxes while the belt is released; reset on row 1.
    Element(2, 0, 0, ElementKind::OpenContact, u"10003");
    Element(2, 1, 0, ElementKind::OpenContact, u"00002");
    Element(2, 0, 1, ElementKind::OpenContact, u"10004");
    Cursor(2, 1, 1);
    ToggleHorizontalLine();
    Block(2, 2, 0, u"CTU", {u"#100", u"40002"});
    Element(2, 3, 0, ElementKind::Coil, u"00003");
    Comment(2, t.network[2]);

    ProjectData& p = Project();
    for (const auto& r : t.references)
        p.referenceComments[r[0]] = {r[1], r[2]};

    // The rack: 16 inputs in slot 0, 16 outputs in slot 1.
    AddDrop(0, 0);
    PlaceModule(0, 0, 0, 208);
    PlaceModule(0, 0, 1, 211);

    // The batch lamp keeps its state through a power loss.
    SetLatchRange(p.latchCoilTable, u"00003", ConfiguredCoils());

    // One watch page for commissioning, in place of the empty default page.
    p.statusPages.clear();
    StatusPage& page = p.statusPages[t.page];
    const char16_t* watched[] = {u"10001", u"10002", u"10003", u"00001", u"00002", u"00003"};
    uint32_t row = 0;
    for (const char16_t* reference : watched)
        page[row++ << 16] = {reference, 0};
    page[(0u << 16) | 1] = {u"40001", 0};
    page[(1u << 16) | 1] = {u"40002", 0};
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "en") != 0 && std::strcmp(argv[2], "zh") != 0)) {
        std::fputs("usage: korvex-make-example OUTPUT [en|zh]\n", stderr);
        return 2;
    }
    const bool chinese = argc == 3 && std::strcmp(argv[2], "zh") == 0;
    SetLanguage(chinese ? LanguageChinese : LanguageEnglish);
    // Every report of the operations, and any message box, goes to stderr.
    SetUiNotifySink([](NotifyCode code, const NotifyArg& arg) {
        if (code == NotifyCode::OutputLine && arg.isText)
            std::fprintf(stderr, "%s\n", ToUtf8(arg.text).c_str());
    });
    InitialiseCore();
    try {
        Build(chinese ? kChinese : kEnglish);
    } catch (const ErrorText& e) {
        std::fprintf(stderr, "korvex-make-example: %s\n",
                     e.silent() ? "an edit was refused" : ToUtf8(e.text()).c_str());
        return 1;
    }
    return SaveProject(FromUtf8(argv[1])) ? 0 : 1;
}
