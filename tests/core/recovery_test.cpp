// Recovery copies: where they go (the data folder, never beside the
// project), the list of their writers, what a start is offered (copies an
// earlier version left beside their project too), that restoring names the
// project after its own file, when a copy is due, and the writer's thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "core/common/language.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/files/recovery.h"
#include "core/files/recovery_schedule.h"
#include "core/files/recovery_writer.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(LanguageEnglish);
        SetRecoveryDataFolderForTesting(data.str() + "/share");
        ResetToNewProject();
    }
    void TearDown() override
    {
        SetRecoveryDataFolderForTesting({});
        ResetToNewProject();
    }
    std::string ReadAll(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Another run wrote the listed copies and has ended.
    void WritersGone() const
    {
        const std::string list = data.str() + "/share/recovery.list";
        std::string text = ReadAll(list), out;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            out += "4194303" + text.substr(text.find('\t', at), end - text.find('\t', at) + 1);
            at = end + 1;
        }
        std::ofstream(list, std::ios::binary) << out;
    }

    test::ScratchDir data;
    test::ScratchDir projects;
};

// The copy is named after the project's whole path: its file name for the
// reader, then a hash of the path, so that two "line.fpp" in two folders
// never share one.
TEST_F(RecoveryTest, CopiesGoIntoTheDataFolderNamedAfterTheProjectsPath)
{
    const std::string folder = data.str() + "/share/recovery/";
    // FOLDER/READABLE-HHHHHHHHHHHHHHHH.recovery: the readable name, or nothing when the copy is not named so.
    auto readable = [&folder](const std::string& copy) -> std::optional<std::string> {
        constexpr size_t kTail = 1 + 16 + 9;  // "-", the hash, ".recovery"
        if (copy.rfind(folder, 0) != 0 || copy.size() < folder.size() + kTail + 1)
            return std::nullopt;
        const std::string name = copy.substr(folder.size());
        const std::string tail = name.substr(name.size() - kTail);
        if (tail[0] != '-' || tail.substr(17) != ".recovery" ||
            tail.find_first_not_of("0123456789abcdef", 1) != 17)
            return std::nullopt;
        return name.substr(0, name.size() - kTail);
    };
    const std::string a = RecoveryPathFor(u"/plant/one/line.fpp");
    const std::string b = RecoveryPathFor(u"/plant/two/line.fpp");
    EXPECT_EQ(readable(a), "line.fpp") << a;
    EXPECT_EQ(readable(b), "line.fpp") << b;
    EXPECT_NE(a, b);
    EXPECT_EQ(RecoveryPathFor(u"/plant/one/line.fpp"), a);
    EXPECT_EQ(RecoveryPathFor(u""), folder + "untitled.fpp.recovery");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // A relative name counts from the current folder.
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(RecoveryPathFor(u"line.fpp"), RecoveryPathFor(FromUtf8(here + "/line.fpp")));
    EXPECT_EQ(RecoveryPathFor(u"./line.fpp"), RecoveryPathFor(FromUtf8(here + "/line.fpp")));

    // Names a folder cannot hold well stay readable and short: control
    // characters replaced, a long name cut at a whole character.
    const struct {
        const char* name;
        std::u16string path;
        std::string readable;
    } cases[] = {
        {"tab and newline", u"/plant/a\tb\nc.fpp", "a_b_c.fpp"},
        {"long", u"/plant/" + std::u16string(300, u'x') + u".fpp", std::string(120, 'x')},
        {"long Chinese", u"/plant/a" + std::u16string(100, u'线') + u".fpp", ToUtf8(u"a" + std::u16string(39, u'线'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readable(RecoveryPathFor(c.path)), c.readable);
    }
}

TEST_F(RecoveryTest, OnlyCopiesOfEndedRunsAreOfferedAndRestoreKeepsTheProjectUnsaved)
{
    const std::string project = projects.str() + "/line.fpp";
    ProjectTables t;
    NewProjectTables(t);
    projects.Write("line.fpp", std::string(reinterpret_cast<const char*>(SerialiseProject(t).data()),
                                           SerialiseProject(t).size()));
    const std::string original = ReadAll(project);
    t.filePath = FromUtf8(project);
    t.referenceComments[u"00001"] = {u"Motor", u"unsaved"};
    WriteRecovery(t);
    EXPECT_EQ(ReadAll(project), original);  // the user's file is never written
    const std::string copy = RecoveryPathFor(t.filePath);
    EXPECT_TRUE(std::filesystem::exists(copy));
    // Nothing beside the project, where `git add .` would take it.
    for (const auto& entry : std::filesystem::directory_iterator(projects.path()))
        EXPECT_EQ(entry.path().filename(), "line.fpp");
    // This process is running: nothing to offer.
    EXPECT_TRUE(PendingRecoveries().empty());

    WritersGone();
    const auto pending = PendingRecoveries();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].recoveryPath, copy);
    EXPECT_EQ(pending[0].projectPath, FromUtf8(project));
    EXPECT_GT(pending[0].savedAt, 0);

    test::ServicesScope services;
    ASSERT_TRUE(RestoreRecovery(pending[0]));
    EXPECT_EQ(Project().referenceComments[u"00001"].description, u"unsaved");
    EXPECT_EQ(Project().filePath, FromUtf8(project));
    EXPECT_TRUE(Project().modified);
    EXPECT_EQ(ReadAll(project), original);
    // Now this run's copy: not offered while it runs.
    EXPECT_TRUE(PendingRecoveries().empty());

    RemoveRecovery(FromUtf8(project));
    EXPECT_FALSE(std::filesystem::exists(copy));
    WritersGone();
    EXPECT_TRUE(PendingRecoveries().empty());
}

// An earlier version wrote the copy beside the project and listed it so,
// maybe under the name the project was opened by. Such a copy is offered;
// once restored, this run's first copy replaces it, and a save leaves
// nothing behind, beside the project or in the list.
TEST_F(RecoveryTest, ACopyBesideTheProjectFromAnEarlierVersionIsOfferedThenReplaced)
{
    const std::string project = projects.str() + "/line.fpp";
    const std::string beside = project + ".recovery";
    ProjectTables t;
    NewProjectTables(t);
    const std::vector<uint8_t> clean = SerialiseProject(t);
    t.referenceComments[u"00001"] = {u"Motor", u"from the earlier version"};
    const std::vector<uint8_t> edited = SerialiseProject(t);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::create_directories(data.str() + "/share");
    const struct {
        const char* name;
        std::string listedProject;  // as the earlier version listed it
    } cases[] = {
        {"full path", project},
        {"relative to the folder it was opened in", "line.fpp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::current_path(projects.path());
        projects.Write("line.fpp", std::string(clean.begin(), clean.end()));
        projects.Write("line.fpp.recovery", std::string(edited.begin(), edited.end()));
        std::ofstream(data.str() + "/share/recovery.list", std::ios::binary)
            << "4194303\t" << beside << "\t" << c.listedProject << "\n";

        const auto pending = PendingRecoveries();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].recoveryPath, beside);
        test::ServicesScope services;
        ASSERT_TRUE(RestoreRecovery(pending[0]));
        EXPECT_EQ(Project().referenceComments[u"00001"].description, u"from the earlier version");
        EXPECT_TRUE(Project().modified);

        // This run's copy goes into the data folder and the old one goes.
        WriteRecovery(Project());
        EXPECT_FALSE(std::filesystem::exists(beside));
        EXPECT_TRUE(std::filesystem::exists(RecoveryPathFor(FromUtf8(project))));
        WritersGone();
        ASSERT_EQ(PendingRecoveries().size(), 1u);
        EXPECT_EQ(PendingRecoveries()[0].recoveryPath, RecoveryPathFor(FromUtf8(project)));
        ClaimRecovery(PendingRecoveries()[0]);

        RemoveRecovery(Project().filePath);
        EXPECT_FALSE(std::filesystem::exists(RecoveryPathFor(FromUtf8(project))));
        WritersGone();
        EXPECT_TRUE(PendingRecoveries().empty());
        std::filesystem::current_path(here);
    }
    // Restored and saved at once, with no copy of this run in between: the
    // old copy goes with the save.
    projects.Write("line.fpp.recovery", std::string(edited.begin(), edited.end()));
    std::ofstream(data.str() + "/share/recovery.list", std::ios::binary) << "4194303\t" << beside << "\t" << project << "\n";
    test::ServicesScope services;
    ASSERT_TRUE(RestoreRecovery(PendingRecoveries().at(0)));
    RemoveRecovery(FromUtf8(project));
    EXPECT_FALSE(std::filesystem::exists(beside));
    WritersGone();
    EXPECT_TRUE(PendingRecoveries().empty());
}

TEST_F(RecoveryTest, DiscardDeletesTheCopyAndAMissingCopyIsNotOffered)
{
    ProjectTables t;
    NewProjectTables(t);
    WriteRecovery(t);
    const std::string copy = RecoveryPathFor(u"");
    ASSERT_TRUE(std::filesystem::exists(copy));
    WritersGone();
    auto pending = PendingRecoveries();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(pending[0].projectPath.empty());
    DiscardRecovery(pending[0]);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(PendingRecoveries().empty());

    // A listed copy deleted by hand is skipped.
    WriteRecovery(t);
    WritersGone();
    std::filesystem::remove(copy);
    EXPECT_TRUE(PendingRecoveries().empty());
}

// The copy holds the PLC's password: only its user may read it, whatever
// the project's permissions or an older copy's.
TEST_F(RecoveryTest, CopyIsPrivate)
{
    for (mode_t mode : {0600u, 0640u, 0666u}) {
        SCOPED_TRACE(mode);
        const std::string project = projects.str() + "/line.fpp";
        projects.Write("line.fpp", "x");
        ASSERT_EQ(chmod(project.c_str(), mode), 0);
        const std::string copy = RecoveryPathFor(FromUtf8(project));
        std::ofstream(copy) << "older copy";
        ASSERT_EQ(chmod(copy.c_str(), 0644), 0);
        ProjectTables t;
        NewProjectTables(t);
        t.filePath = FromUtf8(project);
        WriteRecovery(t);
        struct stat st {};
        ASSERT_EQ(stat(copy.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(stat((data.str() + "/share/recovery").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        std::filesystem::remove(copy);
    }
}

// At start, temporaries of killed saves go from the data folder and from
// beside the listed copies; fresh ones stay.
TEST_F(RecoveryTest, StartRemovesStaleTemporariesOfKilledSaves)
{
    ProjectTables t;
    NewProjectTables(t);
    t.filePath = FromUtf8(projects.str() + "/line.fpp");
    WriteRecovery(t);
    auto plant = [](const std::string& path, bool old) {
        std::ofstream(path) << "partial";
        if (old) {
            const utimbuf times{time(nullptr) - 3600, time(nullptr) - 3600};
            utime(path.c_str(), &times);
        }
    };
    const std::filesystem::path copy = RecoveryPathFor(t.filePath);
    plant(projects.str() + "/.line.fpp.saving-11", true);
    plant((copy.parent_path() / ("." + copy.filename().string() + ".saving-12")).string(), true);
    plant(data.str() + "/share/.recovery.list.saving-13", true);
    plant(projects.str() + "/.line.fpp.saving-14", false);
    EXPECT_EQ(RemoveStaleTemporaries(), 3u);
    EXPECT_FALSE(std::filesystem::exists(projects.str() + "/.line.fpp.saving-11"));
    EXPECT_TRUE(std::filesystem::exists(projects.str() + "/.line.fpp.saving-14"));
    EXPECT_TRUE(std::filesystem::exists(copy));
    RemoveRecovery(t.filePath);
}

// A copy is due five seconds after the last change, and while changes keep
// coming no later than the longest wait after the first change no copy holds.
TEST(RecoveryScheduleTest, ACopyIsDueAfterAPauseOrAfterTheLongestWait)
{
    struct Step {
        int64_t at;
        enum { Change, Copy } what;
    };
    const struct {
        const char* name;
        int64_t longest;
        std::vector<Step> steps;
        std::optional<int64_t> due;
    } cases[] = {
        {"one change", 120000, {{0, Step::Change}}, 5000},
        {"a burst of typing", 120000, {{0, Step::Change}, {800, Step::Change}, {2300, Step::Change}}, 7300},
        {"a change after the copy", 120000, {{0, Step::Change}, {5000, Step::Copy}, {9000, Step::Change}}, 14000},
        {"copied, nothing since", 120000, {{0, Step::Change}, {5000, Step::Copy}}, std::nullopt},
        {"an interval shorter than the pause", 1000, {{0, Step::Change}, {400, Step::Change}}, 1000},
        {"autosave off", 0, {{0, Step::Change}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecoverySchedule schedule(kRecoveryQuietMs, c.longest);
        for (const Step& s : c.steps) {
            if (s.what == Step::Change)
                schedule.Changed(s.at);
            else
                schedule.Made();
        }
        EXPECT_EQ(schedule.DueAt(), c.due);
        if (c.due) {
            EXPECT_FALSE(schedule.Due(*c.due - 1));
            EXPECT_TRUE(schedule.Due(*c.due));
        }
    }

    // Typing without a pause of five seconds, a key a second for three
    // minutes: a copy at two minutes after the first key, then two minutes
    // after the first key it does not hold.
    RecoverySchedule steady(kRecoveryQuietMs, 120000);
    std::vector<int64_t> copies;
    for (int64_t now = 0; now <= 300000; now += 1000) {
        if (steady.Due(now)) {
            copies.push_back(now);
            steady.Made();
        }
        if (now <= 180000)
            steady.Changed(now);
    }
    EXPECT_EQ(copies, (std::vector<int64_t>{120000, 185000}));
}

// The writer's thread writes the newest image posted; a cancel leaves no
// copy on its way, so that a removal right after it stays removed.
TEST_F(RecoveryTest, TheWriterWritesTheNewestCopyAndACancelledOneNeverAppears)
{
    const std::string project = projects.str() + "/line.fpp";
    ProjectTables t;
    NewProjectTables(t);
    t.filePath = FromUtf8(project);
    std::string last;
    {
        RecoveryWriter writer;
        for (int i = 0; i < 20; ++i) {
            t.referenceComments[u"00001"] = {u"Motor", FromUtf8("edit " + std::to_string(i))};
            RecoveryImage image = MakeRecoveryImage(t);
            last.assign(image.bytes.begin(), image.bytes.end());
            writer.Post(std::move(image));
        }
        writer.Flush();
        EXPECT_EQ(ReadAll(RecoveryPathFor(t.filePath)), last);
        EXPECT_EQ(writer.Failures(), 0u);

        for (int i = 0; i < 20; ++i) {
            writer.Post(MakeRecoveryImage(t));
            writer.Cancel();
            RemoveRecovery(t.filePath);
        }
        writer.Flush();
        EXPECT_FALSE(std::filesystem::exists(RecoveryPathFor(t.filePath)));

        // A copy that cannot be written (a full disk) is counted and leaves nothing.
        SetWriteFaultForTesting(0);
        writer.Post(MakeRecoveryImage(t));
        writer.Flush();
        SetWriteFaultForTesting(std::nullopt);
        EXPECT_EQ(writer.Failures(), 1u);
        EXPECT_FALSE(std::filesystem::exists(RecoveryPathFor(t.filePath)));
    }
}

}  // namespace
