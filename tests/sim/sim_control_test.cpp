// The simulator's control lines: what they parse to, and what they do to a
// simulated PLC that scans only when told (it is never started, so no scan
// of its own runs in between).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/ladder_builder.h"
#include "plcsim/plc_simulator.h"
#include "plcsim/sim_control.h"

using namespace korvex;
using Kind = sim::ControlCommand::Kind;

// Each line either parses to nothing (blank), to a command, or to Invalid carrying an error text.
// Commands are case-sensitive, a step count runs from 1 to 1000, discrete inputs 10001 to 14096
// take only 0 or 1, and input registers from 30001 take 0 to 65535.
TEST(SimControl, LinesParseToCommandsOrSayWhatIsWrong)
{
    struct Case {
        const char* line;
        std::optional<Kind> kind;  // nullopt: no answer due
        size_t settings = 0;
        // Commands that take no count are expected to carry a scan count of 1.
        uint32_t scans = 1;
        // An empty expected error matches any error text, so valid lines check only the kind, the
        // setting count and the scan count.
        const char* error = "";
    };
    const Case cases[] = {
        {"", std::nullopt},
        {" \t\r", std::nullopt},
        {"set 10001=1", Kind::Set, 1},
        {"  set 10001=1 30002=65535\r", Kind::Set, 2},
        {"set", Kind::Invalid, 0, 1, "set needs"},
        {"set 10001=2", Kind::Invalid, 0, 1, "bad setting 10001=2"},
        {"set 40001=1", Kind::Invalid, 0, 1, "bad setting"},
        {"set 10001=1 bogus", Kind::Invalid, 0, 1, "bad setting bogus"},
        {"set 10001=1#", Kind::Invalid, 0, 1, "bad setting"},
        {"set 30001=65536", Kind::Invalid, 0, 1, "bad setting"},
        {"pause", Kind::Pause},
        {"run", Kind::Run},
        {"status", Kind::Status},
        {"run now", Kind::Invalid, 0, 1, "takes nothing"},
        {"step", Kind::Step},
        {"step 25", Kind::Step, 0, 25},
        {"step 1000", Kind::Step, 0, 1000},
        {"step 0", Kind::Invalid, 0, 1, "count of 1 to 1000"},
        {"step 1001", Kind::Invalid, 0, 1, "count"},
        {"step -1", Kind::Invalid, 0, 1, "count"},
        {"step 99999999999999999999", Kind::Invalid, 0, 1, "count"},
        {"step 2 3", Kind::Invalid, 0, 1, "count"},
        {"STEP", Kind::Invalid, 0, 1, "unknown command STEP"},
        {"force 10001=1", Kind::Invalid, 0, 1, "unknown command force"},
        {"get 10001 30001 14096", Kind::Get, 3},
        {"get", Kind::Invalid, 0, 1, "get needs REF"},
        {"get 10001=1", Kind::Invalid, 0, 1, "bad reference 10001=1"},
        {"get 40001", Kind::Invalid, 0, 1, "bad reference 40001"},
        {"get 10000", Kind::Invalid, 0, 1, "bad reference"},
        {"get 14097", Kind::Invalid, 0, 1, "bad reference"},
        {"get 34097", Kind::Invalid, 0, 1, "bad reference"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto command = sim::ParseControlLine(c.line);
        // A blank line must give no command at all, so the tester knows no answer is due.
        ASSERT_EQ(command.has_value(), c.kind.has_value());
        if (!command)
            continue;
        EXPECT_EQ(command->kind, *c.kind);
        EXPECT_EQ(command->settings.size(), c.settings);
        EXPECT_EQ(command->scans, c.scans);
        EXPECT_NE(command->error.find(c.error), std::string::npos) << command->error;
    }
    // References map to zero-based indexes: 10003 is discrete index 2, and 30002 is register index
    // 1.
    const auto both = sim::ParseControlLine("set 10003=1 30002=7");
    ASSERT_EQ(both->settings.size(), 2u);
    EXPECT_FALSE(both->settings[0].registerValue);
    EXPECT_EQ(both->settings[0].index, 2u);
    EXPECT_TRUE(both->settings[1].registerValue);
    EXPECT_EQ(both->settings[1].index, 1u);
    EXPECT_EQ(both->settings[1].value, 7);
    // A line longer than the limit is refused whole, however it starts.
    const std::string longLine = "set 10001=1" + std::string(sim::kControlLineLimit, ' ');
    EXPECT_EQ(sim::ParseControlLine(longLine)->kind, Kind::Invalid);
}

TEST(SimControl, StatusAnswersReadBackAndOtherLinesAreNotTaken)
{
    // Includes the largest uint64 scan count, to check that formatting and parsing keep all 64
    // bits.
    const sim::ScanStatus states[] = {{0, 0, false, false}, {7, 70, true, true}, {18446744073709551615u, 5, false, true}};
    for (const auto& s : states) {
        const auto back = sim::ParseScanStatus(sim::FormatScanStatus(s));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->scans, s.scans);
        EXPECT_EQ(back->simulatedMs, s.simulatedMs);
        EXPECT_EQ(back->paused, s.paused);
        EXPECT_EQ(back->plcRunning, s.plcRunning);
    }
    // The answer's form is "scan", the scan count, the simulated milliseconds, paused or running,
    // then plc-running or plc-stopped.
    EXPECT_EQ(sim::FormatScanStatus({3, 30, true, true}), "scan 3 30 paused plc-running");
    // Rejected here: other lines, too few or too many words, a negative or overflowing number, and
    // unknown state words.
    for (const char* line : {"/dev/pts/3", "error unknown command x", "scan 1 2 paused", "scan 1 2 paused plc-running x",
                             "scan -1 2 running plc-running", "scan 1 2 halted plc-running", "scan 1 2 running run",
                             "scan 1 99999999999999999999999 running plc-running", ""})
        EXPECT_FALSE(sim::ParseScanStatus(line)) << line;
}

TEST(SimControl, InputAnswersReadBackAndOtherLinesAreNotTaken)
{
    // Settings are {registerValue, index, value}; discrete index 4095 writes as 14096, and
    // register index 99 writes as 30100.
    const std::vector<sim::InputSetting> values = {{false, 0, 1}, {true, 0, 65535}, {false, 4095, 0}, {true, 99, 7}};
    const std::string line = sim::FormatInputValues(values);
    EXPECT_EQ(line, "inputs 10001=1 30001=65535 14096=0 30100=7");
    const auto back = sim::ParseInputValues(line);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ((*back)[i].registerValue, values[i].registerValue);
        EXPECT_EQ((*back)[i].index, values[i].index);
        EXPECT_EQ((*back)[i].value, values[i].value);
    }
    // A bare "inputs" is a valid empty list, not a failure.
    EXPECT_TRUE(sim::ParseInputValues("inputs")->empty());
    for (const char* bad : {"scan 1 2 paused plc-running", "inputs 10001=2", "inputs 30001=65536", "inputs 40001=1",
                            "inputs 10001", "inputs 10001=", "inputs =1", "input 10001=1", ""})
        EXPECT_FALSE(sim::ParseInputValues(bad)) << bad;
}

// Inputs set by control lines reach the program through the inputs channel
// (a forced input keeps its value), and stepped scans move the program's
// time by one scan time each, however long they take.
TEST(SimControl, SetInputsAndStepScansThroughTheSimulator)
{
    test::LoadShippedFunctions();
    sim::SimOptions options;
    // Each stepped scan advances simulated time by 20 ms, whatever the real time it takes.
    options.scanMs = 20;
    sim::PlcSimulator plc(options);
    // A timer in hundredths on 10001 into 40001, and 10002 straight to 00002.
    const auto timer =
        test::NetworkBuilder().Contact(0, 0, u"10001").Block(1, 0, 1, {u"#1000", u"40001", u"#0"}).Coil(0, u"00001").Code();
    const auto lamp = test::NetworkBuilder().Contact(0, 0, u"10002").Coil(0, u"00002").Code();
    plc.WithState([&](sim::PlcState& s) {
        s.program = test::PlcProgram({timer, lamp});
        s.UpdateProgramCounters();
        // RunState 1 puts the PLC in run, so the steps below count scans.
        s.config[cfg::RunState] = 1;
    });
    EXPECT_EQ(plc.ControlLine("status"), "scan 0 0 running plc-running");
    // set answers with the status and runs no scan: the counts stay at 0.
    EXPECT_EQ(plc.ControlLine("set 10001=1 10002=1 30001=500"), "scan 0 0 running plc-running");
    // step pauses the simulator and runs one scan: 1 scan, 20 ms.
    EXPECT_EQ(plc.ControlLine("step"), "scan 1 20 paused plc-running");
    // holdingRegisters[0] is 40001, where the timer writes, and bit 1 of coils[0] is 00002.
    const auto timerWord = [&] { return plc.WithState([](sim::PlcState& s) { return s.image.holdingRegisters[0]; }); };
    const auto coil2 = [&] { return plc.WithState([](sim::PlcState& s) { return (s.image.coils[0] >> 1) & 1; }); };
    EXPECT_EQ(timerWord(), 0);  // a timer's first scan adds nothing
    EXPECT_EQ(coil2(), 1);
    EXPECT_EQ(plc.WithState([](sim::PlcState& s) { return s.image.inputRegisters[0]; }), 500);
    // The field's present values read back, as the inputs file would have left them.
    EXPECT_EQ(plc.ControlLine("get 10001 10003 30001 30002"), "inputs 10001=1 10003=0 30001=500 30002=0");
    // Five more scans give 6 scans and 6 × 20 = 120 ms; the timer adds 5 × 20 ms = 100 ms, which
    // is 10 hundredths.
    EXPECT_EQ(plc.ControlLine("step 5"), "scan 6 120 paused plc-running");
    EXPECT_EQ(timerWord(), 10);  // 5 scans of 20 ms in hundredths
    // A forced input is the programmer's: the field does not move it.
    plc.WithState([](sim::PlcState& s) { sim::InputsChannel(s).Force({false, 1}, true); });
    // The set is accepted, but the force wins: after the next scan the coil is still 1 and get
    // reads 1.
    EXPECT_EQ(plc.ControlLine("set 10002=0"), "scan 6 120 paused plc-running");
    plc.ControlLine("step");
    EXPECT_EQ(coil2(), 1);
    EXPECT_EQ(plc.ControlLine("get 10002"), "inputs 10002=1");
    // run and pause change only the mode word; the simulator was never started, so the counts stay
    // at 7 and 140.
    EXPECT_EQ(plc.ControlLine("run"), "scan 7 140 running plc-running");
    EXPECT_EQ(plc.ControlLine("pause"), "scan 7 140 paused plc-running");
    EXPECT_EQ(plc.ControlLine("bogus"), "error unknown command bogus");
    // An empty line gets an empty answer, matching its empty parse.
    EXPECT_EQ(plc.ControlLine(""), "");
    // A PLC out of run counts no scans and no time.
    plc.WithState([](sim::PlcState& s) { s.config[cfg::RunState] = 0; });
    // With RunState 0, step 3 leaves the counts at 7 and 140 and reports plc-stopped.
    EXPECT_EQ(plc.ControlLine("step 3"), "scan 7 140 paused plc-stopped");
}
