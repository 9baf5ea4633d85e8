// The commit with its rollback, undo and redo, the online hand-off, the
// program backup and snapshot, and random edit sequences checked against a
// rebuild of the memory tables.

#include <random>

#include "core/common/link_state.h"
#include "core/project/project_snapshot.h"
#include "edit_fixture.h"

using namespace korvex;
using namespace korvex::test;

namespace {

using Words = std::vector<uint16_t>;

// Marks the link online under the state lock for the lifetime of one scope. The destructor clears
// the flag, even when an assertion leaves the test early, so later tests start offline.
struct OnlineScope {
    OnlineScope()
    {
        std::lock_guard lock(StateLock());
        Link().onlineActive = true;
    }
    ~OnlineScope()
    {
        std::lock_guard lock(StateLock());
        Link().onlineActive = false;
    }
};

// These are the exact texts the canceled commits are expected to show, in both the message box and
// the output notes.
const std::u16string kCanceledPage =
    u"This Action Has Been Canceled By System.\r\n Reason : Regist Config Table Error (Lack Space Of Page Memory).";
const std::u16string kCanceledTotal =
    u"This Action Has Been Canceled By System.\r\n Reason : Regist Config Table Error (Lack Space Of Total Memory).";

}  // namespace

TEST_F(EditTest, PageOverflowCancelsAndLeavesEverythingAsItWas)
{
    // Fill network 0 with contacts on a high coil, two words each, until a
    // network would pass 128 words.
    EditState before;
    bool failed = false;
    // The loop tries up to 70 cells and stops at the first refusal. The state is captured before
    // each attempt, so `before` always holds the state just before the failing contact.
    for (int x = 0; x < 10 && !failed; ++x)
        for (int y = 0; y < 7 && !failed; ++y) {
            before = EditState::Capture();
            const size_t boxes = services->boxes.size();
            try {
                Contact(0, x, y, u"07000");
            } catch (const ErrorText& e) {
                failed = true;
                // A silent error has already been reported: exactly one new message box must have
                // appeared.
                EXPECT_TRUE(e.silent());
                EXPECT_EQ(services->boxes.size(), boxes + 1);
            }
        }
    ASSERT_TRUE(failed);
    // The failing network stays under the 128-word limit yet close to it, which shows the limit
    // and not some other check stopped it.
    EXPECT_LE(Net(0).code.size(), 128u);
    EXPECT_GT(Net(0).code.size(), 120u);
    EXPECT_EQ(EditState::Capture(), before);
    ASSERT_FALSE(services->boxes.empty());
    EXPECT_EQ(services->boxes.back().text, kCanceledPage);
    EXPECT_EQ(services->boxes.back().style, mb::Ok | mb::IconInformation);
    ASSERT_FALSE(notes.OutputLines().empty());
    EXPECT_EQ(notes.OutputLines().back(), kCanceledPage);

    // Undo right after the failed commit undoes the last successful change.
    const auto program = Program();
    const size_t words = Net(0).code.size();
    EXPECT_TRUE(Undo());
    // The refused contact left no history entry, so the undo removes the last two-word contact
    // that succeeded.
    EXPECT_EQ(Net(0).code.size(), words - 2);
    EXPECT_TRUE(Redo());
    EXPECT_EQ(Program(), program);
}

TEST_F(EditTest, FailureInTheMiddleOfAChangeRollsBackEveryStep)
{
    // Networks: A (3 words) and the empty one (2 words), with 1 word to spare.
    // A contact in the empty network takes it out (3 words free), registers
    // the new empty network that follows it (1 left), then fails on its own 3 words.
    ProjectData& p = P();
    Contact(0, 0, 0);
    // Total memory is set to the code size plus one word, and the available word count to 1, so
    // only one spare word remains.
    p.configTable[cfg::TotalLadderMemory] = static_cast<uint16_t>(p.ladderCode.size() + 1);
    p.configTable[cfg::AvailableLadderMemory] = 1;
    const EditState before = EditState::Capture();
    try {
        Contact(1, 0, 0, u"10005");
        FAIL() << "the commit should have failed";
    } catch (const ErrorText& e) {
        EXPECT_TRUE(e.silent());
    }
    // All steps of the failed change are rolled back, including the registration that had already
    // succeeded.
    EXPECT_EQ(EditState::Capture(), before);
    EXPECT_EQ(services->boxes.back().text, kCanceledTotal);
    // The journal of the failed commit shows the steps that were undone.
    ASSERT_EQ(LastJournal().size(), 2u);
    EXPECT_EQ(LastJournal()[0].kind, JournalEntry::Kind::Removal);
    EXPECT_EQ(LastJournal()[1].kind, JournalEntry::Kind::Insertion);
    EXPECT_TRUE(LastJournal()[1].network->IsEmptyNetwork());
}

TEST_F(EditTest, UndoAndRedoWalkTheHistory)
{
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(Redo());

    // Entry k of programs and states records the project after k edits, with entry 0 as the start.
    std::vector<std::vector<std::pair<Words, std::vector<std::u16string>>>> programs{Program()};
    std::vector<EditState> states{EditState::Capture()};
    auto step = [&](std::function<void()> edit) {
        edit();
        programs.push_back(Program());
        states.push_back(EditState::Capture());
    };
    step([] { Contact(0, 0, 0); });
    step([] { CoilAt(0, 0); });
    step([] {
        Select(1, 1, 1);
        PlaceFunctionBlock(1, true, {u"#5", u"40001", u"#1"});
    });
    step([] {
        SelectNetworks(0, 1);
        EditNetworkComment(u"first");
    });
    step([] {
        Select(0, 0, 0);
        InsertNetwork();
    });
    step([] {
        SelectNetworks(1, 3);
        DeleteNetwork();
    });
    const size_t n = programs.size() - 1;
    // The loop undoes from the last edit down to the start. After each undo the history cursor
    // must equal the number of edits still applied.
    for (size_t k = n; k-- > 0;) {
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Program(), programs[k]) << k;
        const EditState now = EditState::Capture();
        EXPECT_EQ(now.ladderCode, states[k].ladderCode) << k;
        EXPECT_EQ(now.networkComments, states[k].networkComments) << k;
        EXPECT_EQ(now.coilCounts, states[k].coilCounts) << k;
        EXPECT_EQ(now.config, states[k].config) << k;
        EXPECT_EQ(now.cursor, k);
    }
    EXPECT_FALSE(Undo());
    EXPECT_TRUE(CanRedo());
    for (size_t k = 1; k <= n; ++k) {
        ASSERT_TRUE(Redo());
        EXPECT_EQ(Program(), programs[k]) << k;
        EXPECT_EQ(EditState::Capture().ladderCode, states[k].ladderCode) << k;
    }
    EXPECT_FALSE(Redo());

    // A new edit after undoing drops the undone changes: nothing to redo.
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    Contact(0, 5, 5);
    EXPECT_FALSE(CanRedo());
    EXPECT_FALSE(Redo());
    EXPECT_EQ(P().history.changes.size(), n - 1);
}

TEST_F(EditTest, FailedUndoAndRedoLeaveEverythingAsItWas)
{
    Contact(0, 0, 0);
    Contact(0, 1, 0);
    SelectNetworks(0, 1);
    // Deleting networks 0..1 removes the only real network and leaves the trailing empty one.
    DeleteNetwork();  // the program is now the empty network alone

    // No room left: undoing the deletion cannot register the network again.
    ProjectData& p = P();
    // Total memory equal to used memory, with nothing available, means re-registering any network
    // fails.
    p.configTable[cfg::TotalLadderMemory] = p.configTable[cfg::UsedLadderMemory];
    p.configTable[cfg::AvailableLadderMemory] = 0;
    const EditState before = EditState::Capture();
    // The failed undo changes nothing and reports the total-memory cancellation. The history
    // cursor is part of the captured state, so it too must be unchanged.
    EXPECT_THROW(Undo(), ErrorText);
    EXPECT_EQ(EditState::Capture(), before);
    EXPECT_EQ(services->boxes.back().text, kCanceledTotal);

    // With room again, undo works; redo then fails when the room is gone.
    p.configTable[cfg::TotalLadderMemory] = 49084;
    p.configTable[cfg::AvailableLadderMemory] = static_cast<uint16_t>(49084 - p.configTable[cfg::UsedLadderMemory]);
    ASSERT_TRUE(Undo());
    // The first undo restores the deleted network; the second takes away the second contact.
    ASSERT_TRUE(Undo());  // back to one contact
    p.configTable[cfg::TotalLadderMemory] = p.configTable[cfg::UsedLadderMemory];
    p.configTable[cfg::AvailableLadderMemory] = 0;
    const EditState beforeRedo = EditState::Capture();
    // Redo would add the second contact again, which needs room that no longer exists.
    EXPECT_THROW(Redo(), ErrorText);
    EXPECT_EQ(EditState::Capture(), beforeRedo);
}

TEST_F(EditTest, OnlineHandOffGetsTheJournal)
{
    std::vector<ChangeJournal> sent;
    // The hook records each journal handed off, so the test can inspect every online change.
    SetOnlineChangeHook([&](ChangeJournal j) { sent.push_back(std::move(j)); });
    Contact(0, 0, 0);
    EXPECT_TRUE(sent.empty());  // offline: nothing is sent

    OnlineScope online;
    CoilAt(0, 0, u"00003");
    ASSERT_EQ(sent.size(), 1u);
    const ChangeJournal& j = sent[0];
    // Placing the coil replaces network 0: the old code is journaled as a removal at position 0
    // and word offset 0, then the new code is journaled as an insertion.
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].kind, JournalEntry::Kind::Removal);
    EXPECT_EQ(j[0].position, 0u);
    EXPECT_EQ(j[0].offset, 0u);
    EXPECT_EQ(j[0].network->code, (Words{0xF000, 0xA001, 0x0000}));
    EXPECT_EQ(j[1].kind, JournalEntry::Kind::Insertion);
    EXPECT_EQ(j[1].network->code, Net(0).code);
    // The coil 00003 counted once: record (index 2) << 16 | 1.
    EXPECT_EQ(j[1].coilRecords, std::vector<CoilCountRecord>{(2u << 16) | 1});

    ASSERT_TRUE(Undo());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1][0].kind, JournalEntry::Kind::Removal);
    // Undoing the coil sends a removal whose coil record brings the same coil's count back to 0.
    EXPECT_EQ(sent[1][0].coilRecords, std::vector<CoilCountRecord>{(2u << 16) | 0});
    ASSERT_TRUE(Redo());
    EXPECT_EQ(sent.size(), 3u);

    // A refused edit sends nothing.
    EXPECT_TRUE(RefusedSilently([] { Contact(0, 10, 3); }));
    EXPECT_EQ(sent.size(), 3u);

    // A hand-off that fails cancels the change like a registration failure.
    SetOnlineChangeHook([](ChangeJournal) { throw ErrorText(u"Link busy."); });
    const EditState before = EditState::Capture();
    EXPECT_THROW(Contact(0, 4, 4), ErrorText);
    EXPECT_EQ(EditState::Capture(), before);
    EXPECT_EQ(services->boxes.back().text, u"This Action Has Been Canceled By System.\r\n Reason : Link busy.");
}

TEST_F(EditTest, ProgramBackupAndSnapshotPutTheProgramBack)
{
    Contact(0, 0, 0);
    CoilAt(0, 0);
    // The undo leaves the history cursor at 1 with the coil available to redo. This is what the
    // snapshot and backup must preserve.
    ASSERT_TRUE(Undo());
    ProjectData& p = P();
    p.referenceComments[u"00001"] = {u"Lamp", u""};
    const EditState before = EditState::Capture();
    const auto program = Program();

    ProjectSnapshot snapshot;
    snapshot.Take(p);
    ProgramBackup backup;
    backup.Take(p);

    // Something that rebuilds the program from other code.
    p.ladderCode = {0xF000, 0xA001, 0xDC00, 0xF000, 0xA000};
    p.referenceComments.clear();
    Select(0, 0, 0);
    RebuildProgram(p);
    ASSERT_NE(Program(), program);
    // The rebuild starts a new history and selects nothing.
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(p.selection, CellSelection{});

    // The snapshot and the backup together must bring back the program, the reference comments and
    // the history with its pending redo.
    snapshot.Restore(p);
    backup.Restore(p);
    EXPECT_EQ(EditState::Capture(), before);
    EXPECT_EQ(Program(), program);
    EXPECT_EQ(p.referenceComments.at(u"00001").comment, u"Lamp");
    EXPECT_EQ(p.history.cursor, 1u);
    EXPECT_TRUE(CanRedo());
    ASSERT_TRUE(Redo());
    // The redo puts back the coil placed earlier, in column 10 of row 0.
    EXPECT_EQ(At(0, 10, 0).kind, ElementKind::Coil);
}

namespace {

// Memory tables as a rebuild from LadderCode makes them. Pulse blocks get
// their slots afresh in network order there, so slot numbers are compared
// only by how many are taken, and pulse words in the code by their presence.
Words WithoutSlots(Words code)
{
    // Any word whose top five bits match those of 0xC000 loses its low 11 bits. For example,
    // 0xC123 becomes 0xC000, while 0xC823 is left as is.
    for (auto& w : code)
        if ((w & 0xF800) == 0xC000)
            w = 0xC000;
    return code;
}

int SlotsTaken(const std::vector<uint16_t>& table)
{
    int n = 0;
    // Counts set bits across the table, so {0x0003, 0x0100} gives 3.
    for (uint16_t w : table)
        n += __builtin_popcount(w);
    return n;
}

void ExpectTablesMatchARebuild(const char* when)
{
    // The copy is rebuilt only from its own ladder code. The tables the edits maintained must then
    // agree with those the rebuild derives.
    ProjectData copy = Project();
    RebuildProgram(copy);
    const ProjectData& p = Project();
    EXPECT_EQ(p.configTable, copy.configTable) << when;
    EXPECT_EQ(WithoutSlots(p.ladderCode), WithoutSlots(copy.ladderCode)) << when;
    EXPECT_EQ(p.networkComments, copy.networkComments) << when;
    EXPECT_EQ(p.coilCounts, copy.coilCounts) << when;
    EXPECT_EQ(SlotsTaken(p.pulseTable), SlotsTaken(copy.pulseTable)) << when;
    ASSERT_EQ(p.networks.size(), copy.networks.size()) << when;
    size_t words = 0;
    for (size_t i = 0; i < p.networks.size(); ++i) {
        words += p.networks.at(i).code.size();
        EXPECT_EQ(WithoutSlots(p.networks.at(i).code), WithoutSlots(copy.networks.at(i).code)) << when;
        EXPECT_EQ(p.networks.at(i).comment, copy.networks.at(i).comment) << when;
    }
    // The network word counts must add up exactly to the flat ladder code.
    EXPECT_EQ(words, p.ladderCode.size()) << when;
    // Every state must end with the empty network.
    EXPECT_TRUE(p.networks.at(p.networks.size() - 1).IsEmptyNetwork()) << when;
}

std::vector<std::pair<Words, std::vector<std::u16string>>> ProgramWithoutSlots()
{
    auto program = Program();
    for (auto& [code, comment] : program)
        code = WithoutSlots(code);
    return program;
}

}  // namespace

TEST_F(EditTest, RandomEditsKeepTheTablesInStepAndUndoToTheStart)
{
    // A fixed seed makes every run take the same edit sequence, so any failure repeats.
    std::mt19937 rng(20261213);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    services->answers.clear();  // every question answered Yes
    const std::u16string coils[] = {u"00001", u"00002", u"00017", u"06953", u"09984"};
    const std::u16string contacts[] = {u"10001", u"10002", u"12048", u"00001", u"07000"};

    for (int seed = 0; seed < 4; ++seed) {
        NewProgram();
        const auto start = ProgramWithoutSlots();
        int done = 0;
        for (int i = 0; i < 150; ++i) {
            const int networks = static_cast<int>(Count());
            // pick(n) returns 0..n-1. The network index can therefore equal the network count,
            // which selects past the last network.
            const int n = pick(networks + 1);  // now and then past the end
            const int x = pick(11), y = pick(7);
            Select(n, x, y);
            const int op = pick(16);
            try {
                switch (op) {
                case 0:
                case 1: PlaceElement(ElementKind::OpenContact, contacts[pick(5)]); break;
                case 2: PlaceElement(ElementKind::CloseContact, contacts[pick(5)]); break;
                case 3:
                    // The element kind is one of the five values from 3 to 7, each paired with a
                    // random coil address.
                    PlaceElement(static_cast<ElementKind>(3 + pick(5)), coils[pick(5)]);
                    break;
                case 4: ToggleHorizontalLine(); break;
                case 5: ToggleVerticalLine(); break;
                case 6:
                    PlaceFunctionBlock(1, pick(2) == 0, {u"#10", u"40001", u"#2"});
                    break;
                case 7: PlaceFunctionBlock(4, true, {u""}); break;
                case 8:
                    // The area grows one to three cells right and down from the cursor, capped at
                    // 11 columns and 7 rows.
                    SelectArea(n, x, y, std::min(11, x + 1 + pick(3)), std::min(7, y + 1 + pick(3)));
                    DeleteCells();
                    break;
                case 9: pick(2) ? DeleteRow() : InsertRow(); break;
                case 10: pick(2) ? DeleteColumn() : InsertColumn(); break;
                case 11: InsertNetwork(); break;
                case 12:
                    SelectNetworks(n, std::min(networks, n + 1 + pick(2)));
                    DeleteNetwork();
                    break;
                case 13:
                    SelectNetworks(n, n + 1);
                    EditNetworkComment(pick(2) ? std::u16string()
                                               : u"note " + std::u16string(1, static_cast<char16_t>(u'a' + pick(26))));
                    break;
                case 14: Undo(); break;
                case 15: Redo(); break;
                }
                // Undo or Redo returning false still counts as done; only a thrown error does not.
                ++done;
            } catch (const ErrorText& e) {
                // Any refusal must be a silent error that has already been reported; any other
                // error fails the test.
                ASSERT_TRUE(e.silent()) << "op " << op;
            }
            ExpectTablesMatchARebuild("after an edit");
            // The test stops at the first mismatch so one broken state does not produce 150
            // repeated failures.
            if (::testing::Test::HasFailure())
                return;
        }
        // More than 50 successes out of 150 shows that the sequence mostly edits rather than being
        // refused.
        EXPECT_GT(done, 50);
        // Undoing until nothing is left must bring the program back to how it started, apart from
        // pulse slot numbers.
        while (Undo()) {
        }
        EXPECT_EQ(ProgramWithoutSlots(), start) << seed;
        ExpectTablesMatchARebuild("after undoing everything");
    }
}
