// PLC memory registration: counters, LadderCode, pulse slots, network
// comments, coil counts, whole networks and the rebuild after load.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/common/error_text.h"
#include "core/common/text_conv.h"
#include "core/edit/memory_registration.h"
#include "core/ladder/ladder_messages.h"
#include "core/ladder/parameter_code.h"
#include "core/session/startup.h"
#include "ladder_fixtures.h"

using namespace korvex;
using namespace korvex::test;
using Words = std::vector<uint16_t>;

namespace {

// Bit address of coil 1: discrete inputs take the addresses below it. So kInputs + n is coil n +
// 1, whose use count the tests read at coilCounts[n], and a plain number below kInputs names an
// input.
constexpr uint32_t kInputs = 2048;

// Everything registration may touch, to compare before and after a failure.
struct Tables {
    ConfigTable config;
    Words pulses, code, coils;
    std::map<uint32_t, std::u16string> comments;
    // Copies the list's pointers rather than the networks themselves.
    std::vector<NetworkPtr> networks;

    explicit Tables(const ProjectData& p)
        : config(p.configTable), pulses(p.pulseTable), code(p.ladderCode), coils(p.coilCounts),
          comments(p.networkComments), networks(p.networks.begin(), p.networks.end())
    {
    }
    // Member-wise equality over all six tables; ExpectFailure and the rebuild tests use it to show
    // that a failed call left nothing changed.
    bool operator==(const Tables&) const = default;
};

// Each test gets its own project, built the way a new one is: the fixture catalogue first, so
// block codes can be translated, then the new-project tables, then a rebuild that derives the
// network list and registrations from the ladder code.
class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadFixtureCatalogue();
        NewProjectTables(p);
        // Leaves one empty network of two words, so used() starts at 2; the page-limit and offset
        // expectations count from there.
        RebuildProgram(p);
    }

    // A network with a contact and a coil, optionally pulse blocks and a comment.
    static Network Rung(BitAddress coil, int pulseBlocks = 0, std::u16string comment = {})
    {
        Network n;
        PutBit(n, 0, 0, ElementKind::OpenContact, 0);
        PutBit(n, 10, 0, ElementKind::Coil, coil);
        // Blocks go on row 1, one per column, which is why the tests read their slots at cell(i,
        // 1).
        for (int i = 0; i < pulseBlocks; ++i)
            PutBlock(n, i, 1, 1, {1}, 0);
        if (!comment.empty())
            n.comment = SplitComment(comment);
        // Normalising after all the puts fills in the code that the tests inspect for pulse words.
        NormaliseNetwork(n);
        return n;
    }

    // Runs an action that must throw ErrorText with exactly this text, then checks every table
    // against a snapshot taken before it. So each failing step must undo what earlier steps of the
    // same call did. An exception of any other type escapes and fails the test.
    void ExpectFailure(const std::function<void()>& action, const std::u16string& text)
    {
        const Tables before(p);
        try {
            action();
            ADD_FAILURE() << "no failure, expected " << ToUtf8(text);
        } catch (const ErrorText& e) {
            EXPECT_EQ(e.text(), text);
        }
        EXPECT_TRUE(Tables(p) == before) << "tables changed by a failed " << ToUtf8(text);
    }

    uint16_t used() const { return p.configTable[cfg::UsedLadderMemory]; }
    uint16_t available() const { return p.configTable[cfg::AvailableLadderMemory]; }
    uint16_t count() const { return p.configTable[cfg::NetworkCount]; }

    // Invariants every successful call must keep: used words equal the code length, used plus
    // available equals the total, the network count matches the list, and the networks' codes laid
    // end to end reproduce the ladder code in order.
    void ExpectConsistent() const
    {
        EXPECT_EQ(used(), p.ladderCode.size());
        EXPECT_EQ(used() + available(), p.configTable[cfg::TotalLadderMemory]);
        EXPECT_EQ(count(), p.networks.size());
        Words joined;
        for (const auto& n : p.networks)
            joined.insert(joined.end(), n->code.begin(), n->code.end());
        EXPECT_EQ(joined, p.ladderCode);
    }

    ProjectData p;
};

}  // namespace

// Goes through the global project rather than the fixture. A new program is one empty network of
// two words, leaving 49084 - 2 = 49082 words available.
TEST(NewProject, EmptyProgramIsRegistered)
{
    ResetToNewProject();
    const ProjectData& p = Project();
    ASSERT_EQ(p.networks.size(), 1u);
    EXPECT_TRUE(p.networks.at(0).IsEmptyNetwork());
    EXPECT_EQ(p.networks.at(0).usedRows, 1);
    EXPECT_EQ(p.ladderCode, (Words{0xF000, 0xA000}));
    EXPECT_EQ(p.configTable[cfg::TotalLadderMemory], 49084);
    EXPECT_EQ(p.configTable[cfg::UsedLadderMemory], 2);
    EXPECT_EQ(p.configTable[cfg::AvailableLadderMemory], 49082);
    EXPECT_EQ(p.configTable[cfg::NetworkCount], 1);
}

// A page holds at most 128 words, and the check is made on the size alone: with 49082 words free,
// a 129-word network is still refused, and so is 129 passed directly to RegisterPage and
// UnregisterPage. The 128-word network brings used from 2 to 130.
TEST_F(Registration, PageLimitIs128WordsWhateverIsAvailable)
{
    EXPECT_EQ(NetworkOfSize(128).code.size(), 128u);
    EXPECT_EQ(NetworkOfSize(129).code.size(), 129u);
    RegisterNetwork(p, NetworkOfSize(128), 0);
    EXPECT_EQ(used(), 130);
    ExpectConsistent();
    ExpectFailure([&] { RegisterNetwork(p, NetworkOfSize(129), 0); },
                  u"Regist Config Table Error (Lack Space Of Page Memory).");
    ExpectFailure([&] { RegisterPage(p, 129); }, u"Regist Config Table Error (Lack Space Of Page Memory).");
    ExpectFailure([&] { UnregisterPage(p, 129); }, u"Unregist Config Table Error (Lack Space Of Page Memory).");
}

// Shrinks the memory to 12 words with 2 used, so 10 are free. A 12-word network is refused, a
// 10-word one leaves 0 available, and freeing 13 of the 12 used words fails.
TEST_F(Registration, TotalMemoryLimit)
{
    p.configTable[cfg::TotalLadderMemory] = 12;
    p.configTable[cfg::AvailableLadderMemory] = 10;
    ExpectFailure([&] { RegisterNetwork(p, NetworkOfSize(12), 1); },
                  u"Regist Config Table Error (Lack Space Of Total Memory).");
    RegisterNetwork(p, NetworkOfSize(10), 1);
    EXPECT_EQ(available(), 0);
    ExpectFailure([&] { UnregisterPage(p, 13); }, u"Unregist Config Table Error (Lack Space Of Total Memory).");
}

// Code can be inserted at any offset up to and including the end: offset 2 appends to the two
// starting words, offset 0 prepends, and offset 6 is past the five words. Removing 3 words at
// offset 3 would run past the end; 2 words there is allowed.
TEST_F(Registration, CodeSpliceBounds)
{
    RegisterCode(p, 2, {1, 2});
    EXPECT_EQ(p.ladderCode, (Words{0xF000, 0xA000, 1, 2}));
    RegisterCode(p, 0, {7});
    EXPECT_EQ(p.ladderCode, (Words{7, 0xF000, 0xA000, 1, 2}));
    ExpectFailure([&] { RegisterCode(p, 6, {1}); }, u"Regist Ladder Code Error.");
    ExpectFailure([&] { UnregisterCode(p, 3, 3); }, u"Unregist Ladder Code Error.");
    UnregisterCode(p, 3, 2);
    EXPECT_EQ(p.ladderCode, (Words{7, 0xF000, 0xA000}));
}

// Slots are bit numbers in the pulse table, slot 16w + b being bit b of word w. The first two
// blocks take bits 0 and 1 of word 0, giving 0x0003, and each block's code word carries its slot
// in the low bits of 0xC000.
TEST_F(Registration, PulseSlotsAreTheLowestFreeBits)
{
    Network two = Rung(kInputs, 2);
    RegisterPulses(p, two);
    EXPECT_EQ(two.cell(0, 1).pulseSlot, 0);
    EXPECT_EQ(two.cell(1, 1).pulseSlot, 1);
    // The pulse words carry the slots; the code keeps its length.
    EXPECT_EQ(std::count(two.code.begin(), two.code.end(), 0xC000), 1);
    EXPECT_EQ(std::count(two.code.begin(), two.code.end(), 0xC001), 1);
    EXPECT_EQ(p.pulseTable[0], 0x0003);

    // Word 0 is full and word 1 holds bits 0 and 2, so the lowest free bit is bit 1 of word 1.
    // That is slot 16 + 1 = 17, and word 1 becomes 0x0007.
    p.pulseTable[0] = 0xFFFF;
    p.pulseTable[1] = 0x0005;
    Network one = Rung(kInputs, 1);
    RegisterPulses(p, one);
    EXPECT_EQ(one.cell(0, 1).pulseSlot, 17);
    EXPECT_EQ(p.pulseTable[1], 0x0007);

    // Freeing clears the bit and resets the cell's slot to 0.
    UnregisterPulses(p, one);
    EXPECT_EQ(one.cell(0, 1).pulseSlot, 0);
    EXPECT_EQ(p.pulseTable[1], 0x0005);

    // A full table refuses, a slot beyond it cannot be freed.
    std::fill(p.pulseTable.begin(), p.pulseTable.end(), 0xFFFF);
    Network more = Rung(kInputs, 1);
    ExpectFailure([&] { RegisterPulses(p, more); }, u"Regist Pulse Table Error.");
    // 128 words of 16 bits give slots 0 to 2047, so 2048 is the first one past the end.
    more.cell(0, 1).pulseSlot = 2048;
    ExpectFailure([&] { UnregisterPulses(p, more); }, u"Unregist Pulse Table Error.");
}

// Comment entries are keyed by network position, and only commented networks have one; inserting
// or removing a network shifts every key above it.
TEST_F(Registration, CommentsFollowTheNetworkNumbers)
{
    // Adds networks 1 to 5 after the starting empty network, with comments c2 and c5 on networks 2
    // and 5 only.
    for (int i = 1; i <= 5; ++i)
        RegisterNetwork(p, Rung(kInputs + static_cast<BitAddress>(i), 0, i == 2 || i == 5 ? u"c" + std::u16string(1, u'0' + static_cast<char16_t>(i)) : u""), static_cast<size_t>(i));
    ASSERT_EQ(p.networkComments.size(), 2u);
    EXPECT_EQ(p.networkComments.at(2), u"c2");
    EXPECT_EQ(p.networkComments.at(5), u"c5");

    // Inserting at 2 stores the comment lines joined with CRLF and pushes c2 to key 3 and c5 to
    // key 6.
    RegisterNetwork(p, Rung(kInputs, 0, u"new\r\ntwo lines"), 2);
    EXPECT_EQ(p.networkComments, (std::map<uint32_t, std::u16string>{{2, u"new\r\ntwo lines"}, {3, u"c2"}, {6, u"c5"}}));
    UnregisterNetwork(p, 2);
    EXPECT_EQ(p.networkComments, (std::map<uint32_t, std::u16string>{{2, u"c2"}, {5, u"c5"}}));
    UnregisterNetwork(p, 0);  // the empty network moves both down
    EXPECT_EQ(p.networkComments, (std::map<uint32_t, std::u16string>{{1, u"c2"}, {4, u"c5"}}));
    ExpectConsistent();

    // A commented network whose entry has gone cannot be unregistered.
    p.networkComments.erase(1);
    ExpectFailure([&] { UnregisterNetwork(p, 1); }, u"Unregist Network Comment Error.");
}

// Each registration with a journal appends one entry. Its coil records pack the counter index in
// the high 16 bits and the count after the change in the low 16: the second rung on counter 4
// gives 4 << 16 | 2, and its removal gives 4 << 16 | 1.
TEST_F(Registration, CoilCountsAndTheirRecords)
{
    ChangeJournal journal;
    RegisterNetwork(p, Rung(kInputs + 4), 0, &journal);
    RegisterNetwork(p, Rung(kInputs + 4), 0, &journal);
    EXPECT_EQ(p.coilCounts[4], 2);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].kind, JournalEntry::Kind::Insertion);
    EXPECT_EQ(journal[1].coilRecords, (std::vector<CoilCountRecord>{4u << 16 | 2}));

    Network removed = UnregisterNetwork(p, 1, &journal);
    EXPECT_EQ(p.coilCounts[4], 1);
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[2].kind, JournalEntry::Kind::Removal);
    EXPECT_EQ(journal[2].position, 1u);
    EXPECT_EQ(journal[2].offset, 5u);  // after the first rung's five words
    EXPECT_EQ(journal[2].coilRecords, (std::vector<CoilCountRecord>{4u << 16 | 1}));
    // The removal entry keeps the removed network, with the same code as the one returned.
    EXPECT_EQ(journal[2].network->code, removed.code);

    // Several coils in one network give one record each, top row first.
    Network both = Rung(kInputs + 4);
    PutBit(both, 0, 3, ElementKind::OpenContact, 1);
    PutBit(both, 10, 3, ElementKind::SetCoil, kInputs + 9);
    NormaliseNetwork(both);
    // Counter 4 goes from 1 to 2 and counter 9 from 0 to 1; these direct calls change counts
    // without adding any network.
    EXPECT_EQ(RegisterCoils(p, both), (std::vector<CoilCountRecord>{4u << 16 | 2, 9u << 16 | 1}));

    // Counter limits and coils beyond the table.
    p.coilCounts[9] = 0xFFFF;
    // At 0xFFFF counter 9 cannot count one more, and at 0 it cannot count one less. Counter 4
    // would change in both calls as well, and it must come out unchanged.
    ExpectFailure([&] { RegisterCoils(p, both); }, u"Regist Coil Count Table Error.");
    p.coilCounts[9] = 0;
    ExpectFailure([&] { UnregisterCoils(p, both); }, u"Unregist Coil Count Table Error.");
    // kCoilCounters is the table size, so this coil is the first one without a counter.
    Network far = Rung(kInputs + kCoilCounters);
    ExpectFailure([&] { RegisterCoils(p, far); }, u"Regist Coil Count Table Error.");
    Network input = Rung(5);  // a "coil" on a discrete input names no counter
    ExpectFailure([&] { RegisterCoils(p, input); }, u"Regist Coil Count Table Error.");
}

// After one commented rung with a pulse block, each case makes a different step of registering a
// second network fail, and checks that the steps run before it were undone.
TEST_F(Registration, FailedNetworkRegistrationLeavesEveryTableAsItWas)
{
    RegisterNetwork(p, Rung(kInputs + 1, 1, u"first"), 0);
    ExpectConsistent();

    // Each later step fails in turn; what the earlier ones did is undone.
    p.coilCounts[7] = 0xFFFF;  // coils: the last step
    // This network also takes two pulse slots and a comment before its coil step fails, so both
    // must be given back.
    ExpectFailure([&] { RegisterNetwork(p, Rung(kInputs + 7, 2, u"late"), 1); }, u"Regist Coil Count Table Error.");
    p.coilCounts[7] = 0;

    std::fill(p.pulseTable.begin() + 1, p.pulseTable.end(), 0xFFFF);
    p.pulseTable[0] = 0xFFFE;  // one slot left for two blocks
    ExpectFailure([&] { RegisterNetwork(p, Rung(kInputs + 7, 2), 1); }, u"Regist Pulse Table Error.");
    std::fill(p.pulseTable.begin() + 1, p.pulseTable.end(), 0);
    // Restores the state left by the first rung, whose one block holds slot 0.
    p.pulseTable[0] = 0x0001;

    p.ladderCode.resize(3);  // code: the offset lies beyond the words
    const ConfigTable config = p.configTable;
    ExpectFailure([&] { RegisterNetwork(p, Rung(kInputs + 7), 2); }, u"Regist Ladder Code Error.");
    // The config words, which the page step would change, are checked again on their own.
    EXPECT_EQ(p.configTable, config);
}

// Removal runs the coil step first and the page step last, with the comment step before the code
// step. Each case breaks one step and expects the earlier ones undone.
TEST_F(Registration, FailedNetworkRemovalLeavesEveryTableAsItWas)
{
    RegisterNetwork(p, Rung(kInputs + 1, 1, u"one"), 0);
    RegisterNetwork(p, Rung(kInputs + 2, 1, u"two"), 1);
    ExpectConsistent();

    // With counter 2 at 0, the removal cannot count coil kInputs + 2 down.
    p.coilCounts[2] = 0;  // the first step
    ExpectFailure([&] { UnregisterNetwork(p, 1); }, u"Unregist Coil Count Table Error.");
    p.coilCounts[2] = 1;

    const size_t offset = NetworkOffset(p.networks, 1);
    const Words code = p.ladderCode;
    p.ladderCode.resize(offset + 2);  // the code step, after coils and comment
    ExpectFailure([&] { UnregisterNetwork(p, 1); }, u"Unregist Ladder Code Error.");
    p.ladderCode = code;
    const auto before = p.networkComments;

    Network bad = p.networks.at(1);  // the pulse step: a slot beyond the table
    for (Cell& c : bad.cells)
        if (c.kind == ElementKind::FunctionBlock)
            c.pulseSlot = 4000;
    // Re-encoding puts slot 4000 into the code. Copying that code over the network's words keeps
    // the list and the ladder code in agreement, so the earlier steps pass and the failure comes
    // from the pulse step.
    EncodeNetwork(bad);
    p.networks.replace(1, std::make_shared<const Network>(bad));
    std::copy(bad.code.begin(), bad.code.end(), p.ladderCode.begin() + static_cast<long>(offset));
    ExpectFailure([&] { UnregisterNetwork(p, 1); }, u"Unregist Pulse Table Error.");
    // The comment step ran before the pulse step, so its entry must be back under network 1.
    EXPECT_EQ(p.networkComments, before);
    // Rebuilding from the restored code hands out fresh slots, so the next case starts from a
    // consistent project.
    RebuildProgram(p);

    // 3 used words are fewer than this network holds, so freeing its page fails.
    p.configTable[cfg::UsedLadderMemory] = 3;  // the page step, the last one
    ExpectFailure([&] { UnregisterNetwork(p, 1); }, u"Unregist Config Table Error (Lack Space Of Total Memory).");
}

// The first rung takes slot 0 and the second's blocks take slots 1 and 2. Removing the second
// frees those two and returns a network with its cells at slot 0 and both pulse words reading
// 0xC000, leaving 0x0001.
TEST_F(Registration, RemovedNetworkComesBackWithItsSlotsFreed)
{
    RegisterNetwork(p, Rung(kInputs, 1), 0);
    RegisterNetwork(p, Rung(kInputs, 2), 1);
    EXPECT_EQ(p.networks.at(1).cell(0, 1).pulseSlot, 1);
    EXPECT_EQ(p.networks.at(1).cell(1, 1).pulseSlot, 2);
    Network removed = UnregisterNetwork(p, 1);
    EXPECT_EQ(removed.cell(0, 1).pulseSlot, 0);
    EXPECT_EQ(removed.cell(1, 1).pulseSlot, 0);
    EXPECT_EQ(std::count(removed.code.begin(), removed.code.end(), 0xC000), 2);
    EXPECT_EQ(p.pulseTable[0], 0x0001);
    ExpectConsistent();
    // Registered again it gets the free slots back.
    RegisterNetwork(p, removed, 0);
    // Re-registered at 0, it takes the lowest free slots again, 1 and 2, so the table reads
    // 0x0007.
    EXPECT_EQ(p.networks.at(0).cell(0, 1).pulseSlot, 1);
    EXPECT_EQ(p.pulseTable[0], 0x0007);
    ExpectConsistent();
    // Position 9 lies past the three networks, for removal and insertion alike.
    EXPECT_THROW(UnregisterNetwork(p, 9), ErrorText);
    EXPECT_THROW(RegisterNetwork(p, removed, 9), ErrorText);
}

// The rebuild starts from the ladder code and the comment map only. Slots, pulse bits, coil counts
// and the used-memory word are recomputed, whatever they held before.
TEST_F(Registration, RebuildSplitsDecodesAndRegistersInOrder)
{
    Network a = Rung(kInputs + 1, 1, u"first\r\nline two");
    Network b = Rung(kInputs + 1, 2);
    Network empty;
    NormaliseNetwork(empty);
    // Slots as some other program had them: the rebuild hands out fresh ones.
    for (Network* n : {&a, &b})
        for (Cell& c : n->cells)
            if (c.kind == ElementKind::FunctionBlock)
                c.pulseSlot = 77;
    EncodeNetwork(a);
    EncodeNetwork(b);
    p.ladderCode.clear();
    for (const Network* n : {&a, &b, &empty})
        p.ladderCode.insert(p.ladderCode.end(), n->code.begin(), n->code.end());
    p.networkComments = {{0, u"first\r\nline two"}, {2, u"last"}};
    // Every pulse bit is set and every counter is at 3, so only recomputed values can pass the
    // checks below.
    p.pulseTable.assign(kPulseTableWords, 0xFFFF);
    p.coilCounts.assign(kCoilCounters, 3);
    p.configTable[cfg::UsedLadderMemory] = 999;

    RebuildProgram(p);
    ASSERT_EQ(p.networks.size(), 3u);
    ExpectConsistent();
    // Comments attach by position and are split at CRLF: the empty network 2 takes the comment
    // "last", and network 1 gets none.
    EXPECT_EQ(p.networks.at(0).comment, (std::vector<std::u16string>{u"first", u"line two"}));
    EXPECT_TRUE(p.networks.at(1).comment.empty());
    EXPECT_EQ(p.networks.at(2).comment, (std::vector<std::u16string>{u"last"}));
    EXPECT_EQ(p.networkComments.size(), 2u);
    // The three blocks, in order, get slots 0, 1 and 2, so word 0 is 0x0007.
    EXPECT_EQ(p.networks.at(0).cell(0, 1).pulseSlot, 0);
    EXPECT_EQ(p.networks.at(1).cell(0, 1).pulseSlot, 1);
    EXPECT_EQ(p.networks.at(1).cell(1, 1).pulseSlot, 2);
    EXPECT_EQ(p.pulseTable[0], 0x0007);
    // Both rungs use coil kInputs + 1, so counter 1 is 2 and all the others are 0.
    EXPECT_EQ(p.coilCounts[1], 2);
    EXPECT_EQ(std::count(p.coilCounts.begin(), p.coilCounts.end(), 0), kCoilCounters - 1);
}

// Each case feeds code and comments to a rebuild that must fail with the given text. Afterwards
// the project must equal its earlier state, apart from the code and comments the case put in.
TEST_F(Registration, RebuildFailuresLeaveTheProjectAsItWas)
{
    RegisterNetwork(p, Rung(kInputs + 1, 1, u"kept"), 0);
    const Tables before(p);
    struct Case {
        const char* name;
        Words code;
        std::map<uint32_t, std::u16string> comments;
        std::u16string text;
    };
    // A 129-word network that already breaks the page limit, followed by a network that cannot be
    // translated.
    Words pageThenBadCode = NetworkOfSize(129).code;
    pageThenBadCode.insert(pageThenBadCode.end(), {0xF000, 0xA003, 0x0000});
    // The sixth case shows that the missing-network check also wins over a page error in the same
    // code.
    const Case cases[] = {
        // A translation failure anywhere wins over a registration failure before it.
        {"oversized page, then bad code", pageThenBadCode, {}, DecodeErrorText(u"_3")},
        {"words before the first mark", {0xA000, 0xF000, 0xA000}, {}, DecodeErrorText(u"_1")},
        {"undecodable network", {0xF000, 0xA000, 0xF000, 0xA003, 0x0000}, {}, DecodeErrorText(u"_3")},
        {"block not in the catalogue", {0xF000, 0xA001, 0xE0FE}, {}, DecodeErrorText(u"_6")},
        {"comment of a missing network", {0xF000, 0xA000}, {{1, u"x"}},
         u"Network Comment Names A Network That Does Not Exist : NETWORK 1"},
        {"oversized page and a comment of a missing network", NetworkOfSize(129).code, {{1, u"x"}},
         u"Network Comment Names A Network That Does Not Exist : NETWORK 1"},
        {"network over one page", NetworkOfSize(129).code, {}, u"Regist Config Table Error (Lack Space Of Page Memory)."},
        {"coil beyond the count table", {0xF000, 0xA001, 0xD81F, 0x9FFF}, {}, u"Regist Coil Count Table Error."},
    };
    for (const Case& c : cases) {
        // The same project serves every case, so any change a case left behind would also show up
        // in the next one.
        ProjectData& q = p;
        q.ladderCode = c.code;
        q.networkComments = c.comments;
        Tables expected = before;
        expected.code = c.code;
        expected.comments = c.comments;
        try {
            RebuildProgram(q);
            ADD_FAILURE() << c.name;
        } catch (const ErrorText& e) {
            EXPECT_EQ(e.text(), c.text) << c.name;
        }
        // The networks compared are the pointers from before, so a failed rebuild must keep the
        // old network objects too.
        EXPECT_TRUE(Tables(q) == expected) << c.name;
    }

    // More code than the ladder memory holds.
    p.ladderCode.clear();
    // Three 100-word networks need 300 words, more than the 250 allowed.
    for (int i = 0; i < 3; ++i) {
        Network n = NetworkOfSize(100);
        p.ladderCode.insert(p.ladderCode.end(), n.code.begin(), n.code.end());
    }
    p.networkComments.clear();
    p.configTable[cfg::TotalLadderMemory] = 250;
    try {
        RebuildProgram(p);
        ADD_FAILURE();
    } catch (const ErrorText& e) {
        EXPECT_EQ(e.text(), u"Regist Config Table Error (Lack Space Of Total Memory).");
    }
    // Only the networks and the used-memory word are compared here, since the code and comments
    // now differ from the snapshot.
    EXPECT_EQ(p.networks.size(), before.networks.size());
    EXPECT_EQ(p.configTable[cfg::UsedLadderMemory], before.config[cfg::UsedLadderMemory]);
}

// Empty code gives an empty list, not one empty network, with all 49084 words available.
TEST_F(Registration, RebuildOfNoCodeGivesNoNetworks)
{
    p.ladderCode.clear();
    RebuildProgram(p);
    EXPECT_TRUE(p.networks.empty());
    EXPECT_EQ(used(), 0);
    EXPECT_EQ(available(), 49084);
    ExpectConsistent();
}

// With 2 the page-memory message comes back in Chinese; with 1 the coil-count message has the
// English wording the failure tests expect.
TEST_F(Registration, RegistrationTextsInChinese)
{
    EXPECT_EQ(Text(msg::RegistPageMemory, 2), u"注册配置表错误 (页内存空间不足)。");
    EXPECT_EQ(Text(msg::UnregistCoilCount, 1), u"Unregist Coil Count Table Error.");
}
