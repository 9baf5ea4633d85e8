// Recovery copies: where they go, the list of their writers, what a start
// is offered, and that restoring names the project after its own file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <utime.h>

#include "core/common/language.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/files/recovery.h"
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

TEST_F(RecoveryTest, CopiesGoBesideTheProjectOrIntoTheDataFolder)
{
    EXPECT_EQ(RecoveryPathFor(u"/plant/line.fpp"), "/plant/line.fpp.recovery");
    EXPECT_EQ(RecoveryPathFor(u""), data.str() + "/share/untitled.fpp.recovery");
    EXPECT_TRUE(std::filesystem::is_directory(data.str() + "/share"));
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
    EXPECT_TRUE(std::filesystem::exists(project + ".recovery"));
    // This process is running: nothing to offer.
    EXPECT_TRUE(PendingRecoveries().empty());

    WritersGone();
    const auto pending = PendingRecoveries();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].recoveryPath, project + ".recovery");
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
    EXPECT_FALSE(std::filesystem::exists(project + ".recovery"));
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
        projects.Write("line.fpp.recovery", "older copy");
        ASSERT_EQ(chmod((project + ".recovery").c_str(), 0644), 0);
        ProjectTables t;
        NewProjectTables(t);
        t.filePath = FromUtf8(project);
        WriteRecovery(t);
        struct stat st {};
        ASSERT_EQ(stat((project + ".recovery").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::filesystem::remove(project + ".recovery");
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
    plant(projects.str() + "/.line.fpp.saving-11", true);
    plant(projects.str() + "/.line.fpp.recovery.saving-12", true);
    plant(data.str() + "/share/.recovery.list.saving-13", true);
    plant(projects.str() + "/.line.fpp.saving-14", false);
    EXPECT_EQ(RemoveStaleTemporaries(), 3u);
    EXPECT_FALSE(std::filesystem::exists(projects.str() + "/.line.fpp.saving-11"));
    EXPECT_TRUE(std::filesystem::exists(projects.str() + "/.line.fpp.saving-14"));
    EXPECT_TRUE(std::filesystem::exists(projects.str() + "/line.fpp.recovery"));
    RemoveRecovery(t.filePath);
}

}  // namespace
