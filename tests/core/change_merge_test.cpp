// Several in-place changes joined into one history entry: one undo takes
// them all back, one redo puts them all in again, and joins that would lose
// track of networks are refused with the history untouched.

#include "edit_fixture.h"

using namespace korvex;
using namespace korvex::test;

namespace {

class MergeTest : public EditTest {
protected:
    // Networks 0..3 each with a contact on 10001 at (0, 0) and a coil.
    void FourNetworks()
    {
        for (int n = 0; n < 4; ++n) {
            Contact(n, 0, 0, u"10001");
            CoilAt(n, 0, n == 2 ? u"00007" : u"00003");
        }
    }
};

}  // namespace

TEST_F(MergeTest, JoinedChangesUndoAndRedoAsOne)
{
    FourNetworks();
    const auto before = Program();
    const EditState state = EditState::Capture();
    const size_t first = P().history.cursor;
    // Networks 3, then 0, then 3 again: out of order and touching one network twice.
    ChangeReference(MakeLocation(3, 0, 0), u"10001", u"10002");
    ChangeReference(MakeLocation(0, 0, 0), u"10001", u"10005");
    ChangeReference(MakeLocation(3, 0, 0), u"10002", u"10009");
    const auto after = Program();
    MergeChanges(P(), first);
    ASSERT_EQ(P().history.changes.size(), first + 1);
    EXPECT_EQ(P().history.cursor, first + 1);
    EXPECT_EQ(Program(), after);

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Program(), before);
    EXPECT_EQ(P().ladderCode, state.ladderCode);
    EXPECT_EQ(P().coilCounts, state.coilCounts);
    EXPECT_EQ(P().history.cursor, first);
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Program(), after);
    EXPECT_EQ(At(0, 0, 0).ref, InputBit(5));
    EXPECT_EQ(At(3, 0, 0).ref, InputBit(9));
    EXPECT_EQ(At(1, 0, 0).ref, InputBit(1));
}

TEST_F(MergeTest, OneChangeOrNoneStaysAsItIs)
{
    FourNetworks();
    const size_t first = P().history.cursor;
    MergeChanges(P(), first);
    EXPECT_EQ(P().history.cursor, first);
    ChangeReference(MakeLocation(1, 0, 0), u"10001", u"10002");
    const EditState one = EditState::Capture();
    MergeChanges(P(), first);
    EXPECT_EQ(EditState::Capture(), one);
}

TEST_F(MergeTest, ChangesThatInsertOrRemoveNetworksAreNotJoined)
{
    FourNetworks();
    const size_t first = P().history.cursor;
    ChangeReference(MakeLocation(1, 0, 0), u"10001", u"10002");
    Select(2, 0, 0);
    InsertNetwork();
    const EditState state = EditState::Capture();
    EXPECT_THROW(MergeChanges(P(), first), ErrorText);
    EXPECT_EQ(EditState::Capture(), state);
    // A start past the cursor is refused too.
    EXPECT_THROW(MergeChanges(P(), P().history.cursor + 1), ErrorText);
}
