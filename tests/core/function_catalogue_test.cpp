// The function-block catalogue: loading Function.ini, its failures, lookups
// and the shipped instruction set.

#include <gtest/gtest.h>

#include <set>

#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/ladder/parameter_code.h"
#include "ladder_fixtures.h"

using namespace korvex;
using namespace korvex::test;

namespace {

// A function section with the given extra lines after the usual good ones.
std::string Section(const std::string& name, int code, const std::string& extra = "", int nodes = 1)
{
    // Each node gets PARA=4, and EDIT=1 makes a one-row block, so the section loads cleanly unless
    // `extra` adds a bad key; nodes=0 writes no node lines at all.
    std::string s = "[" + name + "]\nNAME=" + name + "\nDESCRIPTION=d\nEDIT=1\nCODE=" + std::to_string(code) +
                    "\nNODE=" + std::to_string(nodes) + "\n";
    for (int i = 0; i < nodes; ++i)
        s += "NODE" + std::to_string(i) + "=n\nDESC" + std::to_string(i) + "=d\nPARA" + std::to_string(i) + "=4\n";
    // `extra` goes after the node lines, so keys such as TRIGGER land in the same section.
    return s + extra;
}

// [TYPE] with one group G holding the named sections.
std::string Catalogue(const std::vector<std::string>& names, const std::string& sections)
{
    // The keys K0, K1 … list the sections in the order given, which is the order the entries take
    // in group G.
    std::string s = "[TYPE]\nT=G\n[G]\n";
    for (size_t i = 0; i < names.size(); ++i)
        s += "K" + std::to_string(i) + "=" + names[i] + "\n";
    return s + sections;
}

// Box texts are UTF-16, so expected messages are built in UTF-8 and converted here.
std::u16string U(const std::string& s) { return FromUtf8(s); }

}  // namespace

TEST(FunctionCatalogue, LoadsGroupsEntriesAndNodes)
{
    ServicesScope services;
    // The fixture is well formed, so loading it shows no message box.
    LoadFixtureCatalogue();
    EXPECT_TRUE(services->boxes.empty());
    ASSERT_EQ(FunctionGroups().size(), 2u);
    EXPECT_EQ(FunctionGroups()[0].name, u"Basic");
    EXPECT_EQ(FunctionGroups()[1].name, u"Module");
    ASSERT_EQ(FunctionGroups()[0].entries.size(), 4u);
    // Entries follow the order of the keys in [Basic], so THREE is third.
    EXPECT_EQ(FunctionGroups()[0].entries[2]->name, u"THREE");

    const FunctionDefinition* three = FindFunction(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->height, 3);
    // TRIGGER=LP sets both trigger bits.
    EXPECT_EQ(three->trigger, trigger::L | trigger::P);
    ASSERT_EQ(three->nodes.size(), 3u);
    EXPECT_EQ(three->nodes[0].allowed, 0x5Cu);  // 3, 4 and range E
    EXPECT_EQ(three->nodes[2].allowed, 0u);     // empty PARA: takes no value
    // MRD has CODE=72, which is 0x48; its PARA0=K gives the mask checked here.
    EXPECT_EQ(FindFunction(0x48)->nodes[0].allowed, 0xB0u);
    // Codes 0 and 5 are not in the fixture, and 100000 is above any code a section may carry.
    EXPECT_EQ(FindFunction(0), nullptr);
    EXPECT_EQ(FindFunction(5), nullptr);
    EXPECT_EQ(FindFunction(100000), nullptr);
}

TEST(FunctionCatalogue, LaterEntryWithTheSameCodeWinsTheIndex)
{
    ServicesScope services;
    // Both sections carry CODE=7: the lookup finds the later one, while each group still holds its
    // own entry.
    LoadCatalogueText("[TYPE]\nA=G1\nB=G2\n[G1]\nX=FIRST\n[G2]\nY=SECOND\n" + Section("FIRST", 7) +
                      Section("SECOND", 7));
    ASSERT_NE(FindFunction(7), nullptr);
    EXPECT_EQ(FindFunction(7)->name, u"SECOND");
    ASSERT_EQ(FunctionGroups().size(), 2u);
    EXPECT_EQ(FunctionGroups()[0].entries.at(0)->name, u"FIRST");
    EXPECT_EQ(FunctionGroups()[1].entries.at(0)->name, u"SECOND");
}

TEST(FunctionCatalogue, GroupNamedTwiceCollectsItsEntriesInOneGroup)
{
    ServicesScope services;
    // G1 is listed twice in [TYPE] (A and C), so its entries are read twice into one group and the
    // group count stays at two.
    LoadCatalogueText("[TYPE]\nA=G1\nB=G2\nC=G1\n[G1]\nX=F1\n[G2]\nY=F2\n" + Section("F1", 1) + Section("F2", 2));
    ASSERT_EQ(FunctionGroups().size(), 2u);
    EXPECT_EQ(FunctionGroups()[0].name, u"G1");
    EXPECT_EQ(FunctionGroups()[0].entries.size(), 2u);  // F1 twice, in file order
    EXPECT_EQ(FunctionGroups()[1].entries.size(), 1u);
}

TEST(FunctionCatalogue, LoadFailuresStopAndKeepWhatWasRead)
{
    struct Case {
        std::string name;
        std::string file;
        std::string failure;
    };
    // GOOD has code 1 and is read before BAD, which would take code 2, so each case can check what
    // was kept.
    const std::string good = Section("GOOD", 1);
    auto bad = [](const std::string& body) { return "[BAD]\n" + body; };
    const std::string nodeLines = "NODE0=n\nDESC0=d\n";
    // The failure text names the section and the key that failed, as "section:key"; a missing
    // section fails on NAME, the first key it reads.
    const Case cases[] = {
        {"empty function name in the group", "[TYPE]\nT=G\n[G]\nK0=GOOD\nK1=\n" + good, "G:K1"},
        {"no NAME", Catalogue({"GOOD", "BAD"}, good + bad("DESCRIPTION=d\nEDIT=1\nCODE=2\nNODE=0\n")), "BAD:NAME"},
        {"no DESCRIPTION", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nEDIT=1\nCODE=2\nNODE=0\n")), "BAD:DESCRIPTION"},
        {"no EDIT", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nCODE=2\nNODE=0\n")), "BAD:EDIT"},
        {"EDIT -1 counts as absent", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=-1\nCODE=2\nNODE=0\n")), "BAD:EDIT"},
        {"EDIT 4", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=4\nCODE=2\nNODE=0\n")), "BAD:EDIT"},
        {"no CODE", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=1\nNODE=0\n")), "BAD:CODE"},
        {"CODE 256", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=1\nCODE=256\nNODE=0\n")), "BAD:CODE"},
        {"huge CODE", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=1\nCODE=2000000000\nNODE=0\n")), "BAD:CODE"},
        {"no NODE", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=1\nCODE=2\n")), "BAD:NODE"},
        {"NODE 7", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=1\nCODE=2\nNODE=7\n")), "BAD:NODE"},
        {"empty NODE1", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=1\nCODE=2\nNODE=2\n" + nodeLines + "NODE1=\nDESC1=d\n")), "BAD:NODE1"},
        {"no DESC0", Catalogue({"GOOD", "BAD"}, good + bad("NAME=b\nDESCRIPTION=d\nEDIT=1\nCODE=2\nNODE=1\nNODE0=n\n")), "BAD:DESC0"},
        {"missing section", Catalogue({"GOOD", "NOWHERE"}, good), "NOWHERE:NAME"},
    };
    for (const Case& c : cases) {
        // A fresh scope per case, so exactly one box is expected each time.
        ServicesScope services;
        LoadCatalogueText(c.file);
        ASSERT_EQ(services->boxes.size(), 1u) << c.name;
        EXPECT_EQ(services->boxes[0].text, U("Load " + c.failure + " Failed.")) << c.name;
        EXPECT_EQ(services->boxes[0].caption, u"Korvex 5.1");
        EXPECT_EQ(services->boxes[0].style, mb::Ok | mb::IconError);
        // The entry read before stays; the failing one is nowhere.
        ASSERT_NE(FindFunction(1), nullptr) << c.name;
        EXPECT_EQ(FindFunction(2), nullptr) << c.name;
        // The group still exists and holds only the entry read before the failure.
        ASSERT_EQ(FunctionGroups().size(), 1u) << c.name;
        EXPECT_EQ(FunctionGroups()[0].entries.size(), 1u) << c.name;
        EXPECT_EQ(FunctionEntries().size(), 1u) << c.name;
    }
}

TEST(FunctionCatalogue, NothingToLoadIsNotReported)
{
    // None of these shapes shows a box, and each one leaves the catalogue empty.
    const std::string cases[] = {
        "",                                          // no [TYPE]
        "[TYPE]\n[G]\nK=F\n" + Section("F", 1),      // [TYPE] without keys
        "[TYPE]\nT=G\n[G]\n" + Section("F", 1),      // empty group
        "[TYPE]\nT=MISSING\n" + Section("F", 1),     // group section missing
    };
    for (const std::string& file : cases) {
        // The fixture is loaded first, so the empty results prove the load cleared it.
        LoadFixtureCatalogue();
        ServicesScope services;
        LoadCatalogueText(file);
        EXPECT_TRUE(services->boxes.empty());
        EXPECT_TRUE(FunctionGroups().empty());
        EXPECT_TRUE(FunctionEntries().empty());
        EXPECT_EQ(FindFunction(1), nullptr);
    }
    // A missing file clears the catalogue too.
    LoadFixtureCatalogue();
    ServicesScope services;
    ScratchDir empty;
    // The scratch folder has no language folder, so no Function.ini is found.
    SetExecutableDirOverride(empty.str());
    LoadFunctionCatalogue();
    // The override is cleared again so later tests read from the real executable folder.
    SetExecutableDirOverride("");
    EXPECT_TRUE(services->boxes.empty());
    EXPECT_TRUE(FunctionEntries().empty());
}

TEST(FunctionCatalogue, A257thEntryIsRefusedAndNothingMoves)
{
    std::vector<std::string> names;
    std::string sections;
    for (int i = 0; i < 257; ++i) {
        names.push_back("F" + std::to_string(i));
        // Codes run 0 … 255, the accepted range (CODE=256 fails above); F256 wraps back to code 0.
        sections += Section(names.back(), i % 256);
    }
    ServicesScope services;
    LoadCatalogueText(Catalogue(names, sections));
    ASSERT_EQ(services->boxes.size(), 1u);
    // The refused section is the 257th, F256, and the 256 before it stay loaded.
    EXPECT_EQ(services->boxes[0].text, u"Load F256 (More Than 256 Function Blocks) Failed.");
    EXPECT_EQ(FunctionEntries().size(), 256u);
    ASSERT_EQ(FunctionGroups().size(), 1u);
    ASSERT_EQ(FunctionGroups()[0].entries.size(), 256u);
    // Index and groups still point at the entries themselves.
    for (size_t i = 0; i < 256; ++i) {
        // Group entries and the index must hold the addresses of the stored entries; these would
        // differ if the storage had moved after the pointers were taken.
        EXPECT_EQ(FunctionGroups()[0].entries[i], &FunctionEntries()[i]);
        // Since F256 was refused, code 0 still finds F0 and not the entry that would have followed
        // it.
        EXPECT_EQ(FindFunction(static_cast<uint32_t>(i)), &FunctionEntries()[i]);
    }
}

TEST(FunctionCatalogue, TriggerLettersAndIntegerReads)
{
    ServicesScope services;
    // In "xPq" only the upper-case P is a trigger letter; section C reads EDIT=2abc as 2 and
    // CODE=0x10 as 0.
    LoadCatalogueText(Catalogue({"A", "B", "C"}, Section("A", 1, "TRIGGER=xPq\n") + Section("B", 2, "TRIGGER=l\n") +
                                                     "[C]\nNAME=c\nDESCRIPTION=d\nEDIT=2abc\nCODE=0x10\nNODE=0\n"));
    EXPECT_TRUE(services->boxes.empty());
    EXPECT_EQ(FindFunction(1)->trigger, trigger::P);
    EXPECT_EQ(FindFunction(2)->trigger, 0u);  // lower case is not a trigger letter
    // Integer values are read as their leading decimal number.
    ASSERT_NE(FindFunction(0), nullptr);
    EXPECT_EQ(FindFunction(0)->height, 2);
}

// The instruction set we ship, in both languages.
TEST(ShippedCatalogue, BothLanguagesLoadTheSameBlocks)
{
    ServicesScope services;
    // The Chinese file is loaded first and copied, because loading the English one replaces the
    // entries.
    LoadFunctionCatalogueFrom(BuiltDataDir() + "/Config.Chs/Function.ini");
    // A copy by value, since the vector is refilled by the next load.
    std::vector<FunctionDefinition> chinese = FunctionEntries();
    std::vector<std::u16string> chineseGroups;
    for (const auto& g : FunctionGroups())
        chineseGroups.push_back(g.name);
    LoadShippedCatalogue();
    EXPECT_TRUE(services->boxes.empty());

    const auto& english = FunctionEntries();
    ASSERT_GE(english.size(), 24u);
    // Both files list the same blocks in the same order, so entries are compared index by index.
    ASSERT_EQ(chinese.size(), english.size());
    EXPECT_GE(FunctionGroups().size(), 6u);
    EXPECT_EQ(chineseGroups.size(), FunctionGroups().size());
    EXPECT_EQ(chineseGroups.at(0), u"定时器");
    std::set<int> codes, heights;
    for (size_t i = 0; i < english.size(); ++i) {
        const FunctionDefinition& e = english[i];
        const FunctionDefinition& c = chinese[i];
        // Every code appears only once in the English catalogue.
        EXPECT_TRUE(codes.insert(e.code).second) << "duplicate code " << e.code;
        heights.insert(e.height);
        EXPECT_EQ(c.code, e.code);
        // Names are the same in both languages; only descriptions are translated.
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.height, e.height);
        EXPECT_EQ(c.trigger, e.trigger);
        ASSERT_EQ(c.nodes.size(), e.nodes.size());
        // Each node is drawn in its own row of the block.
        EXPECT_LE(e.nodes.size(), static_cast<size_t>(e.height)) << ToUtf8(e.name);
        for (size_t k = 0; k < e.nodes.size(); ++k)
            EXPECT_EQ(c.nodes[k].allowed, e.nodes[k].allowed) << ToUtf8(e.name) << k;
        EXPECT_NE(c.description, e.description) << ToUtf8(e.name);
    }
    // Every block is one, two or three rows high, and each of these heights is used.
    EXPECT_EQ(heights, (std::set<int>{1, 2, 3}));
    // The module blocks: node 0 is a drop-rack-slot number.
    for (uint32_t code : {0x48u, 0x49u}) {
        const FunctionDefinition* m = FindFunction(code);
        ASSERT_NE(m, nullptr);
        // The range field of the allowed mask is taken out with the mask and shift.
        EXPECT_EQ((m->nodes.at(0).allowed & allow::RangeMask) >> allow::RangeShift, allow::DropRackSlotRange);
    }
    // The editor starts the function dialog with code 1.
    EXPECT_NE(FindFunction(1), nullptr);
}

TEST(ShippedCatalogue, LoadFollowsTheLanguage)
{
    ServicesScope services;
    // LoadFunctionCatalogue reads Function.ini under the executable folder, from the folder of the
    // current language.
    SetExecutableDirOverride(BuiltDataDir());
    SetLanguage(LanguageChinese);
    LoadFunctionCatalogue();
    const std::u16string first = FunctionGroups().at(0).name;
    SetLanguage(LanguageEnglish);
    LoadFunctionCatalogue();
    // The override is cleared before the checks, so the following tests read from the real folder.
    SetExecutableDirOverride("");
    EXPECT_EQ(first, u"定时器");
    EXPECT_EQ(FunctionGroups().at(0).name, u"Timers");
    EXPECT_TRUE(services->boxes.empty());
}
