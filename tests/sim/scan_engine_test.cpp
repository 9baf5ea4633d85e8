// The simulated PLC's scan: small programs built with the editor's own
// translation, scanned step by step with given inputs and elapsed times.

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/link/highlight.h"
#include "link/ladder_builder.h"
#include "plcsim/plc_state.h"
#include "plcsim/scan_engine.h"
#include "plcsim/sim_inputs.h"
#include "plcsim/sim_program.h"

using namespace korvex;
using test::NetworkBuilder;

namespace {

// Reference numbers from their text, for the data image.
uint32_t Index(const char16_t* ref)
{
    std::u16string s(ref);
    return static_cast<uint32_t>(std::stoul(std::string(s.begin() + 1, s.end()))) - 1;
}

// Bundles one simulated PLC state with the engine that scans it, so each case and test starts from
// a fresh state and nothing carries over between them.
class Plc {
public:
    // The state starts from a copy of the default configuration table with RunState set to 1, so
    // the first Scan already solves the program; tests that need a stopped PLC clear RunState
    // themselves.
    Plc()
    {
        const ConfigTable t = NewConfigTable();
        std::copy(t.begin(), t.end(), s.config.begin());
        s.config[cfg::RunState] = 1;
    }
    // The program is assigned first and the counters are refreshed afterwards, so they are derived
    // from the words just loaded.
    void Load(const std::vector<std::vector<uint16_t>>& networks)
    {
        s.program = test::PlcProgram(networks);
        s.UpdateProgramCounters();
    }
    // Builds a one-entry setting with registerValue false and value 0 or 1, and applies it through
    // the same ApplyInputSettings path the inputs file uses, so input forces are honoured here
    // too.
    void Input(const char16_t* ref, bool on)
    {
        sim::ApplyInputSettings(s, {{false, Index(ref), static_cast<uint16_t>(on)}});
    }
    // Coils are packed sixteen to a word: bit i % 16 of word i / 16. For example, u"00017" gives i
    // = 16, which is word 1, bit 0.
    bool Coil(const char16_t* ref) const
    {
        const uint32_t i = Index(ref);
        return (s.image.coils[i / 16] >> (i % 16)) & 1;
    }
    // Returns a reference, so the same call both presets a register before a scan and reads it
    // afterwards.
    uint16_t& Holding(const char16_t* ref) { return s.image.holdingRegisters[Index(ref)]; }
    // Each scan defaults to 10 ms of elapsed time. In the timer cases below, that is one count in
    // the hundredths timer.
    void Scan(uint32_t ms = 10) { engine.Scan(s, ms); }

    sim::PlcState s;
    sim::ScanEngine engine;
};

using Programs = std::vector<std::vector<uint16_t>>;

// The field order fixes the brace layout used by every case: inputs, expected coils, expected
// registers, elapsed time, then registers to preset. Inputs stay as set across later steps, so a
// step lists only the inputs that change.
struct Step {
    std::vector<std::pair<const char16_t*, bool>> inputs = {};
    std::vector<std::pair<const char16_t*, bool>> coils = {};            // expected after the scan
    std::vector<std::pair<const char16_t*, uint16_t>> registers = {};    // expected after the scan
    uint32_t elapsedMs = 10;
    std::vector<std::pair<const char16_t*, uint16_t>> setRegisters = {};  // before the scan
};

// The program is a function, so it is built inside the test loop after SetUp has run. The optional
// setup runs after Load and before the first step.
struct Case {
    const char* name;
    std::function<std::vector<std::vector<uint16_t>>()> program;
    std::vector<Step> steps;
    std::function<void(sim::PlcState&)> setup = {};
};

class ScanEngineTest : public ::testing::Test {
protected:
    // The shipped function definitions are loaded before every test in this fixture.
    void SetUp() override { test::LoadShippedFunctions(); }
};

}  // namespace

TEST_F(ScanEngineTest, ProgramsGiveTheirWrittenResults)
{
    // Each case is solved step by step. A step's inputs and preset registers are applied, the scan
    // runs, and then the listed coils and registers are compared.
    const Case cases[] = {
        {"series contacts",
         [] { return Programs{NetworkBuilder().Contact(0, 0, u"10001").Contact(1, 0, u"10002").Coil(0, u"00001").Code()}; },
         {{{{u"10001", false}, {u"10002", false}}, {{u"00001", false}}},
          {{{u"10001", true}}, {{u"00001", false}}},
          {{{u"10002", true}}, {{u"00001", true}}},
          {{{u"10001", false}}, {{u"00001", false}}}}},
        {"parallel contacts joined by a vertical link",
         [] {
             // Contacts at column 0, rows 0 and 1, are joined by the link at (0, 0), so either
             // input alone powers the coil, as the second step shows with only 10002 on.
             return Programs{
                 NetworkBuilder().Contact(0, 0, u"10001").Contact(0, 1, u"10002").Link(0, 0).Coil(0, u"00001").Code()};
         },
         {{{{u"10001", true}}, {{u"00001", true}}},
          {{{u"10001", false}, {u"10002", true}}, {{u"00001", true}}},
          {{{u"10002", false}}, {{u"00001", false}}}}},
        {"a link joins outputs both ways: the lower row powers the upper coil and the upper the lower",
         [] {
             // With only 10002 on, both coils turn on. This shows the link carries row 1's power
             // up to row 0's coil as well as down.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Contact(0, 1, u"10002")
                                    .Link(0, 0)
                                    .Coil(0, u"00001")
                                    .Coil(1, u"00002")
                                    .Code()};
         },
         {{{{u"10002", true}}, {{u"00001", true}, {u"00002", true}}},
          {{{u"10002", false}}, {{u"00001", false}, {u"00002", false}}}}},
        {"close contact",
         [] { return Programs{NetworkBuilder().Contact(0, 0, u"10001", true).Coil(0, u"00001").Code()}; },
         {{{}, {{u"00001", true}}}, {{{u"10001", true}}, {{u"00001", false}}}}},
        {"a coil read by a later network in the same scan",
         [] {
             // Networks are solved in order within one scan. So 00001, written by the first
             // network, is read by the second in the same scan, and 00002 follows 10001 without a
             // scan of delay.
             return Programs{NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code(),
                                NetworkBuilder().Contact(0, 0, u"00001").Coil(0, u"00002").Code()};
         },
         {{{{u"10001", true}}, {{u"00002", true}}}, {{{u"10001", false}}, {{u"00002", false}}}}},
        {"set and reset coils",
         [] {
             // In step 2, 00005 stays set after 10001 drops. In step 4, 10001 is still on from
             // step 3, so once 10002 is released the set coil turns 00005 on again.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Coil(0, u"00005", ElementKind::SetCoil)
                                    .Contact(0, 1, u"10002")
                                    .Coil(1, u"00005", ElementKind::ResetCoil)
                                    .Code()};
         },
         {{{{u"10001", true}}, {{u"00005", true}}},
          {{{u"10001", false}}, {{u"00005", true}}},
          {{{u"10001", true}, {u"10002", true}}, {{u"00005", false}}},  // the reset is solved later
          {{{u"10002", false}}, {{u"00005", true}}}}},
        {"up and down pulse coils",
         [] {
             // Each pulse coil is on for exactly one scan. The up pulse fires in the scan where
             // 10001 rises, and the down pulse in the scan where it falls; in the following quiet
             // scans both are off again.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Coil(0, u"00001", ElementKind::UpPulseCoil)
                                    .Contact(0, 1, u"10001")
                                    .Coil(1, u"00002", ElementKind::DownPulseCoil)
                                    .Code()};
         },
         {{{}, {{u"00001", false}, {u"00002", false}}},
          {{{u"10001", true}}, {{u"00001", true}, {u"00002", false}}},
          {{}, {{u"00001", false}, {u"00002", false}}},
          {{{u"10001", false}}, {{u"00001", false}, {u"00002", true}}},
          {{}, {{u"00001", false}, {u"00002", false}}}}},
        {"on-delay timer in hundredths",
         [] {
             // Traced: 0 on the first enabled scan, then 1 after 10 ms. The next scan of 15 ms
             // gives 2 with 5 ms carried, and the scan of 5 ms reaches the preset of 3. Row 0's
             // coil then turns on and row 1's turns off. A 100 ms scan stays capped at 3, and
             // dropping the input clears the register and both coils.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Block(1, 0, 1, {u"#3", u"40001", u"#0"})
                                    .Coil(0, u"00001")
                                    .Coil(1, u"00002")
                                    .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}, {u"00002", true}}, {{u"40001", 0}}},  // starting adds nothing
          {{}, {{u"00001", false}}, {{u"40001", 1}}},
          {{}, {{u"00001", false}}, {{u"40001", 2}}, 15},
          {{}, {{u"00001", true}, {u"00002", false}}, {{u"40001", 3}}, 5},  // 15 + 5 - 10: the rest counts
          {{}, {{u"00001", true}}, {{u"40001", 3}}, 100},
          {{{u"10001", false}}, {{u"00001", false}, {u"00002", false}}, {{u"40001", 0}}}}},
        {"off-delay timer",
         [] {
             // The coil follows the input on at once and stays on after it drops. The first scan
             // with the input off adds nothing, and each later 100 ms scan adds one count. At 2,
             // the preset, the coil goes off and the count holds.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Block(1, 0, 2, {u"#2", u"40001", u"#1"})
                                    .Coil(0, u"00001")
                                    .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", true}}, {{u"40001", 0}}},
          {{{u"10001", false}}, {{u"00001", true}}, {{u"40001", 0}}, 100},
          {{}, {{u"00001", true}}, {{u"40001", 1}}, 100},
          {{}, {{u"00001", false}}, {{u"40001", 2}}, 100},
          {{}, {{u"00001", false}}, {{u"40001", 2}}, 100}}},
        {"retentive timer keeps its time until reset",
         [] {
             // Row 0 (10001) enables and row 1 (10002) resets. Each 1000 ms scan adds one count.
             // Dropping the enable holds 1, and re-enabling adds nothing in its first scan. The
             // next scan reaches the preset of 2, and the reset then clears 40001 and the coil
             // even with 10001 still on.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Contact(0, 1, u"10002")
                                    .Block(1, 0, 3, {u"#2", u"40001", u"#2"})
                                    .Coil(0, u"00001")
                                    .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}}, {{u"40001", 0}}, 1000},
          {{}, {{u"00001", false}}, {{u"40001", 1}}, 1000},
          {{{u"10001", false}}, {{u"00001", false}}, {{u"40001", 1}}, 1000},
          {{{u"10001", true}}, {{u"00001", false}}, {{u"40001", 1}}, 1000},
          {{}, {{u"00001", true}}, {{u"40001", 2}}, 1000},
          {{{u"10002", true}}, {{u"00001", false}}, {{u"40001", 0}}, 1000}}},
        {"up counter with reset",
         [] {
             // Only rising edges of 10001 count: the held input in step 2 and the drop in step 3
             // leave 1. The second edge reaches the preset of 2 and turns the coil on, and 10002
             // on row 1 clears the count to 0.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Contact(0, 1, u"10002")
                                    .Block(1, 0, 8, {u"#2", u"40002"})
                                    .Coil(0, u"00001")
                                    .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}}, {{u"40002", 1}}},
          {{}, {{u"00001", false}}, {{u"40002", 1}}},
          {{{u"10001", false}}, {{u"00001", false}}, {{u"40002", 1}}},
          {{{u"10001", true}}, {{u"00001", true}}, {{u"40002", 2}}},
          {{{u"10001", false}, {u"10002", true}}, {{u"00001", false}}, {{u"40002", 0}}}}},
        {"down counter loads its preset",
         [] {
             // 10002 on row 1 loads the preset 1 into 40002. A rising edge on 10001 then counts it
             // down to 0, which turns the coil on. Later edges leave it at 0.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Contact(0, 1, u"10002")
                                    .Block(1, 0, 9, {u"#1", u"40002"})
                                    .Coil(0, u"00001")
                                    .Code()};
         },
         {{{{u"10002", true}}, {{u"00001", false}}, {{u"40002", 1}}},
          {{{u"10002", false}, {u"10001", true}}, {{u"00001", true}}, {{u"40002", 0}}},
          {{{u"10001", false}}, {{u"00001", true}}, {{u"40002", 0}}},
          {{{u"10001", true}}, {{u"00001", true}}, {{u"40002", 0}}}}},  // not below 0
        {"greater-than compare",
         [] {
             // With 40001 at 5 against #5, only row 1's output is on. At 6, only row 0's output is
             // on.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Block(1, 0, 34, {u"40001", u"#5"})
                                    .Coil(0, u"00001")
                                    .Coil(1, u"00002")
                                    .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}, {u"00002", true}}, {}, 10, {{u"40001", 5}}},
          {{}, {{u"00001", true}, {u"00002", false}}, {}, 10, {{u"40001", 6}}},
          {{{u"10001", false}}, {{u"00001", false}, {u"00002", false}}}}},  // not enabled: all OFF
        {"move a constant and a word of coils",
         [] {
             // Until the first enabled scan, 40003 and 00017 stay 0. #5 written as a word of coils
             // from 00017 is binary 101, so 00017 and 00019 turn on and 00018 stays off.
             return Programs{NetworkBuilder().Contact(0, 0, u"10001").Block(1, 0, 24, {u"#1234", u"40003"}).Code(),
                                NetworkBuilder().Contact(0, 0, u"10001").Block(1, 0, 24, {u"#5", u"00017"}).Code()};
         },
         {{{}, {{u"00017", false}}, {{u"40003", 0}}},
          {{{u"10001", true}}, {{u"00017", true}, {u"00018", false}, {u"00019", true}}, {{u"40003", 1234}}}}},
        {"add with carry and subtract with borrow",
         [] {
             // Worked numbers: 3 + 5 = 8 and 5 - 3 = 2, with neither row 1 coil on. Then 65535 + 2
             // wraps to 1 with the carry coil on, and 2 - 65535 wraps to 3 with the borrow coil
             // on.
             return Programs{NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Block(1, 0, 16, {u"40001", u"40002", u"40003"})
                                    .Coil(1, u"00001")
                                    .Code(),
                                NetworkBuilder()
                                    .Contact(0, 0, u"10001")
                                    .Block(1, 0, 17, {u"40002", u"40001", u"40004"})
                                    .Coil(1, u"00002")
                                    .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}, {u"00002", false}}, {{u"40003", 8}, {u"40004", 2}}, 10,
           {{u"40001", 3}, {u"40002", 5}}},
          {{}, {{u"00001", true}, {u"00002", true}}, {{u"40003", 1}, {u"40004", 3}}, 10,
           {{u"40001", 65535}, {u"40002", 2}}}}},
        {"increment with the pulse option steps once per rising edge",
         [] {
             // The extra block argument 3 selects the option the case name describes. 40010 steps
             // once on each rising edge, and the row 0 coil is on only in the scan that stepped
             // it.
             return Programs{
                 NetworkBuilder().Contact(0, 0, u"10001").Block(1, 0, 20, {u"40010"}, 3).Coil(0, u"00001").Code()};
         },
         {{{{u"10001", true}}, {{u"00001", true}}, {{u"40010", 1}}},
          {{}, {{u"00001", false}}, {{u"40010", 1}}},
          {{{u"10001", false}}, {}, {{u"40010", 1}}},
          {{{u"10001", true}}, {}, {{u"40010", 2}}}}},
        {"pulse timer runs its time whatever the input",
         [] {
             // The rising edge starts the pulse. The coil stays on while the count runs 0, 1, 2
             // even though 10001 drops. It goes off when the count reaches the preset of 3, where
             // the count then holds.
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 4, {u"#3", u"40001", u"#0"})
                                 .Coil(0, u"00001")
                                 .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", true}}, {{u"40001", 0}}},
          {{{u"10001", false}}, {{u"00001", true}}, {{u"40001", 1}}},
          {{}, {{u"00001", true}}, {{u"40001", 2}}},
          {{}, {{u"00001", false}}, {{u"40001", 3}}},
          {{}, {{u"00001", false}}, {{u"40001", 3}}}}},
        {"up/down counter: edges alone count, together nothing, reset wins",
         [] {
             // Row 0 (10001) counts up, row 1 (10002) counts down and row 2 (10003) resets. Row
             // 1's output is on at zero and row 0's output at the preset of 2. Rising edges on
             // both up and down in one scan leave the count unchanged. In the last step, 10001 is
             // still on from the step before, and the reset still clears the count to 0.
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Contact(0, 1, u"10002")
                                 .Contact(0, 2, u"10003")
                                 .Block(1, 0, 10, {u"#2", u"40002", u""})
                                 .Coil(0, u"00001")
                                 .Coil(1, u"00002")
                                 .Code()};
         },
         {{{}, {{u"00001", false}, {u"00002", true}}, {{u"40002", 0}}},
          {{{u"10001", true}}, {{u"00002", false}}, {{u"40002", 1}}},
          {{{u"10001", false}, {u"10002", true}}, {{u"00002", true}}, {{u"40002", 0}}},
          {{{u"10002", false}}, {}, {{u"40002", 0}}},
          {{{u"10001", true}, {u"10002", true}}, {}, {{u"40002", 0}}},
          {{{u"10001", false}, {u"10002", false}}, {}, {{u"40002", 0}}},
          {{{u"10001", true}}, {}, {{u"40002", 1}}},
          {{{u"10001", false}}, {}, {{u"40002", 1}}},
          {{{u"10001", true}}, {{u"00001", true}}, {{u"40002", 2}}},
          {{{u"10003", true}}, {{u"00001", false}, {u"00002", true}}, {{u"40002", 0}}}}},
        {"divide: by zero writes nothing",
         [] {
             // 7 / 2 writes 3, with row 1's coil off and row 2's on. With the divisor at 0, 40003
             // keeps 3 while the two coils swap.
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 19, {u"40001", u"40002", u"40003"})
                                 .Coil(1, u"00001")
                                 .Coil(2, u"00002")
                                 .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}, {u"00002", true}}, {{u"40003", 3}}, 10,
           {{u"40001", 7}, {u"40002", 2}}},
          {{}, {{u"00001", true}, {u"00002", false}}, {{u"40003", 3}}, 10, {{u"40002", 0}}}}},
        {"binary to BCD and its error",
         [] {
             // 1234 converts to 0x1234. 10000 needs a fifth digit, so 40002 keeps 0x1234 and the
             // row 1 coil turns on.
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 27, {u"40001", u"40002"})
                                 .Coil(1, u"00001")
                                 .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}}, {{u"40002", 0x1234}}, 10, {{u"40001", 1234}}},
          {{}, {{u"00001", true}}, {{u"40002", 0x1234}}, 10, {{u"40001", 10000}}}}},
        {"bit set and clear without enable",
         [] {
             // P0003 addresses bit 3, so setting it makes 40005 equal 8. The coil follows the bit,
             // not the input: it stays on after 10001 drops. With both inputs on, the bit ends
             // cleared.
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Contact(0, 1, u"10002")
                                 .Block(1, 0, 47, {u"40005", u"P0003"})
                                 .Coil(0, u"00001")
                                 .Code()};
         },
         {{{}, {{u"00001", false}}, {{u"40005", 0}}},
          {{{u"10001", true}}, {{u"00001", true}}, {{u"40005", 8}}},
          {{{u"10001", false}}, {{u"00001", true}}, {{u"40005", 8}}},
          {{{u"10001", true}, {u"10002", true}}, {{u"00001", false}}, {{u"40005", 0}}}}},
        {"shift left and the bit shifted out",
         [] {
             // 0x1234 shifted left by 4 keeps the low 16 bits, 0x2340. The last bit out is bit 12,
             // which is 1 here, so the coil is on. For 0x0234, bit 12 is 0, so the coil is off
             // while 40002 is again 0x2340.
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 44, {u"40001", u"#4", u"40002"})
                                 .Coil(1, u"00001")
                                 .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", true}}, {{u"40002", 0x2340}}, 10, {{u"40001", 0x1234}}},
          {{}, {{u"00001", false}}, {{u"40002", 0x2340}}, 10, {{u"40001", 0x0234}}}}},
        {"limits",
         [] {
             // The bounds are 10 and 20, both inclusive at the top. 5 turns on row 1's coil
             // (00002), 20 turns on row 0's coil (00001), and 21 turns on row 2's coil (00003).
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 36, {u"#10", u"40001", u"#20"})
                                 .Coil(0, u"00001")
                                 .Coil(1, u"00002")
                                 .Coil(2, u"00003")
                                 .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}, {u"00002", true}, {u"00003", false}}, {}, 10, {{u"40001", 5}}},
          {{}, {{u"00001", true}, {u"00002", false}, {u"00003", false}}, {}, 10, {{u"40001", 20}}},
          {{}, {{u"00001", false}, {u"00002", false}, {u"00003", true}}, {}, 10, {{u"40001", 21}}}}},
        {"block move, and a destination past the last register",
         [] {
             // Two words are copied from 40001: to 40010 and 40011 they arrive as 11 and 22. From
             // 49999 the copy would need a register after it, so nothing is written, 49999 stays 0
             // and that block's row 1 coil turns on.
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 25, {u"40001", u"40010", u"L0002"})
                                 .Coil(1, u"00001")
                                 .Code(),
                             NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 25, {u"40001", u"49999", u"L0002"})
                                 .Coil(1, u"00002")
                                 .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", false}, {u"00002", true}}, {{u"40010", 11}, {u"40011", 22}, {u"49999", 0}},
           10, {{u"40001", 11}, {u"40002", 22}}}}},
        {"module read from the user map the PLC holds",
         [] {
             // The first block's #11 reaches the module that the setup describes and copies its
             // two input registers, 111 and 222, into 40020 and 40021. The second block's #12
             // leaves 40030 at 0 and turns on its row 1 output.
             return Programs{NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 72, {u"#11", u"40020", u"#2"})
                                 .Coil(0, u"00001")
                                 .Code(),
                             NetworkBuilder()
                                 .Contact(0, 0, u"10001")
                                 .Block(1, 0, 72, {u"#12", u"40030", u"#2"})
                                 .Coil(1, u"00002")
                                 .Code()};
         },
         {{{{u"10001", true}}, {{u"00001", true}, {u"00002", true}}, {{u"40020", 111}, {u"40021", 222}, {u"40030", 0}}}},
         [](sim::PlcState& s) {
             s.userMap[0] = 1;      // drop 0: one rack
             s.userMap[1] = 6;      // of six slots
             s.userMap[2] = 3;      // slot 1 holds a module
             s.userMap[2 + 4] = 1;  // whose analog inputs start at 30001
             // Index gives input registers 30001 and 30002 slots 0 and 1.
             s.image.inputRegisters[0] = 111;
             s.image.inputRegisters[1] = 222;
         }},
    };
    // A new Plc per case keeps coils, registers and block state from one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plc plc;
        plc.Load(c.program());
        if (c.setup)
            c.setup(plc.s);
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(n++));
            // Inputs and preset registers are applied before the scan, and the expectations are
            // checked only after it.
            for (auto [ref, on] : step.inputs)
                plc.Input(ref, on);
            for (auto [ref, v] : step.setRegisters)
                plc.Holding(ref) = v;
            plc.Scan(step.elapsedMs);
            for (auto [ref, on] : step.coils)
                EXPECT_EQ(plc.Coil(ref), on) << std::string(ref, ref + 5);
            for (auto [ref, v] : step.registers)
                EXPECT_EQ(plc.Holding(ref), v);
        }
    }
}

// Stopping and restarting the PLC clears ordinary set coils, but keeps latched coils and forced
// coils in their state.
TEST_F(ScanEngineTest, LatchedAndForcedCoilsKeepTheirStateAcrossStopAndRun)
{
    Plc plc;
    plc.Load({NetworkBuilder()
                  .Contact(0, 0, u"10001")
                  .Coil(0, u"00001", ElementKind::SetCoil)
                  .Contact(0, 1, u"10001")
                  .Coil(1, u"00002", ElementKind::SetCoil)
                  .Contact(0, 2, u"10001")
                  .Coil(2, u"00003")
                  .Code()});
    // Bit 1 of latch word 0 is index 1, which is coil 00002.
    plc.s.latch[0] = 0x0002;  // 00002 is latched
    plc.Input(u"10001", true);
    plc.Scan();
    EXPECT_TRUE(plc.Coil(u"00001") && plc.Coil(u"00002") && plc.Coil(u"00003"));
    // 00003 forced ON (force bit clear): the coil no longer drives it.
    plc.s.image.coilForce[0] = static_cast<uint16_t>(~0x0004);
    plc.Input(u"10001", false);
    plc.Scan();
    EXPECT_TRUE(plc.Coil(u"00003"));
    // A scan with RunState 0, then one with RunState 1, passes the PLC through stop and back to
    // run. With 10001 off, only the latch and the force can keep coils on.
    plc.s.config[cfg::RunState] = 0;
    plc.Scan();
    plc.s.config[cfg::RunState] = 1;
    plc.Scan();
    EXPECT_FALSE(plc.Coil(u"00001"));
    EXPECT_TRUE(plc.Coil(u"00002"));
    EXPECT_TRUE(plc.Coil(u"00003"));
}

// A stopped PLC does not solve the program: its coils keep their last values and no power flow is
// shown.
TEST_F(ScanEngineTest, StoppedPlcSolvesNothingAndShowsNoPower)
{
    Plc plc;
    plc.Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});
    plc.Input(u"10001", true);
    plc.Scan();
    // After one running scan, the highlight holds an entry under key 1 for the first network.
    ASSERT_EQ(plc.s.highlight.count(1), 1u);
    plc.s.config[cfg::RunState] = 0;
    plc.Input(u"10001", false);
    // Once stopped, the scan does not solve the network, so 00001 keeps its last value although
    // 10001 is off, and all highlight entries are dropped.
    plc.Scan();
    EXPECT_TRUE(plc.Coil(u"00001"));
    EXPECT_TRUE(plc.s.highlight.empty());
}

TEST_F(ScanEngineTest, HighlightWordsDecodeToThePowerFlow)
{
    const Network net = NetworkBuilder().Contact(0, 0, u"10001").Contact(1, 0, u"10002").Coil(0, u"00001").Build();
    Plc plc;
    // An empty second network is loaded too, so the highlight holds one entry per network, two in
    // all.
    plc.Load({net.code, NetworkBuilder().Code()});
    plc.Input(u"10001", true);
    plc.Scan();
    ASSERT_EQ(plc.s.highlight.size(), 2u);
    auto h = DecodeHighlight(plc.s.highlight[1], net);
    ASSERT_TRUE(h);
    using namespace highlight;
    constexpr uint16_t flow = Input | Output | Link | On;
    // Only 10001 is on, so the contact at (0, 0) passes power and the open contact at (1, 0) shows
    // only its input. The cells from column 2 to the coil show Live with no flow.
    EXPECT_EQ(h->rows[0], Live | Rail);
    EXPECT_EQ(h->cell(0, 0) & flow, Input | On | Output | Link);
    EXPECT_EQ(h->cell(1, 0) & flow, Input);
    for (int x = 2; x <= kCoilColumn; ++x)
        EXPECT_EQ(h->cell(x, 0), Live) << x;

    // With both contacts closed, power runs through every wire cell up to the coil column. The
    // coil cell shows Input and On, but no Output or Link.
    plc.Input(u"10002", true);
    plc.Scan();
    h = DecodeHighlight(plc.s.highlight[1], net);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->cell(1, 0) & flow, Input | On | Output | Link);
    for (int x = 2; x < kCoilColumn; ++x)
        EXPECT_EQ(h->cell(x, 0) & flow, Input | Output | Link) << x;
    EXPECT_EQ(h->cell(kCoilColumn, 0) & flow, Input | On);
}

TEST_F(ScanEngineTest, BlockRowsAndVerticalLinksShowInTheTopCell)
{
    // A TON whose row 0 is fed by two parallel contacts; its timing output (row 1) drives a coil.
    const Network net = NetworkBuilder()
                            .Contact(0, 0, u"10001")
                            .Contact(0, 1, u"10002")
                            .Link(0, 0)
                            .Block(1, 0, 1, {u"#100", u"40001", u"#0"})
                            .Coil(1, u"00001")
                            .Build();
    Plc plc;
    plc.Load({net.code});
    // Only the row 1 contact is on. It reaches row 0 through the link, which is why cell (0, 0)
    // shows Output and Link without On.
    plc.Input(u"10002", true);
    plc.Scan();
    const auto h = DecodeHighlight(plc.s.highlight[1], net);
    ASSERT_TRUE(h);
    using namespace highlight;
    constexpr uint16_t flow = Input | Output | Link | On;
    // Row 1's contact feeds the node its link shares with row 0, so the block's rows 0 and 1 have power.
    EXPECT_EQ(h->cell(0, 0) & flow, Input | Output | Link);
    EXPECT_EQ(h->cell(0, 1) & flow, Input | On | Output | Link);
    // Inputs of rows 0 and 1, the output of row 1 (timing), not the output of row 0 (done).
    EXPECT_EQ(h->cell(1, 0) & (flow | 0x00F8), Input | 0x0008 | 0x0040);
    // The timing output on row 1 is already on in the first scan, long before the preset of 100,
    // so its coil has power.
    EXPECT_EQ(h->cell(kCoilColumn, 1) & On, On);
    EXPECT_TRUE(plc.Coil(u"00001"));
}

// A network that does not decode is skipped without stopping the ones after it, and keeps its own
// place in the highlight.
TEST_F(ScanEngineTest, MalformedNetworksRunNothing)
{
    Plc plc;
    const auto good = NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code();
    // The first network is two words that do not decode. The second is well formed and must still
    // run.
    plc.Load({{0xF000, 0x1234}, good});
    plc.Input(u"10001", true);
    plc.Scan();
    EXPECT_TRUE(plc.Coil(u"00001"));  // the page numbers stay those of the program
    const auto decoded = sim::DecodeSimProgram(plc.s.program);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_FALSE(decoded[0].valid);
    EXPECT_TRUE(decoded[1].valid);
    // Key 1 belongs to the malformed network. Its entry is 12 followed by zeros, so no cell of it
    // shows power.
    EXPECT_EQ(plc.s.highlight[1][0], 12);
    for (size_t i = 1; i < plc.s.highlight[1].size(); ++i)
        EXPECT_EQ(plc.s.highlight[1][i], 0);
    // Column words that run out, words left after column 10 and a block code the PLC does not know.
    EXPECT_FALSE(sim::DecodeSimProgram({0xF000, 0xA003, 0x0001})[0].valid);
    // One header word is followed by twelve column words.
    std::vector<uint16_t> tooLong = {0xF000};
    for (int x = 0; x < 12; ++x)
        tooLong.push_back(0xA000);
    EXPECT_FALSE(sim::DecodeSimProgram(tooLong)[0].valid);
    // An unknown block word still decodes: the network is valid, its cell is marked Unknown, and
    // the words after it are still read as cells.
    const auto unknown = sim::DecodeSimProgram({0xF000, 0xA003, 0xE4FE, 0x0001, 0x0003});
    ASSERT_TRUE(unknown[0].valid);
    EXPECT_EQ(unknown[0].at(0, 0).op, sim::SimOp::Unknown);
    EXPECT_EQ(unknown[0].at(0, 1).op, sim::SimOp::Open);
    EXPECT_EQ(unknown[0].at(0, 1).bit, 3u);
}

// An online change that inserts a network in front of a timer keeps the timer's running state;
// deleting and re-inserting the timer starts it afresh.
TEST_F(ScanEngineTest, OnlineInsertionKeepsTheStateOfTheBlocksAfterIt)
{
    Plc plc;
    const auto timer =
        NetworkBuilder().Contact(0, 0, u"10001").Block(1, 0, 1, {u"#100", u"40001", u"#0"}).Coil(0, u"00001").Code();
    plc.Load({timer});
    plc.Input(u"10001", true);
    // The first enabled scan adds nothing and the second adds one count, so 40001 holds 1 before
    // the edit.
    plc.Scan();
    plc.Scan();
    ASSERT_EQ(plc.Holding(u"40001"), 1);
    // A network inserted before the timer, as an online change brings it.
    const auto front = NetworkBuilder().Contact(0, 0, u"10002").Coil(0, u"00002").Code();
    sim::OnlineChange change;
    change.insert = true;
    change.start = 0;
    change.code = front;
    // Each edit to s.program is made together with a change record, pushed in the same order as
    // the edit.
    plc.s.program.insert(plc.s.program.begin(), front.begin(), front.end());
    plc.s.changes.push_back(change);
    plc.Scan();
    EXPECT_EQ(plc.Holding(u"40001"), 2);  // it kept counting: its state moved with it
    // Deleting the timer's network and inserting it again starts it afresh.
    sim::OnlineChange removal;
    // The removal covers exactly the timer's words, which now follow the inserted front network.
    removal.start = static_cast<uint16_t>(front.size());
    removal.end = static_cast<uint16_t>(front.size() + timer.size());
    plc.s.program.resize(front.size());
    plc.s.changes.push_back(removal);
    sim::OnlineChange back;
    back.insert = true;
    back.start = removal.start;
    back.code = timer;
    // Re-inserting the same words at the same start does not carry the old timer state, but the
    // register itself is not cleared.
    plc.s.program.insert(plc.s.program.end(), timer.begin(), timer.end());
    plc.s.changes.push_back(back);
    plc.Scan();
    EXPECT_EQ(plc.Holding(u"40001"), 2);  // the first scan of a fresh timer adds no time
}

// Lines the parser takes become input settings, and everything else is dropped without failing the
// rest.
TEST(SimInputs, LinesThatParseSetInputsAndTheRestIsIgnored)
{
    // Of these nine lines, three are kept. Comments, blanks around the number and value, a
    // trailing carriage return and a trailing "# off" are tolerated. "bogus", "10002=2",
    // "40001=1", "10000=1" and "14097=1" produce nothing.
    const auto s = sim::ParseInputSettings("10001=1\n# comment\n 30002 = 77 \r\nbogus\n10002=2\n40001=1\n10000=1\n"
                                           "14097=1\n10003=0 # off");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FALSE(s[0].registerValue);
    EXPECT_EQ(s[0].index, 0u);
    EXPECT_EQ(s[0].value, 1);
    EXPECT_TRUE(s[1].registerValue);
    EXPECT_EQ(s[1].index, 1u);
    EXPECT_EQ(s[1].value, 77);
    EXPECT_EQ(s[2].index, 2u);
    EXPECT_EQ(s[2].value, 0);

    sim::PlcState st;
    // Here too a cleared force bit marks 10002 as forced. Its setting is ignored while 10001 is
    // applied, and 30001 sets input register 0 to 9.
    st.image.inputForce[0] = static_cast<uint16_t>(~0x0002);  // 10002 forced
    st.image.inputs[0] = 0x0000;
    sim::ApplyInputSettings(st, sim::ParseInputSettings("10001=1\n10002=1\n30001=9"));
    EXPECT_EQ(st.image.inputs[0], 0x0001);
    EXPECT_EQ(st.image.inputRegisters[0], 9);
}

// The inputs file is outside input: what is not a file, or is far too
// large, is refused with a text naming it, and a file that stays as it was
// is not read again every scan.
TEST(SimInputs, TheInputsFileIsBoundedAndReadWhenItChanges)
{
    // mkdtemp replaces the six X's in place, so the buffer must be writable.
    char folder[] = "/tmp/korvex-inputs-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string dir = folder;
    auto write = [](const std::string& path, const std::string& text) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    // Back-dated, so that the file counts as settled.
    auto settle = [](const std::string& path) {
        timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 10;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    struct Case {
        const char* name;
        std::string path;
        std::string text;   // written first unless the path is a device
        const char* error;  // part of Error(), or null when the settings are taken
    };
    // kInputsFileLimit '#' characters plus a setting line is over the limit.
    const std::string big = std::string(sim::kInputsFileLimit, '#') + "\n10001=1\n";
    const std::vector<Case> cases = {
        {"small", dir + "/small.txt", "10001=1\n30001=5\n", nullptr},
        {"at the limit", dir + "/edge.txt", std::string(sim::kInputsFileLimit - 8, '#') + "\n10001=1", nullptr},
        {"too large", dir + "/big.txt", big, "larger than 4194304 bytes"},
        {"endless device", "/dev/zero", "", "/dev/zero: not a regular file"},
        {"missing", dir + "/none.txt", "", "none.txt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device and the missing file are never written, so the path check below applies only
        // to files this test created.
        if (!c.text.empty())
            write(c.path, c.text);
        sim::InputsFile file(c.path);
        const auto settings = file.Check();
        if (c.error) {
            EXPECT_FALSE(settings);
            EXPECT_NE(file.Error().find(c.error), std::string::npos) << file.Error();
            if (!c.text.empty()) {
                EXPECT_NE(file.Error().find(c.path), std::string::npos) << file.Error();
            }
        } else {
            ASSERT_TRUE(settings);
            // Every accepted file starts with 10001, which is index 0.
            EXPECT_EQ(settings->front().index, 0u);
            EXPECT_EQ(file.Error(), "");
        }
    }

    // Unchanged and settled: only its stamp is looked at.
    const std::string path = dir + "/small.txt";
    settle(path);
    sim::InputsFile file(path);
    // The first Check on a new InputsFile reads the file and returns its settings.
    ASSERT_TRUE(file.Check());
    const size_t reads = file.Reads();
    // Repeated checks of the settled, unchanged file return nothing, and the read count shows the
    // file was not opened again.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(file.Check());
    EXPECT_EQ(file.Reads(), reads);
    // A change is taken at once, and a too-large file again when it shrinks.
    write(path, "10001=0\n");
    // The rewritten file is not back-dated, yet its new contents are taken at the very next Check.
    auto changed = file.Check();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->front().value, 0);
    write(path, big);
    settle(path);
    // A settled oversized file is refused. Checking it again without a change neither reads it nor
    // clears the error.
    EXPECT_FALSE(file.Check());
    EXPECT_NE(file.Error().find("larger than"), std::string::npos);
    const size_t bigReads = file.Reads();
    EXPECT_FALSE(file.Check());
    EXPECT_EQ(file.Reads(), bigReads);
    write(path, "30001=7\n");
    // Shrinking the file below the limit makes it readable again, and the error text is reset to
    // empty.
    changed = file.Check();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->front().value, 7);
    EXPECT_EQ(file.Error(), "");
    std::filesystem::remove_all(dir);
}

// ToPlcForm rewrites the code in place. Only the words at positions 3 and 7 change, each raised by
// 0x0200, and the whole vector is compared so that any other change fails too.
TEST(SimProgram, TheFunctionWordAfterAPulseWordCountsItInThePlc)
{
    std::vector<uint16_t> code = {0xF000, 0xA001, 0xC003, 0xE214, 0x4200, 0xC000, 0xC001, 0xE414};
    sim::ToPlcForm(code);
    EXPECT_EQ(code, (std::vector<uint16_t>{0xF000, 0xA001, 0xC003, 0xE414, 0x4200, 0xC000, 0xC001, 0xE614}));
}
