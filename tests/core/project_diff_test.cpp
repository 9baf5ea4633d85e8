// Project differences: networks lined up by content, the other tables by
// their lines, and the report korvex-cli diff prints.

#include <gtest/gtest.h>

#include "core/common/language.h"
#include "core/compare/network_alignment.h"
#include "core/compare/project_diff.h"
#include "ladder_fixtures.h"
#include "project_generator.h"

using namespace korvex;

namespace {

using Kind = NetworkPairing::Kind;

// Tests project comparison. AlignNetworks lines up two lists of network hashes with a similarity
// callback and returns only the pairings that differ. DiffProjects compares two ProjectTables into
// network pairings and table lines, and DiffReport turns that result into text. The fixture builds
// one project of six two-contact networks plus a fixed final network and copies it to b; each test
// then edits b (and sometimes a) before comparing. Options decide whether comments count and,
// through fileOnly, whether data the PLC does not hold is compared.
struct AlignmentCase {
    const char* name;
    std::vector<uint64_t> before, after;
    std::vector<NetworkPairing> expected;
};

TEST(NetworkAlignmentTest, EditsAreFoundWhereTheyAre)
{
    // A pairing holds a before index and an after index; Added puts 0 as before and Removed puts 0
    // as after. An element with a similarity score becomes Changed in place (2 → 7), and one with
    // no score becomes Added or Removed (9). A moved network is reported as a removal plus an
    // addition.
    const AlignmentCase cases[] = {
        {"equal", {1, 2, 3}, {1, 2, 3}, {}},
        {"insert at the front", {1, 2, 3}, {9, 1, 2, 3}, {{Kind::Added, 0, 0}}},
        {"insert in the middle", {1, 2, 3, 4}, {1, 2, 9, 3, 4}, {{Kind::Added, 0, 2}}},
        {"remove the last", {1, 2, 3}, {1, 2}, {{Kind::Removed, 2, 0}}},
        {"change one", {1, 2, 3}, {1, 7, 3}, {{Kind::Changed, 1, 1}}},
        {"change and insert", {1, 2, 3}, {1, 9, 7, 3}, {{Kind::Added, 0, 1}, {Kind::Changed, 1, 2}}},
        {"from nothing", {}, {5, 6}, {{Kind::Added, 0, 0}, {Kind::Added, 0, 1}}},
        {"moved", {1, 2, 3}, {2, 3, 1}, {{Kind::Removed, 0, 0}, {Kind::Added, 0, 2}}},
    };
    // Similarity: 7 is much like 2, 9 like nothing.
    const auto similar = [](const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
        // Returns 5 only for a before value of 2 against an after value of 7, so those two pair as
        // a change and nothing else does.
        return [&a, &b](size_t i, size_t j) -> size_t { return a[i] == 2 && b[j] == 7 ? 5 : 0; };
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlignNetworks(c.before, c.after, similar(c.before, c.after)), c.expected);
    }
}

TEST(NetworkAlignmentTest, BeyondTheSearchLimitTheRestIsPairedByPosition)
{
    std::vector<uint64_t> a, b;
    for (uint64_t i = 0; i < 50; ++i) {
        a.push_back(i);
        b.push_back(1000 + i);
    }
    // With a search limit of 10 against 50 unrelated networks, each index is paired with the same
    // index as Changed.
    const auto pairs = AlignNetworks(a, b, [](size_t, size_t) { return size_t{0}; }, 10);
    ASSERT_EQ(pairs.size(), 50u);
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(pairs[i], (NetworkPairing{Kind::Changed, i, i}));
}

class ProjectDiffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(LanguageEnglish);
        test::LoadShippedCatalogue();
        NewProjectTables(a);
        FillEmptyMap(a.userMap);
        FillEmptyMap(a.systemMap);
        a.ladderCode.clear();
        // Network i uses contacts i and i + 1 and coil 2048 + i, so no two networks are alike.
        for (int i = 0; i < 6; ++i)
            Add(a, Contacts(static_cast<BitAddress>(i)));
        // The fixed final network is appended as raw words after the six contact networks.
        Add(a, {0xF000, 0xA000});
        b = a;
    }

    static std::vector<uint16_t> Contacts(BitAddress first, int count = 2)
    {
        Network n;
        for (int k = 0; k < count; ++k)
            test::PutBit(n, k, 0, ElementKind::OpenContact, first + static_cast<BitAddress>(k));
        // The report shows address 100 as contact 10101 and address 2148 as coil 00101.
        test::PutBit(n, kCoilColumn, 0, ElementKind::Coil, 2048 + first);
        // Fills n.code from the cells placed above, and that code is what gets returned.
        NormaliseNetwork(n);
        return n.code;
    }
    static void Add(ProjectTables& t, const std::vector<uint16_t>& code)
    {
        t.ladderCode.insert(t.ladderCode.end(), code.begin(), code.end());
    }
    // Replaces the networks of `t` by `networks`.
    static void SetNetworks(ProjectTables& t, const std::vector<std::vector<uint16_t>>& networks)
    {
        t.ladderCode.clear();
        for (const auto& n : networks)
            Add(t, n);
    }

    ProjectTables a, b;
};

TEST_F(ProjectDiffTest, EqualProjectsHaveNoDifference)
{
    EXPECT_TRUE(DiffProjects(a, b).Empty());
    EXPECT_TRUE(DiffReport(DiffProjects(a, b)).empty());
}

TEST_F(ProjectDiffTest, AnInsertedNetworkIsOneInsertion)
{
    auto networks = SplitNetworks(a.ladderCode);
    // Three contacts at 100..102 inserted as network 2 give one Added pairing with after index 2
    // and no table lines.
    networks.insert(networks.begin() + 2, Contacts(100, 3));
    SetNetworks(b, networks);
    const ProjectDifference d = DiffProjects(a, b);
    ASSERT_EQ(d.networks.size(), 1u);
    EXPECT_EQ(d.networks[0].pairing, (NetworkPairing{Kind::Added, 0, 2}));
    EXPECT_TRUE(d.lines.empty());
    EXPECT_EQ(DiffReport(d), (std::vector<std::string>{"+ network 2", "  + 0,0 A 10101", "  + 1,0 A 10102",
                                                       "  + 2,0 A 10103", "  + 10,0 O 00101"}));
}

TEST_F(ProjectDiffTest, AChangedNetworkShowsOnlyItsChangedCells)
{
    auto networks = SplitNetworks(a.ladderCode);
    networks.erase(networks.begin());  // network 0 removed: later numbers move up
    Network n;
    n.code = networks[3];
    DecodeNetwork(n);
    // Only cell (1,0) changes, from an open to a closed contact, so the report lists that cell's
    // old and new form and the new comment rather than the whole network.
    n.cell(1, 0).kind = ElementKind::CloseContact;
    NormaliseNetwork(n);
    networks[3] = n.code;
    SetNetworks(b, networks);
    b.networkComments[3] = u"Pump";
    const auto report = DiffReport(DiffProjects(a, b));
    EXPECT_EQ(report, (std::vector<std::string>{"- network 0", "  - 0,0 A 10001", "  - 1,0 A 10002",
                                                "  - 10,0 O 00001", "~ network 4 -> 3", "  - 1,0 A 10006",
                                                "  + comment \"Pump\"", "  + 1,0 B 10006"}));
    // Without comments (as the PLC compares) the comment alone is no difference.
    b = a;
    b.networkComments[1] = u"Only a comment";
    // With the default options a comment alone makes the network count as changed.
    EXPECT_EQ(DiffProjects(a, b).networks.size(), 1u);
    EXPECT_TRUE(DiffProjects(a, b, {.comments = false, .fileOnly = false}).Empty());
}

TEST_F(ProjectDiffTest, TablesDifferByTheirLines)
{
    b.configTable[cfg::Coils] = 4096;
    // Reference comments are keyed by reference text; one added key and one removed key give a +
    // line and a - line.
    b.referenceComments[u"00001"] = {u"Motor", u""};
    a.referenceComments[u"00002"] = {u"Gone", u""};
    b.userMap[SlotIndex(1, 0, 2, slot::Module)] = 208;
    b.latchCoilTable[0] = 1;
    b.statusPages[u"Status Page 1"][1] = {u"40001", 0};
    EXPECT_EQ(DiffReport(DiffProjects(a, b)),
              (std::vector<std::string>{"- config 34 Coils 9984", "+ config 34 Coils 4096", "+ latch 00001",
                                        "map user", "  + slot 1.0.2 module 208 di - do - ai - ao -",
                                        "- comment \"00002\" \"Gone\" \"\"", "+ comment \"00001\" \"Motor\" \"\"",
                                        "page \"Status Page 1\"", "  + item 0 1 \"40001\" 0"}));
    // The PLC holds no comments, pages or header.
    const auto plc = DiffProjects(a, b, {.comments = false, .fileOnly = false});
    EXPECT_EQ(plc.lines.size(), 3u);
}

// The password words are a secret of the PLC: the report says that they
// differ, never what they hold, unless asked to show them.
TEST_F(ProjectDiffTest, PasswordWordsAreMaskedUnlessShown)
{
    a.configTable[cfg::Password] = 0x4B56;
    b.configTable[cfg::Password] = 0x5345;
    b.configTable[cfg::Password + 3] = 0x3132;
    b.configTable[cfg::Password + cfg::PasswordWords] = 7;  // word 13, after the password
    const ProjectDifference d = DiffProjects(a, b);
    struct Case {
        bool show;
        std::vector<std::string> report;
    };
    // The old values are read back from a's table, so the expectation holds whatever
    // NewProjectTables put in those words.
    const std::string old0 = std::to_string(a.configTable[cfg::Password]);
    const std::string old3 = std::to_string(a.configTable[cfg::Password + 3]);
    // Password words 9..12 print as **** on both sides unless shown; word 13 lies outside the
    // password and always prints its numbers in decimal.
    const Case cases[] = {
        {false,
         {"- config 9 Password0 ****", "+ config 9 Password0 ****", "- config 12 Password3 ****",
          "+ config 12 Password3 ****", "- config 13 NetworkCount 0", "+ config 13 NetworkCount 7"}},
        {true,
         {"- config 9 Password0 " + old0, "+ config 9 Password0 21317", "- config 12 Password3 " + old3,
          "+ config 12 Password3 12594", "- config 13 NetworkCount 0", "+ config 13 NetworkCount 7"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiffReport(d, c.show), c.report) << c.show;
}

TEST_F(ProjectDiffTest, GeneratedProjectsDifferFromThemselvesInNothing)
{
    // Forty seeded projects must each compare equal to themselves.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        test::ProjectGenerator g(seed);
        const ProjectTables t = test::TablesOfFile(g.FileOf(g.Make()));
        EXPECT_TRUE(DiffProjects(t, t).Empty()) << seed;
        ProjectTables other = t;
        // Putting the fixed network at the front must give exactly one Added pairing rather than a
        // Changed pairing for every shifted network.
        other.ladderCode.insert(other.ladderCode.begin(), {0xF000, 0xA000});
        // One network more at the front and one comment key moved is all.
        const auto d = DiffProjects(t, other, {.comments = false, .fileOnly = true});
        ASSERT_EQ(d.networks.size(), 1u) << seed;
        EXPECT_EQ(d.networks[0].pairing.kind, Kind::Added);
    }
}

}  // namespace
