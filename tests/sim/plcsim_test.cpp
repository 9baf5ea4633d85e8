// The simulated PLC answers every package of the protocol over a real pty,
// and each of its fault options gives the link's written failure text.

#include <gtest/gtest.h>

#include "core/common/crc16.h"
#include "core/common/error_text.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/plcconfig/config_table.h"
#include "link/sim_fixture.h"
#include "plcsim/plc_machine.h"
#include "plcsim/sim_rack.h"
#include "support/test_support.h"

using namespace korvex;
using korvex::test::ErrorOf;
using Bytes = std::vector<uint8_t>;

namespace {

// Fixture for the tests below that talk to the simulated PLC over the pty. SetUp runs the base
// SetUp, then StartPlc, then OpenPort. Tests that need other simulator options undo this in
// reverse order (Port().Close(), then plc().Stop()) and redo StartPlc and OpenPort with their
// options.
class PlcSimTest : public test::SimLinkTest {
protected:
    void SetUp() override
    {
        SimLinkTest::SetUp();
        StartPlc();
        OpenPort();
    }
    // Takes the request by value because pkg::ReadConfigTable leaves the answer bytes in its
    // argument. An empty request only reads the table. A request holding encoded password bytes is
    // also a log-in. The answer is split into words with WordAt, so an odd trailing byte is
    // dropped by the division.
    std::vector<uint16_t> ReadConfigWords(Bytes request = {})
    {
        pkg::ReadConfigTable(request, 0);
        std::vector<uint16_t> w;
        for (size_t i = 0; i < request.size() / 2; ++i)
            w.push_back(WordAt(request, i));
        return w;
    }
};

// Each word is appended with AppendWord in the given order, so WordAt at index i on the result
// gives words[i] back. An empty list gives no bytes.
Bytes WordBytes(const std::vector<uint16_t>& words)
{
    Bytes b;
    for (uint16_t w : words)
        AppendWord(b, w);
    return b;
}

}  // namespace

TEST_F(PlcSimTest, ConfigTableAndPassword)
{
    auto w = ReadConfigWords();
    // The table is 64 words. The asserts below index it with the cfg:: positions and copy it whole
    // into a ConfigTable.
    ASSERT_EQ(w.size(), 64u);
    // The stored password takes two words: the two words made from the encoding of "KVEX".
    auto kvex = PasswordWordsFromBytes(EncodePasswordBytes("KVEX"));
    EXPECT_EQ(w[cfg::Password], kvex[0]);
    EXPECT_EQ(w[cfg::Password + 1], kvex[1]);
    EXPECT_EQ(w[cfg::MapUnits], 1);
    EXPECT_EQ(w[cfg::RunState], 0);
    ConfigTable t{};
    std::copy(w.begin(), w.end(), t.begin());
    EXPECT_EQ(TypeNameOf(t), "KORVEX-SIM 5.1");

    // A log in with the stored password is seen by the PLC; another one is not.
    std::string enc = EncodePasswordBytes("kvex");
    // The loggedIn flag in the simulator's state shows whether the sent password was accepted. A
    // later request with a different password clears it again.
    ReadConfigWords(Bytes(enc.begin(), enc.end()));
    EXPECT_TRUE(plc().WithState([](sim::PlcState& s) { return s.loggedIn; }));
    enc = EncodePasswordBytes("other");
    ReadConfigWords(Bytes(enc.begin(), enc.end()));
    EXPECT_FALSE(plc().WithState([](sim::PlcState& s) { return s.loggedIn; }));

    // Written words stay, but the run state is the PLC's own.
    w[cfg::Port1Setting] = 0x4002;
    // The whole table is written back, with one setting changed and RunState set to 1. On reading
    // back, the setting is kept but RunState is still 0, so a table write does not start the PLC.
    w[cfg::RunState] = 1;
    Bytes table = WordBytes(w);
    pkg::WriteConfigTable(table, 0);
    auto back = ReadConfigWords();
    EXPECT_EQ(back[cfg::Port1Setting], 0x4002);
    EXPECT_EQ(back[cfg::RunState], 0);
}

TEST_F(PlcSimTest, LadderCodeBlocksRoundTrip)
{
    // 121 words of code: one full block, then one word with the end mark.
    std::vector<uint16_t> code = {0xF000, 0xA001};
    // Fills indices 2..120 with 0x0100 plus the index, e.g. code[2] = 0x0102 and code[120] =
    // 0x0178. Then code[60] is overwritten.
    while (code.size() < 121)
        code.push_back(static_cast<uint16_t>(0x0100 + code.size()));
    code[60] = 0xF000;  // a second network
    pkg::ClearLadderCode(0);
    // Block 1 takes the first 120 words (240 bytes). Block 2 takes the last word and two more
    // 0xF000 words. UsedLadderMemory of 121 below shows those two trailing words are not counted
    // as program.
    Bytes b1 = WordBytes({code.begin(), code.begin() + 120});
    pkg::WriteLadderCode(b1, 1, 0);
    Bytes b2 = WordBytes({code[120], 0xF000, 0xF000});
    pkg::WriteLadderCode(b2, 2, 0);
    // Rebuilt because the previous call left the PLC's answer in b2.
    b2 = WordBytes({code[120], 0xF000, 0xF000});
    pkg::WriteLadderCode(b2, 2, 0);  // a repeated block changes nothing

    auto config = ReadConfigWords();
    EXPECT_EQ(config[cfg::UsedLadderMemory], 121);
    EXPECT_EQ(config[cfg::AvailableLadderMemory], config[cfg::TotalLadderMemory] - 121);
    // Two networks: the 0xF000 words at index 0 and index 60.
    EXPECT_EQ(config[cfg::NetworkCount], 2);

    std::vector<uint16_t> back;
    // Reads blocks from 1 until 121 words are collected. The ASSERT on an empty block keeps the
    // loop from running forever. Because back must equal code exactly, block 2 must return only
    // the one program word, not the trailing marks.
    for (uint16_t block = 1; back.size() < 121; ++block) {
        Bytes d;
        pkg::ReadLadderCode(d, block, 0);
        ASSERT_FALSE(d.empty());
        for (size_t i = 0; i < d.size() / 2; ++i)
            back.push_back(WordAt(d, i));
    }
    EXPECT_EQ(back, code);

    pkg::ClearLadderCode(0);
    EXPECT_EQ(ReadConfigWords()[cfg::UsedLadderMemory], 0);
}

TEST_F(PlcSimTest, LatchBlocksRoundTrip)
{
    // A latch block is 64 words, that is 128 bytes. Block 1 is never written, so it reads back as
    // 128 zero bytes.
    std::vector<uint16_t> words(64);
    for (int i = 0; i < 64; ++i)
        words[i] = static_cast<uint16_t>(0x1234 + i);
    Bytes block = WordBytes(words);
    pkg::WriteLatchCoil(block, 2, 0);
    Bytes back;
    pkg::ReadLatchCoil(back, 2, 0);
    EXPECT_EQ(back, WordBytes(words));
    back.clear();
    pkg::ReadLatchCoil(back, 1, 0);
    EXPECT_EQ(back, Bytes(128, 0));
}

TEST_F(PlcSimTest, MapsAndUpdateMap)
{
    // A map unit spans two map blocks of 83 words each. Skipping word 0 of the first block gives
    // 82 + 83 = 165 words. Block 0 (with 1) holds the system map; block 32 (with 33) holds the
    // user map.
    auto readUnit = [](uint16_t first) {
        std::vector<uint16_t> unit;
        Bytes d;
        pkg::ReadMap(d, first, 0);
        for (size_t i = 1; i < 83; ++i)
            unit.push_back(WordAt(d, i));  // the first word of the first block is not map data
        d.clear();
        pkg::ReadMap(d, static_cast<uint16_t>(first + 1), 0);
        for (size_t i = 0; i < 83; ++i)
            unit.push_back(WordAt(d, i));
        return unit;
    };
    auto system = readUnit(0);
    ASSERT_EQ(system.size(), 165u);
    EXPECT_EQ(system[0], 1);  // one rack
    EXPECT_EQ(system[1], 6);  // of six slots
    EXPECT_NE(system[2], 255);  // slot 0 holds a module
    const auto empty = sim::EmptyMap();
    // The first 165 words of sim::EmptyMap are what a fresh PLC's user map reads as.
    const std::vector<uint16_t> emptyUnit(empty.begin(), empty.begin() + 165);
    EXPECT_EQ(readUnit(32), emptyUnit);  // the user map of a fresh PLC

    // UpdateMap copies the system map into the user map, so both units read the same afterwards.
    pkg::UpdateMap(0);
    EXPECT_EQ(readUnit(32), system);

    // A written user map block lands in the user map only.
    std::vector<uint16_t> block(83, 0);
    // block[1] and block[2] become user[0] and user[1], because word 0 of the first block is
    // skipped. user[82] is word 0 of the second block and stays at the system value, so only the
    // first user block changed. The system map is untouched.
    block[1] = 1;
    block[2] = 4;
    Bytes b = WordBytes(block);
    pkg::WriteMap(b, 0, 0);
    auto user = readUnit(32);
    EXPECT_EQ(user[0], 1);
    EXPECT_EQ(user[1], 4);
    EXPECT_EQ(user[82], system[82]);
    EXPECT_EQ(readUnit(0), system);
}

TEST_F(PlcSimTest, RunStopAndFlash)
{
    pkg::RunPlc(0);
    EXPECT_EQ(ReadConfigWords()[cfg::RunState], 1);
    pkg::StopPlc(0, 3, 4);
    EXPECT_EQ(ReadConfigWords()[cfg::RunState], 0);

    // The flash holds nothing yet: a check finds it differs from memory.
    Bytes d;
    // Before any WriteFlash, the check fails with the flash write error text. After WriteFlash,
    // the same check passes without throwing.
    EXPECT_EQ(ErrorOf([&] { pkg::CheckFlash(d); }), u"Write PLC Flash Error.");
    d.clear();
    pkg::WriteFlash(d);
    d.clear();
    pkg::CheckFlash(d);

    // With hardware protection set, both the flash write and the flash check fail with the same
    // protection text.
    plc().SetFlashProtected(true);
    d.clear();
    EXPECT_EQ(ErrorOf([&] { pkg::WriteFlash(d); }), u"Flash Is Protected By Hardware.");
    d.clear();
    EXPECT_EQ(ErrorOf([&] { pkg::CheckFlash(d); }), u"Flash Is Protected By Hardware.");
    pkg::LeavePlc(0);
}

TEST_F(PlcSimTest, ClockRunsAndKeepsWhatWasSet)
{
    // The read may come a second after the write, so two answers are accepted. In the later one,
    // the rollover carries through every field of the block, not only the seconds.
    const ClockBlock set = {0x59, 0x59, 0x23, 0x31, 0x12, 0x04, 0x99, 0x5C};
    pkg::SetTime(set, 0);
    ClockBlock now = pkg::GetTime(0);
    // The same second, or the next one: midnight of a new year.
    if (now[0] == 0x59) {
        EXPECT_EQ(now, set);
    } else {
        EXPECT_EQ(now, (ClockBlock{0x00, 0x00, 0x00, 0x01, 0x01, 0x05, 0x00, 0x5C}));
    }
    // Not a time: refused with an exception answer, which the link rejects.
    const ClockBlock bad = {0x61, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00};
    // The simulator refuses this block with an exception answer, and the link reports that as an
    // unpack failure.
    EXPECT_EQ(ErrorOf([&] { pkg::SetTime(bad, 0); }), u"Modbus Unpack Failed.");
}

TEST_F(PlcSimTest, ReferencesWithForcing)
{
    // Coil 00017 on, discrete input 10001 forced, holding register 40002 and P3 written.
    pkg::WriteReference({0x0010, 0x0001, 0xFFFE});
    pkg::WriteReference({0xE000, 0xFFFE, 0xFFFE});
    pkg::WriteReference({0x4001, 1234, 0x0000});
    pkg::WriteReference({0xF003, 77, 0x0000});
    // ReadReference replaces the item list with one answer word per item: 7 items in, 14 bytes
    // out.
    Bytes items = WordBytes({0x0010, 0x8010, 0xC000, 0xE000, 0x4001, 0xF003, 0xD000});
    pkg::ReadReference(items);
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(WordAt(items, 0), 0x0001);  // coil 17 is bit 0 of the word that holds 17..32
    EXPECT_EQ(WordAt(items, 1), 0xFFFF);  // not forced
    EXPECT_EQ(WordAt(items, 2), 0x0000);
    EXPECT_EQ(WordAt(items, 3), 0xFFFE);  // input 10001 forced (bit clear)
    EXPECT_EQ(WordAt(items, 4), 1234);
    EXPECT_EQ(WordAt(items, 5), 77);
    EXPECT_EQ(WordAt(items, 6), 0);
    // Switching the coil off again.
    pkg::WriteReference({0x0010, 0xFFFE, 0xFFFE});
    items = WordBytes({0x0010});
    pkg::ReadReference(items);
    // After the coil is written off, the word holding coils 17..32 reads 0.
    EXPECT_EQ(WordAt(items, 0), 0);
}

TEST_F(PlcSimTest, PagesAndOnlineChanges)
{
    pkg::SetLadderCurrentPage(3, 0);
    // Setting the current page is seen directly in the simulator's state.
    EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.currentPage; }), 3);
    Bytes page;
    pkg::GetLadderCurrentPage(page, 3, 0);
    ASSERT_GE(page.size(), 4u);
    EXPECT_LT(WordAt(page, 0), page.size() / 2);  // decodes as a valid, unpowered network
    // A highlight entry put straight into the state is what GetLadderCurrentPage returns for that
    // page, word for word.
    plc().WithState([](sim::PlcState& s) { s.highlight[3] = {1, 0x0100}; return 0; });
    page.clear();
    pkg::GetLadderCurrentPage(page, 3, 0);
    EXPECT_EQ(page, WordBytes({1, 0x0100}));

    Bytes code = WordBytes({0xF000, 0xA000, 0xF000, 0xA001, 0x0001});
    pkg::ClearLadderCode(0);
    pkg::WriteLadderCode(code, 1, 0);
    // The program that results from the insert and the delete is checked below. Each online change
    // is also recorded in order, with its insert flag, its start and end, and its records.
    pkg::InsertLadderCode({0x00010002}, 2, {0xF000, 0xA000});
    pkg::DeleteLadderCode(4, 7, {0x80000001, 0x7});
    auto program = plc().WithState([](sim::PlcState& s) { return s.program; });
    EXPECT_EQ(program, (std::vector<uint16_t>{0xF000, 0xA000, 0xF000, 0xA000}));
    auto changes = plc().WithState([](sim::PlcState& s) { return s.changes; });
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0].insert);
    EXPECT_EQ(changes[0].records, (std::vector<uint32_t>{0x00010002}));
    EXPECT_EQ(changes[1].start, 4);
    EXPECT_EQ(changes[1].end, 7);
    EXPECT_EQ(changes[1].records, (std::vector<uint32_t>{0x80000001, 0x7}));
    EXPECT_EQ(ReadConfigWords()[cfg::NetworkCount], 2);

    // A deletion past the end of the program is refused.
    EXPECT_EQ(ErrorOf([] { pkg::DeleteLadderCode(2, 40, {}); }), u"Modbus Unpack Failed.");

    pkg::SetTerminateTimeout(25, 0);
    EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.terminateTimeout; }), 25);
}

TEST_F(PlcSimTest, UnknownOperationIsAnException)
{
    Bytes d;
    // Function 0x55 is not a package the simulator knows. Its exception answer is reported as an
    // unpack failure.
    EXPECT_EQ(ErrorOf([&] { ExchangePackage(d, 0x55, 0, 4, 0); }), u"Modbus Unpack Failed.");
}

TEST_F(PlcSimTest, FaultsGiveTheWrittenTexts)
{
    struct Case {
        const char* name;
        std::function<void(sim::PlcSimulator&)> fault;
        const char16_t* error;
        // A pointer to member, so the loop can check whichever counter the current case's fault
        // increments.
        uint64_t sim::SimStats::*counted;  // where the simulator counts the fault
    } cases[] = {
        {"dropped", [](sim::PlcSimulator& p) { p.SetDropEvery(1); }, u"Exch Data - Time Out Waiting Comm Port.",
         &sim::SimStats::dropped},
        {"corrupted", [](sim::PlcSimulator& p) { p.SetCorruptEvery(1); }, u"CRC Unpack Failed.",
         &sim::SimStats::damaged},
        {"other station", [](sim::PlcSimulator& p) { p.SetWrongStationEvery(1); }, u"Modbus Unpack Failed.",
         &sim::SimStats::damaged},
    };
    View().showLinkWarnings = true;
    // Each fault acts on every answer. So a read fails on its first try and on all three retries:
    // four requests, four counted faults. All fault settings are cleared after each case so that
    // the next case starts clean.
    for (auto& c : cases) {
        c.fault(plc());
        const auto before = plc().Stats();
        EXPECT_EQ(ErrorOf([this] { ReadConfigWords(); }), c.error) << c.name;
        EXPECT_EQ(plc().Stats().requests - before.requests, 4u) << c.name << ": one try and three retries";
        EXPECT_EQ(plc().Stats().*c.counted - before.*c.counted, 4u) << c.name;
        EXPECT_EQ(plc().Stats().dropped + plc().Stats().damaged - before.dropped - before.damaged, 4u) << c.name;
        plc().SetDropEvery(0);
        plc().SetCorruptEvery(0);
        plc().SetWrongStationEvery(0);
    }
    // Three cases of four failed attempts each give 12 output lines, with link warnings switched
    // on.
    EXPECT_EQ(OutputLines().size(), 12u);

    // Every second answer lost: the retries carry the exchange through.
    plc().SetCorruptEvery(2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadConfigWords().size(), 64u);
}

TEST_F(PlcSimTest, LateAnswers)
{
    // Late, but within the wait for the first byte.
    plc().SetDelayMs(100);
    EXPECT_EQ(ReadConfigWords().size(), 64u);
    // Later than the wait: a package without retries fails.
    plc().SetDelayMs(400);
    Bytes page;
    EXPECT_EQ(ErrorOf([&] { pkg::GetLadderCurrentPage(page, 1, 0); }), u"Exch Data - Time Out Waiting Comm Port.");
}

TEST_F(PlcSimTest, AnotherStationNumber)
{
    Port().Close();
    plc().Stop();
    sim::SimOptions o;
    o.station = 7;
    StartPlc(o);
    OpenPort();
    // Requests for station 1 go unanswered, as on a shared line.
    EXPECT_EQ(ErrorOf([this] { ReadConfigWords(); }), u"Exch Data - Time Out Waiting Comm Port.");
    // Frames addressed to station 1 are counted as ignored, not as requests: one try and three
    // retries gives 4.
    EXPECT_EQ(plc().Stats().requests, 0u);
    EXPECT_EQ(plc().Stats().ignored, 4u);
    Settings().station = 7;
    EXPECT_EQ(ReadConfigWords().size(), 64u);
}

// Several PLCs on one line: each station answers with its own memory, the
// rest of the line stays silent.
TEST_F(PlcSimTest, SeveralStationsOnOneLineKeepTheirOwnState)
{
    // One simulator answers for stations 1, 2 and 5. The ladder code written to station 2 reads
    // back only from station 2. A write to the run state through Station(5) is seen only by
    // station 5. Stations that were not configured give nullptr from Station() and time out on the
    // line.
    Port().Close();
    plc().Stop();
    sim::SimOptions o;
    o.station = 1;
    o.otherStations = {2, 5};
    StartPlc(o);
    OpenPort();
    Bytes code;
    for (int i = 0; i < 120; ++i)
        AppendWord(code, static_cast<uint16_t>(0x100 + i));
    Settings().station = 2;
    // A copy, because WriteLadderCode overwrites its argument with the answer and code is still
    // needed for the comparison.
    Bytes written = code;  // the call leaves the answer in its argument
    pkg::WriteLadderCode(written, 1, 0);
    for (uint8_t station : {1, 2, 5}) {
        Settings().station = station;
        EXPECT_EQ(ReadConfigWords().size(), 64u) << int(station);
        Bytes back;
        pkg::ReadLadderCode(back, 1, 0);
        EXPECT_EQ(back == code, station == 2) << int(station);
    }
    ASSERT_NE(plc().Station(5), nullptr);
    EXPECT_EQ(plc().Station(3), nullptr);
    plc().Station(5)->WithState([](sim::PlcState& s) { s.config[cfg::RunState] = 1; });
    Settings().station = 5;
    EXPECT_EQ(ReadConfigWords()[cfg::RunState], 1);
    Settings().station = 1;
    EXPECT_EQ(ReadConfigWords()[cfg::RunState], 0);
    for (uint8_t silent : {0, 3, 4, 6}) {
        Settings().station = silent;
        EXPECT_EQ(ErrorOf([this] { ReadConfigWords(); }), u"Exch Data - Time Out Waiting Comm Port.") << int(silent);
    }
}

TEST_F(PlcSimTest, PacedLine)
{
    Port().Close();
    plc().Stop();
    sim::SimOptions o;
    // At 19200 baud the simulator paces its answers. The ordinary reads and a full 240-byte ladder
    // block must still fit within the link's waits.
    o.baud = 19200;
    StartPlc(o);
    OpenPort();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadConfigWords().size(), 64u);
    std::vector<uint8_t> code;
    for (int i = 0; i < 120; ++i)
        AppendWord(code, static_cast<uint16_t>(i));
    pkg::WriteLadderCode(code, 1, 0);
    Bytes back;
    pkg::ReadLadderCode(back, 1, 0);
    EXPECT_EQ(back.size(), 240u);
}

TEST(PlcSimPaced, AnswersAtTheGivenBaudRate)
{
    sim::SimOptions o;
    o.baud = 19200;
    sim::PlcSimulator plc(o);
    // No pty needed: the machine is the same, only the line is slower.
    Bytes run = {0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B};
    // HandleFrame answers a raw frame without a pty. For this frame the answer equals the request.
    // A frame for a station the simulator does not serve gives an empty answer.
    auto answer = plc.HandleFrame(run);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (Bytes{0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B}));
    Bytes otherStation = {0x02, 0x0D, 0x01, 0x00, 0x91, 0x8B};
    EXPECT_FALSE(plc.HandleFrame(otherStation));
}

TEST(PlcSimRack, SystemMapFromTheCatalogue)
{
    test::ScratchDir dir;
    // A catalogue with two groups and five modules. Each module section gives an ID and an IO
    // string.
    dir.Write("Module.ini",
              "[MODULE]\nG1=DISCRETE\nG2=ANALOG\n"
              "[DISCRETE]\nM1=DI32\nM2=DO16\nM3=MIX\n"
              "[ANALOG]\nM1=AI8\nM2=AO4\n"
              "[DI32]\nID=17\nNAME=DI 32\nIO=ii\n"
              "[DO16]\nID=33\nNAME=DO 16\nIO=q\n"
              "[MIX]\nID=49\nNAME=DIO\nIO=iq\n"
              "[AI8]\nID=65\nNAME=AI 8\nIO=IIIIIIII\n"
              "[AO4]\nID=81\nNAME=AO 4\nIO=QQQQ\n");
    auto modules = sim::ReadModuleCatalogue((dir.path() / "Module.ini").string());
    ASSERT_EQ(modules.size(), 5u);
    auto map = sim::BuildSystemMap(modules);
    // The map has two header words, then five words per slot. Word 0 of a slot holds the module
    // ID. Word 1 holds the first output, word 3 the first input, word 2 the first holding register
    // and word 4 the first input register. An empty slot shows 255.
    auto slot = [&](int s, int w) { return map[2 + s * 5 + w]; };
    EXPECT_EQ(slot(0, 0), 17);
    EXPECT_EQ(slot(0, 3), 1);   // inputs 10001..10032
    EXPECT_EQ(slot(1, 0), 33);
    EXPECT_EQ(slot(1, 1), 1);   // outputs 00001..00016
    EXPECT_EQ(slot(2, 0), 65);
    EXPECT_EQ(slot(2, 4), 1);   // 30001..30008
    EXPECT_EQ(slot(3, 0), 81);
    EXPECT_EQ(slot(3, 2), 1);   // 40001..40004
    // The mixed module is placed after the other four. Its first input is 33, after DI32's 32
    // inputs, and its first output is 17, after DO16's 16 outputs.
    EXPECT_EQ(slot(4, 0), 49);
    EXPECT_EQ(slot(4, 3), 33);  // after the 32 inputs
    EXPECT_EQ(slot(4, 1), 17);  // after the 16 outputs
    EXPECT_EQ(slot(5, 0), 255);
    // A catalogue file that does not exist gives an empty module list.
    EXPECT_TRUE(sim::ReadModuleCatalogue((dir.path() / "none.ini").string()).empty());
}

TEST(PlcSimState, FlashSurvivesARestart)
{
    test::ScratchDir dir;
    const std::string file = (dir.path() / "plc.state").string();
    {
        sim::SimOptions o;
        o.stateFile = file;
        sim::PlcSimulator plc(o);
        // The state is changed directly, and UpdateProgramCounters recomputes the counters in the
        // config table from the program.
        plc.WithState([](sim::PlcState& s) {
            s.program = {0xF000, 0xA000};
            s.latch[5] = 0x55;
            s.UpdateProgramCounters();
            return 0;
        });
        // A raw flash-write frame. Crc16 is appended low byte first. A zero at answer byte 3 means
        // the write went through and the state file was saved.
        Bytes flash = {0x01, 0x0D, 0x3C, 0x00};
        const uint16_t crc = Crc16(flash);
        flash.push_back(crc & 0xFF);
        flash.push_back(crc >> 8);
        auto answer = plc.HandleFrame(flash);
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)[3], 0);  // no status: written
    }
    sim::SimOptions o;
    o.stateFile = file;
    // A new simulator reading the same file gets back the program, the latch words, the derived
    // used-memory count and a flash equal to its RAM image.
    sim::PlcSimulator again(o);
    again.WithState([](sim::PlcState& s) {
        EXPECT_EQ(s.program, (std::vector<uint16_t>{0xF000, 0xA000}));
        EXPECT_EQ(s.latch[5], 0x55);
        EXPECT_EQ(s.config[cfg::UsedLadderMemory], 2);
        EXPECT_TRUE(s.flash == s.RamImage());
        return 0;
    });
    dir.Write("bad.state", std::string("KVXPLC1\n\xff\xff\xff\xff"));
    // A file with the header line followed by unreadable data is refused.
    EXPECT_FALSE(sim::ReadStateFile((dir.path() / "bad.state").string()));

    // A state file that cannot be written: the flash check reports a write error.
    sim::MachineConfig c;
    c.stateFile = (dir.path() / "no-such-folder" / "plc.state").string();
    sim::PlcState s;
    // The flash write cannot save to a folder that does not exist. The check that follows answers
    // with a status instead of success.
    sim::AnswerPackage(s, c, {0x3C, 0x00});
    EXPECT_EQ(sim::AnswerPackage(s, c, {0x3E, 0x00}).package, (Bytes{0x3E, 0x02, 0x11, 0x11}));
}
