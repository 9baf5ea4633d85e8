// Program tests: the reader of test files (every step kind, every refusal
// with its line) and the runner on small programs built with the editor's
// own translation, in simulated time.

#include <gtest/gtest.h>

#include <chrono>

#include "core/common/text_conv.h"
#include "core/plcconfig/config_table.h"
#include "link/ladder_builder.h"
#include "plcsim/program_test_file.h"
#include "plcsim/program_test_run.h"
#include "plcsim/project_power_on.h"

using namespace korvex;
using test::NetworkBuilder;
using Kind = sim::TestStep::Kind;

namespace {

// Concatenates the networks' code words in the given order into a fresh project's ladder code. It
// puts latch0 into the first latch word and returns the state the simulator has at power-on.
sim::PlcState PowerOn(const std::vector<std::vector<uint16_t>>& networks, uint16_t latch0 = 0)
{
    ProjectTables project;
    project.configTable = NewConfigTable();
    for (const auto& n : networks)
        project.ladderCode.insert(project.ladderCode.end(), n.begin(), n.end());
    project.latchCoilTable[0] = latch0;
    return sim::PowerOnState(project);
}

// Reads the text and runs every test in it, with no name filter.
std::vector<sim::TestOutcome> RunText(const sim::PlcState& plc, const char* text)
{
    return sim::RunProgramTests(plc, sim::ReadProgramTests(text));
}

class ProgramTests : public ::testing::Test {
protected:
    // Each runner test loads the shipped functions before building and running its program.
    void SetUp() override { test::LoadShippedFunctions(); }
};

}  // namespace

TEST(ProgramTestFile, EveryStepKindReads)
{
    const auto file = sim::ReadProgramTests("# head\n"
                                            "scantime 5ms\n"
                                            "test \"all # of them\"   # a comment\n"
                                            "  set 10001=1\n"
                                            "  set 30002:Hex = 1F  # hex\n"
                                            "  force 00003=0\n"
                                            "  force 10004\n"
                                            "  release 10004\n"
                                            "  pulse 10003 100\n"
                                            "  pulse 10003\n"
                                            "  scan\n"
                                            "  scan 7\n"
                                            "  wait 2.9s\n"
                                            "  wait 250ms\n"
                                            "  wait 1.5min\n"
                                            "  expect 40002>=100\n"
                                            "  expect 40003:LongDec != 70000\n"
                                            "  expect 00001 = ON\n"
                                            "  restart\n"
                                            "  scantime 1s\n"
                                            "test \"second\"\n");
    ASSERT_EQ(file.tests.size(), 2u);
    const auto& t = file.tests[0];
    // A "#" inside the quotes is part of the name. A "#" after the closing quote starts a comment.
    EXPECT_EQ(t.name, u"all # of them");
    EXPECT_EQ(t.line, 3);
    // The scantime line before the first test sets the file's scan time, so this test gets 5 ms.
    EXPECT_EQ(t.scanMs, 5u);
    const std::vector<Kind> kinds = {Kind::Set,  Kind::Set,  Kind::Force, Kind::Force,  Kind::Release,
                                     Kind::Pulse, Kind::Pulse, Kind::Scan, Kind::Scan,   Kind::Wait,
                                     Kind::Wait, Kind::Wait, Kind::Expect, Kind::Expect, Kind::Expect,
                                     Kind::Restart, Kind::ScanTime};
    ASSERT_EQ(t.steps.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(t.steps[i].kind, kinds[i]) << i;
        EXPECT_EQ(t.steps[i].line, static_cast<int>(i) + 4) << i;
    }
    EXPECT_EQ(t.steps[1].ref.kind, ReferenceKind::InputRegister);
    EXPECT_EQ(t.steps[1].ref.number, 2u);
    // In Hex format, "1F" is read as 0x1F.
    EXPECT_EQ(t.steps[1].words, std::vector<uint16_t>{0x1F});
    EXPECT_EQ(t.steps[2].words, std::vector<uint16_t>{0});
    // A force without a value keeps the reference at its present value, so no words are stored.
    EXPECT_TRUE(t.steps[3].words.empty());  // forced at its present value
    EXPECT_EQ(t.steps[5].count, 100u);
    // A pulse or a scan without a count counts 1.
    EXPECT_EQ(t.steps[6].count, 1u);
    EXPECT_EQ(t.steps[7].count, 1u);
    // Waits are stored in milliseconds: 2.9 s gives 2900, 250 ms gives 250, and 1.5 min gives
    // 90000.
    EXPECT_EQ(t.steps[9].count, 2900u);
    EXPECT_EQ(t.steps[10].count, 250u);
    EXPECT_EQ(t.steps[11].count, 90000u);
    EXPECT_EQ(t.steps[12].comparison, sim::Comparison::GreaterEqual);
    EXPECT_EQ(t.steps[13].comparison, sim::Comparison::NotEqual);
    // LongDec takes two words, so one expectation compares two registers.
    EXPECT_EQ(t.steps[13].words.size(), 2u);
    // ON reads as the value 1.
    EXPECT_EQ(t.steps[14].words, std::vector<uint16_t>{1});
    EXPECT_EQ(t.steps[16].count, 1000u);
    // The test's own "scantime 1s" (1000 ms at step 16) applies only inside that test. The next
    // test starts at the file's 5 ms again.
    EXPECT_EQ(file.tests[1].scanMs, 5u);  // a scan time inside a test stays in it
}

TEST(ProgramTestFile, AStepThatCannotBeReadNamesItsLine)
{
    struct Case {
        const char* text;
        int line;
        const char16_t* reason;
    };
    const Case cases[] = {
        {"set 10001=1\n", 1, u"a step before the first test"},
        {"test \"a\"\n  jump 3\n", 2, u"unknown step: jump"},
        {"test a\n", 1, u"a test needs a name in double quotes"},
        {"test \"a\"\n\n  set 20001=1\n", 3, u"not a reference"},
        {"test \"a\"\n  set 00001=1\n", 2, u"set takes a discrete input"},
        {"test \"a\"\n  force 40001=1\n", 2, u"force and release take a coil"},
        {"test \"a\"\n  pulse 30001 3\n", 2, u"pulse takes a discrete input"},
        {"test \"a\"\n  pulse 10001 0\n", 2, u"not a count"},
        {"test \"a\"\n  scan many\n", 2, u"not a count"},
        {"test \"a\"\n  set 10001=2\n", 2, u"not a value of the reference and its format: 2"},
        {"test \"a\"\n  set 30001=70000\n", 2, u"not a value"},
        {"test \"a\"\n  expect 40001:Hex=XYZ\n", 2, u"not a value"},
        {"test \"a\"\n  wait 3\n", 2, u"not a time"},
        {"test \"a\"\n  wait 0.0001s\n", 2, u"not a time"},
        {"test \"a\"\n  expect 00001\n", 2, u"an expectation needs REF"},
        {"test \"a\"\n  expect 00001=\n", 2, u"an expectation needs REF"},
        {"test \"a\"\n  scan 2 3\n", 2, u"more than the step takes: 3"},
        {"test \"a\"\n  expect 40001:Nonsense=1\n", 2, u"not a reference"},
        {"scantime 0ms\n", 1, u"not a scan time"},
        {"test \"a\"\n  set 10001=1\xff\n", 0, u"not UTF-8"},
    };
    for (const Case& c : cases) {
        try {
            sim::ReadProgramTests(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const sim::TestFileError& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_NE(e.text.find(c.reason), std::u16string::npos) << c.text << " gave " << e.what();
        }
    }
}

// A whole file runs at most kMaxFileScans simulated scans, all its tests
// together; the file is refused at the step that crosses the bound. A wait
// counts the whole scans of the scan time in force at its line.
TEST(ProgramTestFile, AFileRunsAtMostTenMillionScans)
{
    // The default scan time is 10 ms. A pulse counts two scans per edge, and a wait counts at
    // least one scan. For example, 4,000,000 scans plus 1,000,000 pulses times 2 plus 40000 s at
    // 10 ms (4,000,000 scans) makes exactly 10,000,000, so the next scan is refused. Likewise 100
    // ms times 10,000,000 scans is 1,000,000 s.
    ASSERT_EQ(sim::kMaxFileScans, 10'000'000u);
    struct Case {
        const char* name;
        const char* text;
        int refusedLine;  // 0: read
    };
    const Case cases[] = {
        {"exactly the bound in one step", "test \"a\"\n  scan 10000000\n", 0},
        {"one over in one step", "test \"a\"\n  scan 10000001\n", 2},
        {"a step within its own bound but past the file's", "test \"a\"\n  scan 100000000\n", 2},
        {"the bound across steps and tests",
         "test \"a\"\n  scan 4000000\n  pulse 10001 1000000\ntest \"b\"\n  wait 40000s\n", 0},
        {"one scan more across steps and tests",
         "test \"a\"\n  scan 4000000\n  pulse 10001 1000000\ntest \"b\"\n  wait 40000s\n  expect 00001=0\n"
         "  scan\n",
         7},
        {"a pulse counts two scans an edge", "test \"a\"\n  scan 9999999\n  pulse 10001\n", 3},
        {"scans of no more than the bound, then a wait of one scan",
         "test \"a\"\n  scan 9999999\n  wait 10ms\n  wait 1ms\n", 4},
        {"a wait at the file's scan time", "scantime 1ms\ntest \"a\"\n  wait 10000s\n  wait 1ms\n", 4},
        {"a wait at a longer scan time in the test",
         "test \"a\"\n  scantime 100ms\n  wait 1000000s\n  scantime 10ms\n  wait 1ms\n", 5},
        {"the next test starts at the file's scan time again",
         "test \"a\"\n  scantime 1s\n  wait 1000000s\ntest \"b\"\n  wait 90000s\n  wait 10ms\n", 6},
        {"three long scans, the way it ran for minutes",
         "test \"a\"\n  scan 3000000\ntest \"b\"\n  scan 3000000\ntest \"c\"\n  scan 3000000\n  scan 1000000\n"
         "  scan 1\n",
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            sim::ReadProgramTests(c.text);
            EXPECT_EQ(c.refusedLine, 0) << "read";
        } catch (const sim::TestFileError& e) {
            EXPECT_EQ(e.line, c.refusedLine) << e.what();
            EXPECT_NE(e.text.find(u"more than 10,000,000 scans"), std::u16string::npos) << e.what();
        }
    }
}

TEST_F(ProgramTests, ARunStopsAtItsDeadline)
{
    const auto plc = PowerOn({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});
    const auto file = sim::ReadProgramTests("test \"quick\"\n  scan\n"
                                            "test \"long\"\n  set 10001=1\n  scan 2\n  wait 1000s\n  expect 00001=1\n"
                                            "test \"never run\"\n  scan\n");
    // Without a deadline, and with one far away, everything runs.
    const auto far = std::chrono::steady_clock::now() + std::chrono::hours(1);
    // Both run the whole file. The second test makes 2 scans plus 1000 s at 10 ms, 100000 scans,
    // for 100002 in all.
    for (const sim::RunDeadline deadline : {sim::RunDeadline(), sim::RunDeadline(far)}) {
        const auto out = sim::RunProgramTests(plc, file, {}, deadline);
        ASSERT_EQ(out.size(), 3u);
        for (const auto& o : out)
            EXPECT_TRUE(o.passed && !o.timedOut) << ToUtf8(sim::FailureLine(o, u"t"));
        EXPECT_EQ(out[1].scans, 100002u);
    }
    // A deadline that has passed stops the first test with a step at its
    // first step, and the run there.
    const auto out = sim::RunProgramTests(plc, file, {}, std::chrono::steady_clock::now());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].passed);
    EXPECT_TRUE(out[0].timedOut);
    EXPECT_EQ(out[0].failedLine, 2);
    EXPECT_EQ(out[0].scans, 0u);
    EXPECT_EQ(sim::FailureLine(out[0], u"x.test"),
              u"x.test:2: stopped: the run took longer than the time it was given (simulated time 0.000 s, scan 0)");
    // One that passes in a long step stops it between two slices of scans
    // (a step longer than any file may ask for, which would take minutes).
    sim::ProgramTest endless = file.tests[0];
    endless.steps[0].count = sim::kMaxScanCount;
    const auto cut =
        sim::RunProgramTest(plc, endless, std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    EXPECT_TRUE(cut.timedOut);
    EXPECT_EQ(cut.failedLine, 2);
    EXPECT_LT(cut.scans, sim::kMaxScanCount);
    EXPECT_EQ(cut.scans % 1000, 0u);
}

TEST_F(ProgramTests, AFailingExpectationSaysWhereWhatAndWhen)
{
    const auto plc = PowerOn({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});
    const auto out = RunText(plc, "test \"passes\"\n  set 10001=1\n  scan\n  expect 00001=1\n"
                              "test \"fails\"\n  set 10001=1\n  scan 3\n  expect 00001=0\n  expect 00001=1\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].passed);
    EXPECT_FALSE(out[1].passed);
    EXPECT_EQ(sim::TapLine(out[0], 1), u"ok 1 - passes");
    EXPECT_EQ(sim::TapLine(out[1], 2), u"not ok 2 - fails");
    EXPECT_EQ(sim::FailureLine(out[1], u"x.test"),
              u"x.test:8: expected 00001=0, actual 1 (simulated time 0.030 s, scan 3)");
    // The steps after the failing one did not run.
    EXPECT_EQ(out[1].scans, 3u);
}

// A name is a TAP description: "#" would start a directive (TODO, SKIP) that
// makes a failure expected, "\" would escape the next character.
TEST(ProgramTestReports, TapLinesEscapeTheName)
{
    struct Case {
        const char16_t* name;
        bool passed;
        const char16_t* line;
    };
    // '#' becomes "\#" and '\' becomes "\\". An already escaped "\#" therefore becomes "\\\#". The
    // passed flag only changes "ok" to "not ok", and non-ASCII text is kept as it is.
    const Case cases[] = {
        {u"horn off # TODO ask", false, u"not ok 1 - horn off \\# TODO ask"},
        {u"belt # SKIP", false, u"not ok 1 - belt \\# SKIP"},
        {u"horn off # TODO ask", true, u"ok 1 - horn off \\# TODO ask"},
        {u"#todo", false, u"not ok 1 - \\#todo"},
        {u"C:\\plant\\line", false, u"not ok 1 - C:\\\\plant\\\\line"},
        {u"already \\# escaped", false, u"not ok 1 - already \\\\\\# escaped"},
        {u"##", true, u"ok 1 - \\#\\#"},
        {u"motor starts", true, u"ok 1 - motor starts"},
        {u"电机 # 启动", false, u"not ok 1 - 电机 \\# 启动"},
    };
    for (const Case& c : cases) {
        sim::TestOutcome o;
        o.name = c.name;
        o.passed = c.passed;
        EXPECT_EQ(sim::TapLine(o, 1), c.line) << ToUtf8(c.name);
    }
    // The JUnit report keeps the name as written.
    sim::TestOutcome o;
    o.name = u"horn off # TODO ask \\ now";
    o.passed = false;
    o.failedLine = 3;
    // In the JUnit XML the name appears unescaped: both '#' and '\' stay as written.
    const std::string xml = sim::JUnitXml({{u"t.test", {o}}});
    EXPECT_NE(xml.find("<testcase name=\"horn off # TODO ask \\ now\""), std::string::npos) << xml;
}

TEST_F(ProgramTests, TimersFollowSimulatedTime)
{
    // TON of 3600 x 1 s: an hour of simulated time, in a moment of real time.
    const auto plc = PowerOn({NetworkBuilder()
                                  .Contact(0, 0, u"10001")
                                  .Block(1, 0, 1, {u"#3600", u"40001", u"#2"})
                                  .Coil(0, u"00001")
                                  .Code()});
    const auto out = RunText(plc, "test \"hour\"\n  set 10001=1\n  wait 59.99min\n  expect 00001=0\n"
                              "  expect 40001=3599\n  wait 20s\n  expect 00001=1\n  expect 40001=3600\n"
                              "test \"slow scans\"\n  scantime 500ms\n  set 10001=1\n  scan 3\n  expect 40001=1\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].passed) << ToUtf8(sim::FailureLine(out[0], u"t"));
    // 59.99 min is 3,599,400 ms, plus 20 s, gives 3,619,400 ms. At 59.99 min the register shows
    // 3599 whole seconds and the coil is still off. After the extra 20 s it shows 3600 and the
    // coil is on.
    EXPECT_EQ(out[0].elapsedMs, 3619400u);
    EXPECT_TRUE(out[1].passed) << ToUtf8(sim::FailureLine(out[1], u"t"));
}

TEST_F(ProgramTests, CountersCountPulsesAndForcedBitsHold)
{
    // The first network feeds 10001 and 10002 into a block with #100 and register 40002, driving
    // coil 00003. The second network copies 10004 to 00004.
    const auto plc = PowerOn({NetworkBuilder()
                                  .Contact(0, 0, u"10001")
                                  .Line(1, 0)
                                  .Contact(0, 1, u"10002")
                                  .Line(1, 1)
                                  .Block(2, 0, 8, {u"#100", u"40002"})
                                  .Coil(0, u"00003")
                                  .Code(),
                              NetworkBuilder().Contact(0, 0, u"10004").Coil(0, u"00004").Code()});
    // 99 pulses leave 40002 at 99 with 00003 off, and the 100th turns it on. Forcing 10001 to 0
    // keeps pulses from counting until it is released. A forced coil holds against its input.
    // "force 10004" alone holds the input at 1, so a later set to 0 has no effect.
    const auto out = RunText(plc, "test \"pulses\"\n  pulse 10001 99\n  expect 40002=99\n  expect 00003=0\n"
                              "  pulse 10001\n  expect 40002=100\n  expect 00003=1\n  expect 40002>99\n"
                              "test \"forced input\"\n  force 10001=0\n  pulse 10001 5\n  expect 40002=0\n"
                              "  release 10001\n  pulse 10001 5\n  expect 40002=5\n"
                              "test \"forced coil\"\n  set 10004=1\n  force 00004=0\n  scan\n  expect 00004=0\n"
                              "  release 00004\n  scan\n  expect 00004=1\n"
                              "test \"forced at its value\"\n  set 10004=1\n  force 10004\n  set 10004=0\n  scan\n"
                              "  expect 00004=1\n");
    ASSERT_EQ(out.size(), 4u);
    for (const auto& o : out)
        EXPECT_TRUE(o.passed) << ToUtf8(o.name) << ": " << ToUtf8(sim::FailureLine(o, u"t"));
    // 100 pulses at two scans each give 200 scans.
    EXPECT_EQ(out[0].scans, 200u);  // an edge is a scan ON and a scan OFF
}

TEST_F(ProgramTests, LatchedCoilsKeepTheirStateThroughARestart)
{
    // 00001 and 00002 set by 10001; only 00002 is latched.
    const auto plc = PowerOn({NetworkBuilder()
                                  .Contact(0, 0, u"10001")
                                  .Coil(0, u"00001", ElementKind::SetCoil)
                                  .Contact(0, 1, u"10001")
                                  .Coil(1, u"00002", ElementKind::SetCoil)
                                  .Code()},
                             0x0002);
    // The latch word passed to PowerOn reaches the power-on state unchanged. After the restart,
    // 00002 keeps its 1 and 00001 is back at 0.
    EXPECT_EQ(plc.latch[0], 0x0002);
    const auto out = RunText(plc, "test \"power-on\"\n  scan\n  expect 00001=0\n  expect 00002=0\n"
                              "test \"restart\"\n  set 10001=1\n  scan\n  set 10001=0\n  restart\n  scan\n"
                              "  expect 00001=0\n  expect 00002=1\n");
    ASSERT_EQ(out.size(), 2u);
    for (const auto& o : out)
        EXPECT_TRUE(o.passed) << ToUtf8(o.name) << ": " << ToUtf8(sim::FailureLine(o, u"t"));
}

TEST_F(ProgramTests, ReferencesBeyondTheConfigurationAndTheFilter)
{
    const auto plc = PowerOn({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});
    const uint32_t coils = plc.config[cfg::Coils];
    const std::string beyond = "test \"a\"\n  scan\ntest \"b\"\n  expect 0" + std::to_string(coils + 1) + "=0\n";
    try {
        RunText(plc, beyond.c_str());
        ADD_FAILURE() << "a coil beyond the configured count ran";
    } catch (const sim::TestFileError& e) {
        EXPECT_EQ(e.line, 4);
    }
    // Only tests whose names contain "motor" run, in file order: two of the three.
    const auto only = sim::RunProgramTests(plc, sim::ReadProgramTests("test \"motor a\"\ntest \"belt\"\ntest \"motor b\"\n"),
                                           u"motor");
    ASSERT_EQ(only.size(), 2u);
    EXPECT_EQ(only[1].name, u"motor b");
}

TEST_F(ProgramTests, RegistersAreSetAndComparedInTheirFormats)
{
    const auto plc = PowerOn({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});
    // LongDec 70000 takes 30001 and 30002, and it is greater than 0x1116F in LongHex. SignedDec -5
    // is stored as 0xFFFB, which is 65531 when read unsigned, so it is both below 0 as signed and
    // above 65530 as unsigned.
    const auto out = RunText(plc, "test \"formats\"\n"
                                  "  set 30001:LongDec=70000\n"
                                  "  set 30003:SignedDec=-5\n"
                                  "  scan\n"
                                  "  expect 30001:LongDec=70000\n"
                                  "  expect 30001:LongHex>1116F\n"
                                  "  expect 30003:SignedDec<0\n"
                                  "  expect 30003>65530\n"
                                  "  expect 30003:SignedHex=FFFB\n"
                                  "test \"shown in its format\"\n"
                                  "  set 30002=31\n"
                                  "  expect 30002:Hex!=1F\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].passed) << ToUtf8(sim::FailureLine(out[0], u"t"));
    EXPECT_FALSE(out[1].passed);
    EXPECT_EQ(out[1].expected, u"30002:Hex!=1F");
    // 31 is 0x1F, so the != expectation fails. The expected text is kept as written, while the
    // actual value is shown in the reference's Hex format as four digits.
    EXPECT_EQ(out[1].actual, u"001F");
}
