// Module.ini: letter counting, lookup by ID, groups, failure positions and
// the catalogues shipped with the program.

#include <gtest/gtest.h>

#include <set>

#include "core/common/ini_file.h"
#include "core/common/language.h"
#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/iomap/map_image.h"
#include "core/settings/module_catalogue.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// Exercises the module catalogue built from the language's Module.ini. CountIoLetters turns an IO
// string into word and channel counts. LoadModuleCatalogue fills the shared Modules() object,
// which Find, FindByName, GroupOf and GroupRecords then query. ChannelMaximum reads a resolution
// out of a description. The fixture points the executable folder at a scratch directory, so Load
// can write Config.Enu/Module.ini and load it, and a services scope collects any message boxes in
// ui->boxes. TearDown undoes the folder override and the language, then clears the catalogue,
// because Modules() is shared and would otherwise carry records into the next test.
class ModuleCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(LanguageEnglish);
        // Later loads look for Config.<language>/Module.ini under this folder; TearDown passes an
        // empty string to undo the override.
        SetExecutableDirOverride(dir.str());
    }
    void TearDown() override
    {
        SetExecutableDirOverride("");
        SetLanguage(LanguageEnglish);
        Modules().Clear();
    }
    void Load(const std::string& text)
    {
        // Write always targets the English folder, so Load only feeds the loader while the
        // language is English; the Chinese test writes its own file.
        dir.Write("Config.Enu/Module.ini", text);
        LoadModuleCatalogue();
    }
    test::ScratchDir dir;
    test::ServicesScope ui;
};

TEST(ModuleLetters, CountEachLetterOnce)
{
    struct Case {
        std::u16string io;
        uint32_t di, dq, ai, aq, in, out;
    };
    // Lower-case letters count discrete words and upper-case letters count analog channels; i and
    // r are inputs, q and w are outputs, and each such letter also adds one input or output unit.
    // Trace for "iiqQ": the two i give di 2 and in 2, q gives dq 1, Q gives aq 1, and q plus Q
    // give out 2.
    const Case cases[] = {
        {u"iiqQ", 2, 1, 0, 1, 2, 2},
        {u"r", 1, 0, 0, 0, 1, 0},
        {u"wW", 0, 1, 0, 1, 0, 2},
        {u"IRx-9 ", 0, 0, 2, 0, 2, 0},  // other characters carry nothing
        {u"", 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ModuleRecord r;
        CountIoLetters(c.io, r);
        EXPECT_EQ(r.discreteInputWords, c.di);
        EXPECT_EQ(r.discreteOutputWords, c.dq);
        EXPECT_EQ(r.analogInputChannels, c.ai);
        EXPECT_EQ(r.analogOutputChannels, c.aq);
        EXPECT_EQ(r.inputUnits, c.in);
        EXPECT_EQ(r.outputUnits, c.out);
    }
}

TEST_F(ModuleCatalogueTest, GroupsLookupAndDuplicateIds)
{
    // Four modules in two groups; IN16B reuses ID 208 after IN16, which is what the later-wins
    // check below relies on.
    Load("[MODULE]\nA=Inputs\nB=Outputs\n"
         "[Inputs]\nm1=IN16\nm2=IN32\n"
         "[Outputs]\nm1=OUT16\nm2=IN16B\n"
         "[IN16]\nID=208\nNAME=In 16\nDESC=sixteen\nIO=i\nMEM=3\n1X=16\n"
         "[IN32]\nID=209\nNAME=In 32\nIO=ii\n"
         "[OUT16]\nID=210\nNAME=Out 16\nIO=q\n0X=16\n"
         "[IN16B]\nID=208\nNAME=In 16 later\nIO=ii\n");
    EXPECT_TRUE(ui->boxes.empty());
    const ModuleCatalogue& c = Modules();
    EXPECT_EQ(c.records().size(), 4u);
    // The lookup table is sized to the highest ID plus one: 210 + 1 = 211.
    EXPECT_EQ(c.LookupSize(), 211u);
    ASSERT_NE(c.Find(208), nullptr);
    EXPECT_EQ(c.Find(208)->name, u"In 16 later");  // the later module takes the ID
    EXPECT_EQ(c.Find(208)->discreteInputWords, 2u);
    EXPECT_EQ(c.Find(207), nullptr);
    // IDs below zero or at or beyond LookupSize() give null instead of indexing outside the table.
    EXPECT_EQ(c.Find(-1), nullptr);
    EXPECT_EQ(c.Find(5000), nullptr);
    // records() keeps file order, so index 0 is still IN16 even though its ID now resolves to
    // IN16B.
    EXPECT_EQ(c.records()[0].mem, 3);
    EXPECT_EQ(c.records()[0].count1X, 16);
    EXPECT_EQ(c.records()[0].description, u"sixteen");
    EXPECT_EQ(c.GroupNames(), (std::vector<std::u16string>{u"Inputs", u"Outputs"}));
    ASSERT_EQ(c.groups()[1].ids, (std::vector<int32_t>{210, 208}));  // both 208 entries stay in their groups
    EXPECT_EQ(c.GroupOf(210), u"Outputs");
    // 208 is listed in Inputs before Outputs, and GroupOf reports Inputs.
    EXPECT_EQ(c.GroupOf(208), u"Inputs");
    EXPECT_EQ(c.GroupOf(99), u"");
    EXPECT_EQ(c.FindByName(u"Out 16")->id, 210);
    EXPECT_EQ(c.FindByName(u"In 16"), nullptr);  // its ID now names the later module
    auto outputs = c.GroupRecords(u"Outputs");
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[1]->name, u"In 16 later");
}

TEST_F(ModuleCatalogueTest, SparseIdsGiveALookupWithHoles)
{
    Load("[MODULE]\nG=Only\n[Only]\nK=FAR\n[FAR]\nID=300\nNAME=Far\n");
    // A single ID of 300 still makes a 301-entry table, and every other entry stays null.
    EXPECT_EQ(Modules().LookupSize(), 301u);
    int empty = 0;
    for (int id = 0; id < 301; ++id)
        empty += Modules().Find(id) == nullptr;
    EXPECT_EQ(empty, 300);
}

TEST_F(ModuleCatalogueTest, FailureStopsAndNamesThePosition)
{
    const std::string good = "[OK1]\nID=1\nNAME=One\n";
    struct Case {
        std::string file;
        std::u16string message;
        // kept is the number of records that remain after loading stops at the failure.
        size_t kept;
    };
    // The message names the section and key that failed. A group entry naming an absent section
    // fails at that section's ID, an empty group entry fails at the group's own key, and a module
    // without NAME fails at NAME. IDs of -5 and 70000 are refused as IDs. In the NONAME case the
    // failure comes before OK1, so nothing is kept.
    const Case cases[] = {
        {"[MODULE]\nG=Grp\n[Grp]\na=OK1\nb=MISSING\nc=OK1\n" + good, u"Load MISSING:ID Failed.", 1},
        {"[MODULE]\nG=Grp\n[Grp]\na=OK1\nslot2=\n" + good, u"Load Grp:slot2 Failed.", 1},
        {"[MODULE]\nG=Grp\n[Grp]\na=NONAME\nb=OK1\n[NONAME]\nID=4\n" + good, u"Load NONAME:NAME Failed.", 0},
        {"[MODULE]\nG=Grp\n[Grp]\na=OK1\nb=NEG\n[NEG]\nID=-5\nNAME=n\n" + good, u"Load NEG:ID Failed.", 1},
        {"[MODULE]\nG=Grp\n[Grp]\na=OK1\nb=BIG\n[BIG]\nID=70000\nNAME=n\n" + good, u"Load BIG:ID Failed.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ui->boxes.clear();
        Load(c.file);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, c.message);
        EXPECT_EQ(ui->boxes[0].caption, u"Korvex 5.1");
        EXPECT_EQ(ui->boxes[0].style, mb::Ok | mb::IconError);
        EXPECT_EQ(Modules().records().size(), c.kept);
        EXPECT_EQ(Modules().IsValid(1), c.kept == 1);
        // ID 4 belongs to NONAME, which failed, so it never becomes a valid ID.
        EXPECT_FALSE(Modules().IsValid(4));
    }
}

TEST_F(ModuleCatalogueTest, MissingFileGivesAnEmptyCatalogueSilently)
{
    Load("[MODULE]\nG=Grp\n[Grp]\na=OK1\n[OK1]\nID=1\nNAME=One\n");
    ASSERT_TRUE(Modules().IsValid(1));
    // Loading again without the file must drop the record from the previous load.
    std::filesystem::remove(dir.path() / "Config.Enu/Module.ini");
    LoadModuleCatalogue();
    EXPECT_TRUE(Modules().records().empty());
    EXPECT_EQ(Modules().LookupSize(), 0u);
    // A missing file is not reported to the user.
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(ModuleCatalogueTest, ChineseFailureTextAndPath)
{
    SetLanguage(LanguageChinese);
    // In Chinese the loader reads Config.Chs instead of Config.Enu, and the failure text follows
    // the language.
    dir.Write("Config.Chs/Module.ini", "[MODULE]\nG=输入\n[输入]\na=缺少\n");
    LoadModuleCatalogue();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, u"加载 缺少:ID 失败。");
}

// The catalogues delivered with the program.
class ShippedCatalogueTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        SetLanguage(GetParam());
        SetExecutableDirOverride(test::BuiltDataDir());
    }
    void TearDown() override
    {
        SetExecutableDirOverride("");
        SetLanguage(LanguageEnglish);
        Modules().Clear();
    }
    test::ServicesScope ui;
};

TEST_P(ShippedCatalogueTest, LoadsCleanlyWithTheExpectedFamily)
{
    LoadModuleCatalogue();
    EXPECT_TRUE(ui->boxes.empty());
    const ModuleCatalogue& c = Modules();
    // Each language's shipped file must give at least twenty records with unique IDs below
    // kEmptyModuleId and non-empty descriptions.
    ASSERT_GE(c.records().size(), 20u);
    std::set<int32_t> ids;
    for (const auto& r : c.records()) {
        EXPECT_TRUE(ids.insert(r.id).second) << "duplicate ID " << r.id;
        EXPECT_LT(r.id, kEmptyModuleId) << "IDs must fit a slot's low byte";
        EXPECT_FALSE(r.description.empty());
    }
    // The default for an empty slot: 16 discrete inputs.
    ASSERT_TRUE(c.IsValid(kDefaultModuleId));
    EXPECT_EQ(c.Find(208)->discreteInputWords, 1u);
    struct Expect {
        int id;
        uint32_t di, dq, ai, aq;
    };
    // Going by the comments in this table, 8 and 16 discrete points both take one word and 32
    // points take two.
    const Expect family[] = {
        {201, 1, 0, 0, 0}, {208, 1, 0, 0, 0}, {209, 2, 0, 0, 0},  // 8/16/32 inputs
        {210, 0, 1, 0, 0}, {211, 0, 1, 0, 0}, {212, 0, 2, 0, 0},  // 8/16/32 outputs
        {215, 1, 1, 0, 0}, {216, 1, 1, 0, 0},                      // mixed discrete
        {220, 0, 0, 2, 0}, {221, 0, 0, 4, 0}, {222, 0, 0, 8, 0},  // analog in 2/4/8
        {230, 0, 0, 0, 2}, {231, 0, 0, 0, 4}, {232, 0, 0, 0, 8},  // analog out 2/4/8
        {235, 0, 0, 4, 2},                                         // mixed analog
        {240, 0, 0, 4, 4},                                         // communication
    };
    for (const auto& e : family) {
        SCOPED_TRACE(e.id);
        const ModuleRecord* r = c.Find(e.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->discreteInputWords, e.di);
        EXPECT_EQ(r->discreteOutputWords, e.dq);
        EXPECT_EQ(r->analogInputChannels, e.ai);
        EXPECT_EQ(r->analogOutputChannels, e.aq);
    }
    // Seven groups are expected in either language's file.
    EXPECT_EQ(c.groups().size(), 7u);
    // The analog inputs' ranges, in either language's descriptions: 12 and
    // 16 bit converters; temperatures in tenths of a degree have none.
    EXPECT_EQ(ChannelMaximum(*c.Find(220)), 4095);
    EXPECT_EQ(ChannelMaximum(*c.Find(222)), 65535);
    EXPECT_EQ(ChannelMaximum(*c.Find(223)), std::nullopt);
}

TEST(ModuleChannels, TheMaximumComesFromTheResolutionInTheDescription)
{
    // The number just before "bit" or "位" is read, with or without a space, and n from 1 to 16
    // gives 2^n − 1: 12 gives 4095, 8 gives 255 and 1 gives 1. A number after the word gives no
    // maximum, and so do 0, 17 and 112 (read whole, not as 12).
    const std::pair<const char16_t*, std::optional<uint16_t>> cases[] = {
        {u"2-channel analog input, 0-10 V / 4-20 mA, 12 bit", 4095},
        {u"8 通道模拟量输入, 16 位", 65535},
        {u"8bit", 255},
        {u"1 bit", 1},
        {u"17 bit", std::nullopt},
        {u"112 bit", std::nullopt},
        {u"bit 12", std::nullopt},
        {u"0 bit", std::nullopt},
        {u"types J/K/T/E, 0.1 degree", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [text, maximum] : cases) {
        ModuleRecord r;
        r.description = text;
        EXPECT_EQ(ChannelMaximum(r), maximum) << korvex::ToUtf8(text);
    }
}

// Each shipped test runs once per language, so both the Config.Enu and the Config.Chs catalogues
// must load without a message box.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ShippedCatalogueTest, ::testing::Values(LanguageEnglish, LanguageChinese));

}  // namespace
