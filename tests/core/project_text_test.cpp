// The project text form: export and import give back the very file, for
// generated projects and the examples; damaged texts name their line; the
// text reads as the tables it stands for.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "core/common/error_text.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/files/project_text.h"
#include "core/project/project_parameters.h"
#include "ladder_fixtures.h"
#include "project_generator.h"

using namespace korvex;

namespace {

// Each test starts with the interface language set to English and the catalogue loaded, because
// the tests compare messages as English text.
class ProjectTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(LanguageEnglish);
        test::LoadShippedCatalogue();
    }
};

// The file is read in binary mode, so line ends reach the round trip unchanged. A missing file
// comes back as an empty vector, not as an error.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Export, import, serialise: the bytes must come back unchanged, and the
// text of the imported tables must be the same text.
void ExpectRoundTrip(const std::vector<uint8_t>& file)
{
    // The text is built from the tables decoded from the bytes, so the round trip covers both the
    // file decoder and the text form.
    const std::string text = ProjectToText(test::TablesOfFile(file));
    ProjectTables back;
    try {
        back = ProjectFromText(text);
    } catch (const ErrorText& e) {
        // FAIL() leaves only this helper. The callers check HasFatalFailure or carry on. The whole
        // text is printed so the line the importer rejected can be found.
        FAIL() << ToUtf8(e.text()) << "\n" << text;
    }
    // Matching the original bytes shows the text lost nothing the file holds.
    EXPECT_EQ(SerialiseProject(back), file) << text;
    // Export after import must give the same text, so the text form is stable as well as lossless.
    EXPECT_EQ(ProjectToText(back), text);
}

TEST_F(ProjectTextTest, GeneratedProjectsComeBackByteForByte)
{
    // Each seed gives the generator the same project on every run, and SCOPED_TRACE names the
    // seed, so a failure can be reproduced from its seed alone.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        test::ProjectGenerator g(seed);
        ExpectRoundTrip(g.FileOf(g.Make()));
        // Stops at the first failing seed, so the log holds one project's text rather than up to
        // 300 of them.
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
}

TEST_F(ProjectTextTest, ExamplesAndANewProjectComeBackByteForByte)
{
    const auto examples = std::filesystem::path(KORVEX_SOURCE_DIR) / "examples";
    for (const char* name : {"conveyor.fpp", "conveyor_zh.fpp"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = ReadFile(examples / name);
        // A missing or truncated example would be read as an empty or short vector. Asserting a
        // size first stops that case before it reaches the round trip.
        ASSERT_GT(file.size(), 256u);
        ExpectRoundTrip(file);
    }
    // A new project has no file of its own, so its bytes come from serialising fresh tables.
    ProjectTables fresh;
    NewProjectTables(fresh);
    ExpectRoundTrip(SerialiseProject(fresh));
}

TEST_F(ProjectTextTest, TextShowsTheTablesReadably)
{
    ProjectTables t;
    NewProjectTables(t);
    FillEmptyMap(t.userMap);
    FillEmptyMap(t.systemMap);
    Network n;
    // The expected texts show the numbering: reference 0 prints as 10001, 2048 as 00001, 2049 as
    // 00002 and 2050 as 00003.
    test::PutBit(n, 0, 0, ElementKind::OpenContact, 0);     // discrete input 10001
    test::PutBit(n, 1, 0, ElementKind::CloseContact, 2048);  // coil 00001
    // The vertical link on cell 0,0 is printed as the trailing "V" in "0,0 A 10001 V".
    n.cell(0, 0).vlink = 1;
    test::PutBit(n, 0, 1, ElementKind::OpenContact, 2049);
    // The parameters print as "#30", "40001" and "-" for kNoValueCode. The final argument 5 prints
    // as "@5".
    test::PutBlock(n, 2, 0, 1, {ParameterToCode(ReferenceKind::DecimalConstant, 30, {}),
                                ParameterToCode(ReferenceKind::HoldingRegister, 1, {}), kNoValueCode}, 5);
    // kCoilColumn prints as column 10 in "10,0 O 00003", which is where the text form puts coils.
    test::PutBit(n, kCoilColumn, 0, ElementKind::Coil, 2050);
    NormaliseNetwork(n);
    t.ladderCode = n.code;
    // The two appended words are read back as a second, empty network, as the expected "network
    // 1\n\n" shows.
    t.ladderCode.insert(t.ladderCode.end(), {0xF000, 0xA000});
    // The quote, carriage return and line feed must come out escaped, so each comment stays on one
    // line of the text.
    t.networkComments[0] = u"Motor \"M1\"\r\nline two";
    t.referenceComments[u"00001"] = {u"Run", u"电机"};
    // 0x00FF sets coils 00001 to 00008, which print as one range. In word 1, 0x0004 is bit 2,
    // which is coil 16 + 3 = 00019 and prints alone.
    t.latchCoilTable[0] = 0x00FF;
    t.latchCoilTable[1] = 0x0004;
    // Columns not set here keep what FillEmptyMap put there, and they print as "-". Discrete input
    // 17 prints as "di 10017".
    t.userMap[DropIndex(0)] = 1;
    t.userMap[SlotIndex(0, 0, 1, slot::Module)] = 208;
    t.userMap[SlotIndex(0, 0, 1, slot::DiscreteInput)] = 17;
    // The key's high half and low half print as the two numbers of "item 2 1".
    t.statusPages[u"Status Page 1"][(2u << 16) | 1] = {u"40001", 3};

    // Each fragment is searched for on its own, so only the order within a fragment is checked.
    // "config 9 Password0 " is matched only up to its name.
    const std::string text = ProjectToText(t);
    for (const char* expected : {
             "format korvex-project 1\n",
             "config 34 Coils 9984\n",
             "config 9 Password0 ",
             "latch 00001-00008\nlatch 00019\n",
             "map user\n  drop 0 racks 1\n  slot 0.0.1 module 208 di 10017 do - ai - ao -\n",
             "network 0\n  comment \"Motor \\\"M1\\\"\\r\\nline two\"\n  0,0 A 10001 V\n  1,0 B 00001\n"
             "  2,0 F TON @5 #30 40001 -\n  10,0 O 00003\n  0,1 A 00002\n",
             "network 1\n\n",
             "comment \"00001\" \"Run\" \"电机\"\n",
             "page \"Status Page 1\"\n  item 2 1 \"40001\" 3\n",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
}

TEST_F(ProjectTextTest, WordsThatDoNotDecodeAreKeptAsCode)
{
    ProjectTables t;
    NewProjectTables(t);
    // 0x1234 does not decode and prints after "code" in network 0. A001 decodes as a contact. The
    // last network's words print as "code F000 EEEE".
    t.ladderCode = {0x1234, 0xF000, 0xA001, 0x0000, 0xF000, 0xEEEE};
    const std::string text = ProjectToText(t);
    EXPECT_NE(text.find("network 0\n  code 1234\n"), std::string::npos) << text;
    EXPECT_NE(text.find("network 1\n  0,0 A 10001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("network 2\n  code F000 EEEE\n"), std::string::npos) << text;
    // Undecodable words must survive import exactly, so no network is lost when its code is
    // unreadable.
    EXPECT_EQ(ProjectFromText(text).ladderCode, t.ladderCode);
}

// A valid text with one line replaced: the line number and what was expected.
// The reference counts of a new project, which cells and parameters are checked against.
#define COUNTS "config 29 InputRegisters 512\nconfig 30 HoldingRegisters 9999\nconfig 31 DiscreteInputs 2048\n" \
               "config 34 Coils 9984\n"

// One broken text: a name for the trace, the whole text, the 1-based line the error must name, and
// a fragment of what the message says was expected.
struct Damage {
    const char* name;
    const char* text;
    size_t line;
    const char* expected;
};

TEST_F(ProjectTextTest, DamagedTextsNameTheirLineAndWhatWasExpected)
{
    const Damage cases[] = {
        {"no format line", "config 0 TotalLadderMemory 1\n", 1, "\"format korvex-project 1\""},
        {"empty text", "", 1, "\"format korvex-project 1\""},
        {"unknown keyword", "format korvex-project 1\nconfg 0 X 1\n", 2, "header, config"},
        {"config name", "format korvex-project 1\n\nconfig 34 Coil 9984\n", 3, "the name Coils"},
        {"config value", "format korvex-project 1\nconfig 34 Coils 70000\n", 2, "a number from 0 to 65535"},
        {"open quote", "format korvex-project 1\ncomment \"00001 \"a\" \"b\"\n", 2, "a quoted text"},
        {"bad escape", "format korvex-project 1\ncomment \"0\\q\" \"a\" \"b\"\n", 2, "a quoted text"},
        {"network number", "format korvex-project 1\nnetwork 1\n", 2, "network 0"},
        {"cell position", "format korvex-project 1\n" COUNTS "network 0\n  11,0 A 10001\n", 7, "a cell position"},
        {"coil column", "format korvex-project 1\n" COUNTS "network 0\n  3,0 O 00001\n", 7, "coils in column 10"},
        {"contact column", "format korvex-project 1\n" COUNTS "network 0\n  10,0 A 00001\n", 7, "coils in column 10"},
        {"letter", "format korvex-project 1\n" COUNTS "network 0\n  0,0 Q 00001\n", 7, "an element letter"},
        {"coil on input", "format korvex-project 1\n" COUNTS "network 0\n  10,0 O 10001\n", 7, "a coil or discrete input"},
        {"cell twice", "format korvex-project 1\n" COUNTS "network 0\n  0,0 A 10001\n  0,0 H\n", 8, "each cell once"},
        {"function", "format korvex-project 1\n" COUNTS "network 0\n  0,0 F NOPE 1\n", 7, "a function block"},
        {"parameters", "format korvex-project 1\n" COUNTS "network 0\n  0,0 F TON #3 40001\n", 7, "parameters: 3"},
        {"parameter", "format korvex-project 1\n" COUNTS "network 0\n  0,0 F TON #3 40001 Z9\n", 7, "a parameter"},
        {"block too low", "format korvex-project 1\n" COUNTS "network 0\n  0,5 F TON #3 40001 -\n", 7, "fits its rows"},
        {"cell under block", "format korvex-project 1\n" COUNTS "network 0\n  0,0 F TON #3 40001 -\n  0,1 A 10001\n", 8,
         "fits its rows"},
        {"code word", "format korvex-project 1\n" COUNTS "network 0\n  code F000 A0\n", 7, "code words"},
        {"line outside", "format korvex-project 1\n  0,0 A 10001\n", 2, "header, config"},
        {"map place", "format korvex-project 1\nmap user\n  slot 0.4.0 module 1 di - do - ai - ao -\n", 3,
         "drop.rack.slot"},
        {"map value kind", "format korvex-project 1\nmap user\n  slot 0.0.0 module 1 di 00001 do - ai - ao -\n", 3,
         "of the column's kind"},
        {"latch range", "format korvex-project 1\nlatch 00016-00001\n", 2, "a coil or a coil range"},
        {"page item", "format korvex-project 1\npage \"P\"\n  item 0 0 40001 0\n", 3, "a quoted text"},
        {"trailing word", "format korvex-project 1\npulse 4 5\n", 2, "the end of the line"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        try {
            ProjectFromText(d.text);
            ADD_FAILURE() << "accepted";
        } catch (const ErrorText& e) {
            const std::string message = ToUtf8(e.text());
            // rfind with position 0 is a starts-with test: the message must begin "Line N:
            // expected ".
            EXPECT_EQ(message.rfind("Line " + std::to_string(d.line) + ": expected ", 0), 0u) << message;
            EXPECT_NE(message.find(d.expected), std::string::npos) << message;
        }
    }
}

#undef COUNTS

TEST_F(ProjectTextTest, OversizedTextsAndLinesAreRefused)
{
    struct Case {
        const char* name;
        // Each text is built only when its case runs, so the 64 MiB text and the 1 MiB line are
        // never in memory at the same time.
        std::function<std::string()> text;  // made when its turn comes: they are large
        std::string message;
    };
    const std::string head = "format korvex-project 1\n";
    // The expected messages spell the limits out in bytes, so they must change with
    // kProjectTextLineLimit and kProjectTextLimit. A text over the whole limit is refused with no
    // line number.
    const std::vector<Case> cases = {
        {"a line past the limit",
         [&] { return head + "comment \"00001\" \"" + std::string(kProjectTextLineLimit, 'x') + "\" \"\"\n"; },
         "Line 2: expected a line of at most 1048576 bytes"},
        {"a text past the limit", [&] { return head + std::string(kProjectTextLimit, '\n'); },
         "The Text Is Larger Than 67108864 Bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ProjectFromText(c.text());
            ADD_FAILURE() << "accepted";
        } catch (const ErrorText& e) {
            EXPECT_EQ(ToUtf8(e.text()), c.message);
        }
    }
    // Up to the limits the text is read.
    const std::string longLine = "pulse 4" + std::string(kProjectTextLineLimit - 7, ' ');
    // "pulse 4" sets bit 4 of the first word, so the expected value is 1 << 4 = 16.
    EXPECT_EQ(ProjectFromText(head + longLine + "\n").pulseTable[0], 1u << 4);
}

TEST_F(ProjectTextTest, LatchRangesSetExactlyTheirCoils)
{
    struct Case {
        const char* lines;
        std::vector<std::pair<size_t, uint16_t>> words;  // the words that are not 0
    };
    const size_t lastWord = kLatchCoilWords - 1;
    // The last coil number is prefixed with "0" to match how coils are written, as in 00016.
    const std::string last = "0" + std::to_string(kLatchCoilWords * 16);
    // In 00005-00020, coils 5 to 16 set bits 4 to 15 of word 0 (0xFFF0) and coils 17 to 20 set
    // bits 0 to 3 of word 1 (0x000F). A second range inside the first adds nothing.
    const std::vector<Case> cases = {
        {"latch 00001\n", {{0, 0x0001}}},
        {"latch 00001-00016\n", {{0, 0xFFFF}}},
        {"latch 00005-00020\n", {{0, 0xFFF0}, {1, 0x000F}}},
        {"latch 00016-00017\n", {{0, 0x8000}, {1, 0x0001}}},
        {"latch 00003-00050\nlatch 00004-00006\n", {{0, 0xFFFC}, {1, 0xFFFF}, {2, 0xFFFF}, {3, 0x0003}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const ProjectTables t = ProjectFromText(std::string("format korvex-project 1\n") + c.lines);
        std::vector<std::pair<size_t, uint16_t>> set;
        // Only words that are not 0 are collected, so any stray bit outside the expected words
        // fails the comparison.
        for (size_t i = 0; i < t.latchCoilTable.size(); ++i)
            if (t.latchCoilTable[i])
                set.emplace_back(i, t.latchCoilTable[i]);
        EXPECT_EQ(set, c.words);
    }
    // The full range must fill every word. The single last coil must set only bit 15 of the last
    // word.
    const ProjectTables all = ProjectFromText("format korvex-project 1\nlatch 00001-" + last + "\n");
    for (uint16_t w : all.latchCoilTable)
        EXPECT_EQ(w, 0xFFFF);
    const ProjectTables top = ProjectFromText("format korvex-project 1\nlatch " + last + "\n");
    EXPECT_EQ(top.latchCoilTable[lastWord], 0x8000);
}

TEST_F(ProjectTextTest, ChineseInterfaceNamesTheLineInChinese)
{
    SetLanguage(LanguageChinese);
    try {
        ProjectFromText("format korvex-project 1\nnetwork 3\n");
        ADD_FAILURE() << "accepted";
    } catch (const ErrorText& e) {
        // The whole message is localised, including the word "网络", while the keyword in the text
        // itself stays English.
        EXPECT_EQ(e.text(), u"第 2 行: 应为 网络 0");
    }
    // The language is global, so it is set back here. An EXPECT failure does not skip this line.
    SetLanguage(LanguageEnglish);
}

// Texts changed at random: each either fails naming a line, or reads into
// tables whose own text reads back to the same file.
TEST_F(ProjectTextTest, ChangedTextsFailWithALineOrReadBackTheSame)
{
    size_t failed = 0, accepted = 0;
    for (uint32_t seed = 1; seed <= 500; ++seed) {
        SCOPED_TRACE(seed);
        test::ProjectGenerator g(seed);
        std::string text = ProjectToText(test::TablesOfFile(g.FileOf(g.Make())));
        static const std::string kPieces[] = {" ", "\n", "\"", "\\", ";", "0", "9", "A", "F", "V", ",", "-",
                                              "$", "@", "#", "=", "\n  ", "network 0\n", "\xE4\xB8"};
        // Chance(80) gives one edit in most seeds and three otherwise. Each edit replaces one
        // character or inserts a piece before position "at".
        for (int k = g.Chance(80) ? 1 : 3; k > 0; --k) {
            // The text is never empty because it starts with the format line, so Below always gets
            // a positive bound.
            const size_t at = static_cast<size_t>(g.Below(static_cast<int>(text.size())));
            const std::string& piece = kPieces[static_cast<size_t>(g.Below(std::size(kPieces)))];
            if (g.Chance(50))
                text.replace(at, 1, piece);
            else
                text.insert(at, piece);
        }
        ProjectTables t;
        try {
            t = ProjectFromText(text);
        } catch (const ErrorText& e) {
            // Every refusal must begin "Line ", so no damaged text can fail without naming a line.
            EXPECT_EQ(ToUtf8(e.text()).rfind("Line ", 0), 0u) << ToUtf8(e.text());
            ++failed;
            continue;
        }
        ++accepted;
        std::vector<uint8_t> image;
        try {
            // Accepted tables must then serialise. Their text is read back and the file images
            // compared, not the texts.
            image = SerialiseProject(t);
        } catch (const ErrorText&) {
            continue;  // text the file cannot hold (a lone byte of a character): the save refuses it
        }
        try {
            // This is the same check as ExpectRoundTrip, but on tables that came from damaged text
            // rather than from a file.
            EXPECT_EQ(SerialiseProject(ProjectFromText(ProjectToText(t))), image);
        } catch (const ErrorText& e) {
            ADD_FAILURE() << ToUtf8(e.text()) << "\n" << ProjectToText(t);
        }
    }
    // Both counts must pass 10, so the edits really test both refusal and acceptance.
    EXPECT_GT(failed, 10u);
    EXPECT_GT(accepted, 10u);
}

TEST_F(ProjectTextTest, AHandWrittenNetworkGetsItsWiresBodiesAndCode)
{
    // What a reviewer might type: no coil wires, no block bodies, no code words.
    const std::string text = "format korvex-project 1\n"
                             "config 30 HoldingRegisters 9999\n"
                             "config 31 DiscreteInputs 2048\n"
                             "config 34 Coils 9984\n"
                             "network 0\n"
                             "  0,0 A 10001\n"
                             "  1,0 F CTU #100 40002  ; counts boxes\n"
                             "  10,0 O 00003\n";
    const ProjectTables t = ProjectFromText(text);
    // Line ends and a byte order mark from another editor change nothing.
    std::string crlf = "\xEF\xBB\xBF";
    // A UTF-8 byte order mark and CRLF line ends are added to the same text. The ladder code must
    // come out identical.
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ProjectFromText(crlf).ladderCode, t.ladderCode);
    Network n;
    n.code = t.ladderCode;
    // Decoding the code the import produced shows what it filled in. The block's body is placed
    // under it, and coil wire fills columns 2 to 9 up to the coil. CTU takes two parameters here,
    // while TON is refused with two.
    DecodeNetwork(n);
    EXPECT_EQ(n.cell(0, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(n.cell(1, 0).kind, ElementKind::FunctionBlock);
    EXPECT_EQ(n.cell(1, 1).kind, ElementKind::FunctionBody1);
    for (int x = 2; x < kCoilColumn; ++x)
        EXPECT_EQ(n.cell(x, 0).kind, ElementKind::CoilWire) << x;
    // 2048 is coil 00001, so 00003 is stored as 2048 + 2.
    EXPECT_EQ(n.cell(kCoilColumn, 0).ref, 2048u + 2);
}

}  // namespace
