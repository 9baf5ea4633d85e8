// The lock file beside an open project (who holds it, stale or held, taken
// over, released only by its owner), with a second process as the other
// Korvex; and the file stamp that tells a file changed on disk.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/common/text_conv.h"
#include "core/files/project_lock.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A process that has ended, its pid not yet reused.
int64_t EndedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Another Korvex: a child process that takes the lock and waits to be killed.
class OtherProcess {
public:
    explicit OtherProcess(const std::u16string& project)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const char ok = TakeLock(project) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, '1');
        ::close(ready[0]);
    }
    ~OtherProcess() { End(); }
    void End()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    int64_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
};

}  // namespace

TEST(ProjectLock, FileNameBesideTheProject)
{
    const std::pair<std::u16string, std::string> cases[] = {
        {u"/home/u/line 1.fpp", "/home/u/.line 1.fpp.lock"},
        {u"line.fpp", ".line.fpp.lock"},
        {u"/工程/机器.fpp", "/工程/.机器.fpp.lock"},
        {u"", ""},
    };
    for (const auto& [project, lock] : cases) EXPECT_EQ(LockPathFor(project), lock) << ToUtf8(project);
}

TEST(ProjectLock, TextReadsBackAndRejectsWhatIsNoLock)
{
    const LockOwner owner{"anna", "bench-3", 4242, 1765678000};
    const std::optional<LockOwner> back = ParseLock(FormatLock(owner));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user, "anna");
    EXPECT_EQ(back->host, "bench-3");
    EXPECT_EQ(back->pid, 4242);
    EXPECT_EQ(back->since, 1765678000);
    // Line breaks in a name cannot forge another line.
    const std::optional<LockOwner> odd = ParseLock(FormatLock({"a\npid=1", "h", 7, 0}));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->pid, 7);

    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"user=a\r\nhost=h\r\npid=12\r\ntime=5\r\n", true},  // written on another system
        {"host=h\npid=12\nextra=1\n", true},                 // unknown lines are skipped
        {"user=a\npid=12\n", false},                         // no host
        {"user=a\nhost=h\n", false},                         // no process
        {"host=h\npid=0\n", false},
        {"host=h\npid=12x\n", false},
        {"host=\npid=12\n", false},
        {"", false},
        {"\x89PNG garbage", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLock(c.text).has_value(), c.valid) << c.text;
}

TEST(ProjectLock, StateByOwner)
{
    test::ScratchDir dir;
    const std::u16string project = FromUtf8(dir.str() + "/line.fpp");
    const std::string lock = LockPathFor(project);
    const LockOwner me = ThisProcessOwner();
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nullopt: no lock file
        LockState state;
    };
    const Case cases[] = {
        {"no lock", std::nullopt, LockState::Free},
        {"this process", FormatLock(me), LockState::Ours},
        {"this host, process gone", FormatLock({me.user, me.host, EndedPid(), 1}), LockState::Stale},
        {"this host, process running", FormatLock({"root", me.host, int64_t(::getppid()), 1}), LockState::Held},
        {"another host", FormatLock({me.user, me.host + "-other", me.pid, 1}), LockState::Held},
        {"not a lock", std::string("nonsense"), LockState::Stale},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(lock);
        if (c.text)
            WriteText(lock, *c.text);
        EXPECT_EQ(InspectLock(project).state, c.state) << c.name;
    }
}

// A pipe, or a link to a lock, at the lock's name (planted by another user
// in a shared folder) holds no owner and is never waited on: stale, and
// taking the lock replaces it.
TEST(ProjectLock, APipeOrALinkAtTheLockIsNoLock)
{
    test::ScratchDir dir;
    const std::u16string project = FromUtf8(dir.str() + "/line.fpp");
    const std::string lock = LockPathFor(project);
    const LockOwner me = ThisProcessOwner();
    WriteText(dir.str() + "/held", FormatLock({"root", me.host, int64_t(::getppid()), 1}));
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "link");
        std::filesystem::remove(lock);
        ASSERT_EQ(pipe ? mkfifo(lock.c_str(), 0666) : symlink((dir.str() + "/held").c_str(), lock.c_str()), 0);
        EXPECT_EQ(InspectLock(project).state, LockState::Stale);
        ASSERT_TRUE(TakeLock(project));
        EXPECT_EQ(InspectLock(project).state, LockState::Ours);
    }
}

TEST(ProjectLock, TwoProcessesOnOneProject)
{
    test::ScratchDir dir;
    const std::u16string project = FromUtf8(dir.str() + "/line.fpp");
    const std::string lock = LockPathFor(project);
    OtherProcess other(project);

    // The other Korvex holds it: its name, host and process are there to show.
    LockInfo info = InspectLock(project);
    EXPECT_EQ(info.state, LockState::Held);
    EXPECT_EQ(info.owner.pid, other.pid());
    EXPECT_EQ(info.owner.host, ThisProcessOwner().host);
    EXPECT_EQ(info.owner.user, ThisProcessOwner().user);
    EXPECT_LE(std::abs(info.owner.since - int64_t(std::time(nullptr))), 60);
    // Releasing is for the owner only.
    ReleaseLock(project);
    EXPECT_TRUE(std::filesystem::exists(lock));
    EXPECT_EQ(InspectLock(project).state, LockState::Held);

    // It ends without removing its lock (a crash): the lock is stale, and is taken over.
    other.End();
    EXPECT_EQ(InspectLock(project).state, LockState::Stale);
    ASSERT_TRUE(TakeLock(project));
    EXPECT_EQ(InspectLock(project).state, LockState::Ours);
    // No temporary file stays behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
    ReleaseLock(project);
    EXPECT_FALSE(std::filesystem::exists(lock));
    EXPECT_EQ(InspectLock(project).state, LockState::Free);
}

TEST(ProjectLock, TakingOverAHeldLockLeavesTheOtherWithout)
{
    test::ScratchDir dir;
    const std::u16string project = FromUtf8(dir.str() + "/line.fpp");
    OtherProcess other(project);
    // "Open anyway": this process writes its own lock over the other's.
    ASSERT_TRUE(TakeLock(project));
    EXPECT_EQ(InspectLock(project).state, LockState::Ours);
    // A folder that takes no file: no lock, and nothing claimed.
    EXPECT_FALSE(TakeLock(FromUtf8(dir.str() + "/missing/line.fpp")));
}

TEST(FileStamp, ChangesWithTheFile)
{
    test::ScratchDir dir;
    const std::string path = dir.str() + "/line.fpp";
    const std::u16string project = FromUtf8(path);
    EXPECT_FALSE(StampOf(project).exists);
    WriteText(path, "first version");
    const FileStamp opened = StampOf(project);
    EXPECT_TRUE(opened.exists);
    EXPECT_EQ(opened.size, 13);
    EXPECT_EQ(StampOf(project), opened);

    // Rewritten in place with text of the same length and a later time.
    WriteText(path, "other version");
    timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const FileStamp rewritten = StampOf(project);
    EXPECT_NE(rewritten, opened);
    EXPECT_EQ(rewritten.size, opened.size);

    // Replaced by rename (as git and our own save do), even with the same time.
    const std::string fresh = dir.str() + "/fresh";
    WriteText(fresh, "other version");
    ASSERT_EQ(::utimensat(AT_FDCWD, fresh.c_str(), times, 0), 0);
    std::filesystem::rename(fresh, path);
    EXPECT_NE(StampOf(project), rewritten);

    std::filesystem::remove(path);
    EXPECT_FALSE(StampOf(project).exists);
}
