// New, Open, Save and the imports: refusal, reports, the rebuild after a
// successful load and the exact restore after a failed one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/edit/cell_edit.h"
#include "core/files/project_file.h"
#include "core/iomap/map_operations.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "core/settings/module_catalogue.h"
#include "ladder_fixtures.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// A contact 10001 driving coil 00001, as code words.
std::vector<uint16_t> ContactCoilCode()
{
    // Builds a one-row network by hand and lets NormaliseNetwork produce its code words.
    Network n;
    test::PutBit(n, 0, 0, ElementKind::OpenContact, 0);       // 10001
    test::PutBit(n, 10, 0, ElementKind::Coil, 2048);          // 00001 with 2048 inputs
    // Horizontal lines fill columns 1 to 9, joining the contact at column 0 to the coil at column
    // 10.
    for (int x = 1; x < 10; ++x)
        test::PutBit(n, x, 0, ElementKind::HorizontalLine, 0);
    NormaliseNetwork(n);
    return n.code;
}

// Project(), Link() and the map editor are shared global state, so each test starts from an
// initialised core and ends by resetting them.
class ProjectOperationsTest : public ::testing::Test {
protected:
    // The data directory override is set only while InitialiseCore runs, then cleared so that
    // later path lookups are not redirected.
    void SetUp() override
    {
        SetExecutableDirOverride(test::BuiltDataDir());
        SetLanguage(LanguageEnglish);
        InitialiseCore();
        SetExecutableDirOverride("");
    }
    void TearDown() override
    {
        // Clears the link flags and language that SetLink and the Chinese test change, and returns
        // to New so the next test does not inherit an opened project.
        ResetLinkFlags();
        SetLanguage(LanguageEnglish);
        ResetToNewProject();
    }
    std::u16string PathOf(const std::string& name) const { return FromUtf8(dir.str() + "/" + name); }
    // Writes a project file from tables built on the New state.
    void WriteFile(const std::string& name, void (*fill)(ProjectTables&))
    {
        // Starting from the New state gives every table valid contents; fill then changes only
        // what a test needs.
        ProjectTables t;
        SetNewState(t, true);
        fill(t);
        auto bytes = SerialiseProject(t);
        dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // A project with a program, comments, pages and a module: the "previous project".
    void OpenRichProject()
    {
        // The lambdas capture nothing, so they convert to the plain function pointer that
        // WriteFile takes.
        WriteFile("rich.fpp", [](ProjectTables& t) {
            t.ladderCode = ContactCoilCode();
            // The closing pair after the contact-coil code gives the file two networks: that one
            // and an empty last one.
            t.ladderCode.insert(t.ladderCode.end(), {0xF000, 0xA000});
            t.referenceComments[u"10001"] = {u"Start", u""};
            t.networkComments[0] = u"Motor";
            t.statusPages[u"Watch"][0] = {u"40001", 1};
            // These map entries give the opened project a module at drop 0, rack 0, slot 0 with
            // discrete input space; the Open test checks both in the map editor.
            t.userMap[DropIndex(0)] = 1;
            t.userMap[RackIndex(0, 0)] = 6;
            t.userMap[SlotIndex(0, 0, 0)] = 208;
            t.userMap[SlotIndex(0, 0, 0, slot::DiscreteInput)] = 1;
        });
        ASSERT_TRUE(OpenProject(PathOf("rich.fpp")));
        Project().modified = true;  // as after an edit
    }
    void SetLink(bool command, bool online)
    {
        // The link flags are shared state, so they are written under StateLock.
        std::lock_guard lock(StateLock());
        Link().commandActive = command;
        Link().onlineActive = online;
    }

    test::ScratchDir dir;
    test::ServicesScope ui;
};

// Everything an operation must leave as it was.
struct State {
    ProjectTables tables;
    // Keeps the network pointers rather than copies, so ExpectSame checks that a failed operation
    // gives back the very same network objects, not just equal ones.
    std::vector<NetworkPtr> networks;
    MapImage editor;
    explicit State(const ProjectData& p) : tables(p), editor(TheMapEditor().image())
    {
        for (const auto& n : p.networks)
            networks.push_back(n);
    }
    void ExpectSame(const ProjectData& p) const
    {
        EXPECT_EQ(p.modified, tables.modified);
        EXPECT_EQ(p.filePath, tables.filePath);
        EXPECT_EQ(p.configTable, tables.configTable);
        EXPECT_EQ(p.ladderCode, tables.ladderCode);
        EXPECT_EQ(p.pulseTable, tables.pulseTable);
        EXPECT_EQ(p.latchCoilTable, tables.latchCoilTable);
        EXPECT_EQ(p.userMap, tables.userMap);
        EXPECT_EQ(p.systemMap, tables.systemMap);
        EXPECT_EQ(p.referenceComments, tables.referenceComments);
        EXPECT_EQ(p.networkComments, tables.networkComments);
        EXPECT_EQ(p.statusPages, tables.statusPages);
        EXPECT_EQ(p.coilCounts, tables.coilCounts);
        EXPECT_EQ(p.projectHeader, tables.projectHeader);
        ASSERT_EQ(p.networks.size(), networks.size());
        for (size_t i = 0; i < networks.size(); ++i)
            EXPECT_EQ(p.networks.ptr(i), networks[i]);
        EXPECT_EQ(TheMapEditor().image(), editor);
    }
};

TEST_F(ProjectOperationsTest, OpenRebuildsTheProgramAndTheMap)
{
    test::NotifyRecorder seen;
    OpenRichProject();
    const ProjectData& p = Project();
    EXPECT_EQ(p.filePath, PathOf("rich.fpp"));
    // The contact-coil network plus the empty last network.
    ASSERT_EQ(p.networks.size(), 2u);
    EXPECT_EQ(p.networks.at(0).cell(0, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(p.networks.at(0).comment, std::vector<std::u16string>{u"Motor"});
    EXPECT_EQ(p.configTable[cfg::NetworkCount], 2);
    EXPECT_EQ(p.configTable[cfg::UsedLadderMemory], p.ladderCode.size());
    EXPECT_EQ(p.coilCounts[0], 1);  // coil 00001 driven once
    ASSERT_NE(TheMapEditor().SlotModule(0, 0, 0), nullptr);
    EXPECT_TRUE(TheMapEditor().space(IoKind::DiscreteInput).Occupied(0));
    // The new default page stands beside the file's own.
    EXPECT_EQ(p.statusPages.size(), 2u);
    EXPECT_TRUE(p.statusPages.count(u"Status Page 1"));

    std::vector<NotifyCode> codes;
    for (const auto& n : seen.seen)
        codes.push_back(n.code);
    // Open sends one reload, then the output line, then a second reload.
    EXPECT_EQ(codes, (std::vector{NotifyCode::ProjectReload, NotifyCode::OutputLine, NotifyCode::ProjectReload}));
    EXPECT_EQ(seen.OutputLines(), std::vector<std::u16string>{u"Open File OK."});
    // A successful open shows its result only on the output line, never in a message box.
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(ProjectOperationsTest, FailedOpenLeavesThePreviousProjectExactly)
{
    OpenRichProject();
    WriteFile("ok.fpp", [](ProjectTables&) {});
    std::string crc = dir.Read("ok.fpp");
    crc[256 + 6] ^= 1;  // a byte of the first record's data
    dir.Write("crc.fpp", crc);
    WriteFile("orphan-comment.fpp", [](ProjectTables& t) { t.networkComments[5] = u"no such network"; });
    WriteFile("bad-code.fpp", [](ProjectTables& t) { t.ladderCode = {0xF000, 0x1234}; });

    struct Case {
        const char* name;
        std::u16string report;
        bool reportIsPrefix;    // the translator appends its own error code
    };
    WriteFile("unreadable.fpp", [](ProjectTables&) {});
    // With no permission bits set, opening fails for any user except root, which the case list
    // below allows for.
    std::filesystem::permissions(dir.path() / "unreadable.fpp", std::filesystem::perms::none);
    std::vector<Case> cases = {
        {"crc.fpp", u"Open File Failed.\r\n Reason : Parse File Failed. - CRC Check Error.", false},
        {"missing.fpp",
         u"Open File Failed.\r\n Reason : Parse File Failed. - File Can Not Be Opened. - " + PathOf("missing.fpp") +
             u": No such file or directory",
         false},
        {"orphan-comment.fpp",
         u"Open File Failed.\r\n Reason : Network Comment Names A Network That Does Not Exist : NETWORK 5", false},
        {"bad-code.fpp", u"Open File Failed.\r\n Reason : Translate Error (Code To Edit).", true},
    };
    // Root reads a file without permissions all the same.
    if (geteuid() != 0)
        cases.push_back({"unreadable.fpp",
                         u"Open File Failed.\r\n Reason : Parse File Failed. - File Can Not Be Opened. - " +
                             PathOf("unreadable.fpp") + u": Permission denied",
                         false});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->boxes.clear();
        const State before(Project());
        test::NotifyRecorder seen;
        EXPECT_FALSE(OpenProject(PathOf(c.name)));
        // Every table, the network objects and the map editor image must match the snapshot taken
        // before the failed open.
        before.ExpectSame(Project());
        ASSERT_EQ(seen.OutputLines().size(), 1u);
        ASSERT_EQ(ui->boxes.size(), 1u);
        const std::u16string& shown = ui->boxes[0].text;
        // The message box and the output line carry the same report text.
        EXPECT_EQ(seen.OutputLines()[0], shown);
        // Something failed: the warning icon, not the information one.
        EXPECT_EQ(ui->boxes[0].style, mb::Ok | mb::IconExclamation);
        if (c.reportIsPrefix)
            EXPECT_EQ(shown.rfind(c.report, 0), 0u) << ToUtf8(shown);
        else
            EXPECT_EQ(shown, c.report);
    }
}

TEST_F(ProjectOperationsTest, TheEditingHistorySurvivesAFailureAndEndsWithALoad)
{
    OpenRichProject();
    // One edit: a contact in the empty last network.
    ProjectData& p = Project();
    // Selects a cell in network 1, the empty last network, so the placed contact is the only
    // change.
    p.selection = CellSelection{1, 1, 0, 0, 0, 0, 1, 1};
    PlaceElement(ElementKind::OpenContact, u"10005");
    ASSERT_TRUE(p.history.CanUndo());
    const size_t changes = p.history.changes.size();
    const State before(p);

    EXPECT_FALSE(OpenProject(PathOf("missing.fpp")));
    before.ExpectSame(p);
    // The failed open must leave the history intact: its count and cursor are unchanged, and the
    // undo below still works.
    EXPECT_EQ(p.history.changes.size(), changes);
    EXPECT_EQ(p.history.cursor, changes);
    ASSERT_TRUE(Undo());  // the restored history still undoes the edit
    EXPECT_TRUE(p.networks.at(1).IsEmptyNetwork());

    ASSERT_TRUE(NewProject());
    // Both undo and redo are gone after a successful New, so the history ends with a load.
    EXPECT_FALSE(p.history.CanUndo());
    EXPECT_FALSE(p.history.CanRedo());
}

TEST_F(ProjectOperationsTest, OpenOfAFileWithoutCodeGivesAnEmptyProgram)
{
    OpenRichProject();
    WriteFile("nocode.fpp", [](ProjectTables& t) { t.ladderCode.clear(); });
    ASSERT_TRUE(OpenProject(PathOf("nocode.fpp")));
    // With ladderCode empty there is no network at all, not even the empty one that New creates
    // from its closing pair.
    EXPECT_TRUE(Project().networks.empty());
    EXPECT_TRUE(Project().ladderCode.empty());
    EXPECT_EQ(Project().configTable[cfg::UsedLadderMemory], 0);
    EXPECT_TRUE(Project().referenceComments.empty());
    // The map is replaced by the file's empty map, so the rich project's module is gone.
    EXPECT_EQ(TheMapEditor().SlotModule(0, 0, 0), nullptr);
}

TEST_F(ProjectOperationsTest, NewAndOpenAreRefusedWhileBusyOrOnLine)
{
    OpenRichProject();
    WriteFile("ok.fpp", [](ProjectTables&) {});
    // Each pair sets commandActive and onlineActive; the first pair is a busy link and the second
    // is on line only.
    const bool flags[][2] = {{true, false}, {false, true}};
    for (const auto& f : flags) {
        SetLink(f[0], f[1]);
        const State before(Project());
        test::NotifyRecorder seen;
        EXPECT_FALSE(NewProject());
        EXPECT_FALSE(OpenProject(PathOf("ok.fpp")));
        EXPECT_EQ(ImportStatusInformation(PathOf("ok.fpp")), !f[0]);  // imports wait only for a busy link
        // When only on line, the import succeeded and changed the project, so the no-change checks
        // below apply only to the busy case.
        if (!f[0])
            continue;
        before.ExpectSame(Project());
        EXPECT_TRUE(seen.seen.empty());
        EXPECT_TRUE(ui->boxes.empty());
    }
}

TEST_F(ProjectOperationsTest, NewGivesTheEmptyProject)
{
    OpenRichProject();
    test::NotifyRecorder seen;
    ASSERT_TRUE(NewProject());
    const ProjectData& p = Project();
    EXPECT_FALSE(p.modified);
    EXPECT_TRUE(p.filePath.empty());
    EXPECT_EQ(p.ladderCode, (std::vector<uint16_t>{0xF000, 0xA000}));
    ASSERT_EQ(p.networks.size(), 1u);
    EXPECT_TRUE(p.networks.at(0).IsEmptyNetwork());
    EXPECT_EQ(p.userMap, EmptyMap());
    EXPECT_EQ(TheMapEditor().image(), EmptyMap());
    EXPECT_EQ(p.coilCounts[0], 0);
    EXPECT_TRUE(p.networkComments.empty());
    EXPECT_EQ(p.statusPages.size(), 1u);
    ASSERT_EQ(seen.seen.size(), 2u);
    EXPECT_EQ(seen.seen[0].code, NotifyCode::ProjectReload);
    EXPECT_EQ(seen.seen[1].text, u"Create New File OK.");
}

TEST_F(ProjectOperationsTest, SaveWorksOnLineAndReportsAFailure)
{
    OpenRichProject();
    // On line alone does not block a save.
    SetLink(false, true);
    test::NotifyRecorder seen;
    ASSERT_TRUE(SaveProject(PathOf("saved.fpp")));
    EXPECT_FALSE(Project().modified);
    EXPECT_EQ(Project().filePath, PathOf("saved.fpp"));
    EXPECT_EQ(seen.OutputLines(), std::vector<std::u16string>{u"Save File OK."});

    SetLink(true, false);
    EXPECT_FALSE(SaveProject(PathOf("busy.fpp")));
    // A save refused on a busy link creates no file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "busy.fpp"));

    SetLink(false, false);
    Project().modified = true;
    // A save into a missing folder fails and keeps the project marked modified, with its path
    // still pointing to the last successful save.
    EXPECT_FALSE(SaveProject(PathOf("no/folder.fpp")));
    EXPECT_TRUE(Project().modified);
    EXPECT_EQ(Project().filePath, PathOf("saved.fpp"));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, u"Save File Failed.\r\n Reason : Parse File Failed. - File Can Not Be Created. - " +
                                     PathOf("no/folder.fpp") + u": No such file or directory");
    EXPECT_EQ(seen.OutputLines().back(), ui->boxes[0].text);
}

TEST_F(ProjectOperationsTest, ImportsReplaceOnlyTheirOwnMaps)
{
    OpenRichProject();
    const State before(Project());
    WriteFile("pages.fpp", [](ProjectTables& t) {
        t.statusPages.clear();
        t.statusPages[u"A"] = {};
        t.statusPages[u"B"][(2u << 16) | 1] = {u"30001", 2};
        // This comment lies in the same file, but the status import must leave reference comments
        // alone.
        t.referenceComments[u"00001"] = {u"should not come", u""};
    });
    WriteFile("plain.fpp", [](ProjectTables&) {});

    test::NotifyRecorder seen;
    ASSERT_TRUE(ImportStatusInformation(PathOf("pages.fpp")));
    const ProjectData& p = Project();
    ASSERT_EQ(p.statusPages.size(), 2u);
    EXPECT_TRUE(p.statusPages.count(u"A"));
    EXPECT_EQ(p.statusPages.at(u"B").at((2u << 16) | 1).reference, u"30001");
    EXPECT_EQ(p.referenceComments, before.tables.referenceComments);
    EXPECT_EQ(p.filePath, PathOf("rich.fpp"));
    // An import marks the project modified and keeps its file path, unlike an open.
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(seen.OutputLines(), std::vector<std::u16string>{u"Open File OK."});

    // A file without comment records leaves no comments at all; the program keeps its lines.
    ASSERT_TRUE(ImportReferenceComments(PathOf("plain.fpp")));
    EXPECT_TRUE(p.referenceComments.empty());
    EXPECT_TRUE(p.networkComments.empty());
    ASSERT_EQ(p.networks.size(), 2u);
    // The network comment line is cleared along with the table it comes from.
    EXPECT_TRUE(p.networks.at(0).comment.empty());
    EXPECT_EQ(p.ladderCode, before.tables.ladderCode);
    EXPECT_EQ(p.userMap, before.tables.userMap);

    // A failed import restores everything.
    const State middle(Project());
    // The failed import must restore the state from after the previous import, not from the start
    // of the test.
    EXPECT_FALSE(ImportReferenceComments(PathOf("missing.fpp")));
    middle.ExpectSame(Project());
    EXPECT_EQ(ui->boxes.back().text, u"Open File Failed.\r\n Reason : Parse File Failed. - File Can Not Be Opened. - " +
                                         PathOf("missing.fpp") + u": No such file or directory");
}

TEST_F(ProjectOperationsTest, ReportsFollowTheLanguage)
{
    // TearDown returns the language to English for the next test.
    SetLanguage(LanguageChinese);
    EXPECT_FALSE(OpenProject(PathOf("missing.fpp")));
    ASSERT_EQ(ui->boxes.size(), 1u);
    // The system's reason stays in English, as its documentation gives it.
    EXPECT_EQ(ui->boxes[0].text, u"打开文件失败。\r\n 原因 : 解析文件失败。 - 文件无法打开。 - " + PathOf("missing.fpp") +
                                     u": No such file or directory");
}

}  // namespace
