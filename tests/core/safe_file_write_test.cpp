// The file writer: links followed as the kernel's rule for shared folders
// allows and refused otherwise, terminals, pipes and devices written where
// they stand, owner and mode kept, stale temporaries of killed saves
// removed while live ones stay, and failures that name the file and the
// system's reason.

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/common/error_text.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/common/safe_file_write.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

constexpr uid_t kOther = 65534;  // "nobody": a user that is not us
constexpr uid_t kMe = 1000;

struct stat FakeStat(uid_t owner, mode_t mode)
{
    struct stat st {};
    st.st_uid = owner;
    st.st_mode = mode;
    return st;
}

std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The writer's failure text, or "" when it wrote.
std::string Write(const std::string& path, std::string_view text, const FileWriteOptions& options = {})
{
    try {
        WriteFileReplacing(path, Bytes(text), options);
        return "";
    } catch (const ErrorText& e) {
        return ToUtf8(e.text());
    }
}

class SafeFileWriteTest : public ::testing::Test {
protected:
    void SetUp() override { SetLanguage(LanguageEnglish); }
    void TearDown() override
    {
        SetWriteFaultForTesting(std::nullopt);
        SetTemporaryRefusedForTesting(false);
    }
    std::string P(const std::string& name) const { return dir.str() + "/" + name; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    test::ScratchDir dir;
};

// The rule itself, on made-up owners and folder modes.
TEST(LinkRule, FollowsAsTheKernelsProtectionForSharedFolders)
{
    struct Case {
        const char* name;
        uid_t linkOwner;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t follower;
        bool followed;
    };
    const Case cases[] = {
        {"own link in a shared sticky folder", kMe, 0, S_IFDIR | 01777, kMe, true},
        {"another's link in a shared sticky folder", kOther, 0, S_IFDIR | 01777, kMe, false},
        {"another's link there, followed by root", kOther, 0, S_IFDIR | 01777, 0, false},
        {"the folder owner's link", kOther, kOther, S_IFDIR | 01777, kMe, true},
        {"sticky folder not writable by others", kOther, 0, S_IFDIR | 01775, kMe, true},
        {"writable by all but not sticky", kOther, 0, S_IFDIR | 0777, kMe, true},
        {"ordinary folder", kOther, kOther, S_IFDIR | 0755, kMe, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MayFollowLink(FakeStat(c.linkOwner, S_IFLNK | 0777), FakeStat(c.folderOwner, c.folderMode), c.follower),
                  c.followed);
    }
}

// Another user's link planted in a shared sticky folder is refused at write
// time, naming the link and the reason; the file it points at stays as it
// was. The same link elsewhere, or one's own, is written through.
TEST_F(SafeFileWriteTest, PlantedLinkInASharedFolderIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link another owner needs root";
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool refused;
    };
    const Case cases[] = {
        {"another user's link in a shared sticky folder", 01777, 0, kOther, true},
        {"own link in a shared sticky folder", 01777, 0, 0, false},
        {"the folder owner's link", 01777, kOther, kOther, false},
        {"another user's link in an ordinary folder", 0755, 0, kOther, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(P("shared"));
        ASSERT_EQ(mkdir(P("shared").c_str(), 0700), 0);
        ASSERT_EQ(chown(P("shared").c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(chmod(P("shared").c_str(), c.folderMode), 0);
        dir.Write("private.fpp", "secret");
        chmod(P("private.fpp").c_str(), 0600);
        ASSERT_EQ(symlink(P("private.fpp").c_str(), P("shared/up.fpp").c_str()), 0);
        ASSERT_EQ(lchown(P("shared/up.fpp").c_str(), c.linkOwner, 0), 0);

        const std::string error = Write(P("shared/up.fpp"), "project");
        EXPECT_TRUE(std::filesystem::is_symlink(P("shared/up.fpp")));
        if (c.refused) {
            EXPECT_EQ(error, "File Can Not Be Written. - " + P("shared/up.fpp") +
                                 ": A Link In A Shared Folder Owned By Another User Is Not Followed.");
            EXPECT_EQ(dir.Read("private.fpp"), "secret");
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(dir.Read("private.fpp"), "project");
        }
        // Only the link: no temporary is left in either folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(P("shared")), {}), 1);
    }
}

// A link (or a chain of them, relative or not) the user made to a project
// elsewhere is written through; a dangling one makes the file it names.
TEST_F(SafeFileWriteTest, OwnLinksAreWrittenThrough)
{
    std::filesystem::create_directories(P("real"));
    dir.Write("real/p.fpp", "old");
    ASSERT_EQ(symlink("real/p.fpp", P("hop.fpp").c_str()), 0);
    ASSERT_EQ(symlink(P("hop.fpp").c_str(), P("link.fpp").c_str()), 0);
    EXPECT_EQ(Write(P("link.fpp"), "new"), "");
    EXPECT_EQ(dir.Read("real/p.fpp"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(P("link.fpp")));
    EXPECT_TRUE(std::filesystem::is_symlink(P("hop.fpp")));

    ASSERT_EQ(symlink("real/later.fpp", P("dangling.fpp").c_str()), 0);
    EXPECT_EQ(Write(P("dangling.fpp"), "made"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(P("dangling.fpp")));
    EXPECT_EQ(dir.Read("real/later.fpp"), "made");

    ASSERT_EQ(symlink("loop.fpp", P("loop.fpp").c_str()), 0);
    EXPECT_EQ(Write(P("loop.fpp"), "x"),
              "File Can Not Be Written. - " + P("loop.fpp") + ": Too many levels of symbolic links");
}

// Terminals, devices and pipes get the bytes and stay what they were;
// folders and sockets are refused. /dev/fd/N stands for /dev/stdout: a
// link that only the kernel can follow.
TEST_F(SafeFileWriteTest, WhatIsNoRegularFileIsWrittenWhereItStands)
{
    ASSERT_EQ(mkfifo(P("fifo").c_str(), 0600), 0);
    std::string fromFifo;
    std::thread reader([&] {
        int fd = open(P("fifo").c_str(), O_RDONLY);
        char buffer[64];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            fromFifo.append(buffer, static_cast<size_t>(n));
        close(fd);
    });
    // A pipe is written, never replaced; but it is there, so only when asked to.
    EXPECT_EQ(Write(P("fifo"), "not asked", FileWriteOptions(false)),
              "File Can Not Be Written. - " + P("fifo") + ": File exists");
    EXPECT_EQ(Write(P("fifo"), "through the pipe"), "");
    reader.join();
    EXPECT_EQ(fromFifo, "through the pipe");
    struct stat st {};
    ASSERT_EQ(lstat(P("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    EXPECT_EQ(Write("/dev/null", "nothing"), "");
    ASSERT_EQ(lstat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // A descriptor of ours is no file that is there: written without asking.
    EXPECT_EQ(Write("/dev/fd/" + std::to_string(ends[1]), "standard output", FileWriteOptions(false)), "");
    close(ends[1]);
    char buffer[64] = {};
    EXPECT_EQ(read(ends[0], buffer, sizeof buffer), 15);
    EXPECT_STREQ(buffer, "standard output");
    close(ends[0]);

    // Standard output sent to a file: appended to, as the shell opened it.
    dir.Write("out.txt", "before ");
    int out = open(P("out.txt").c_str(), O_WRONLY | O_APPEND);
    EXPECT_EQ(Write("/dev/fd/" + std::to_string(out), "after"), "");
    close(out);
    EXPECT_EQ(dir.Read("out.txt"), "before after");

    std::filesystem::create_directories(P("folder"));
    EXPECT_EQ(Write(P("folder"), "x"), "File Can Not Be Created. - " + P("folder") + ": Is a directory");

    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, P("socket").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(Write(P("socket"), "x"), "File Can Not Be Written. - " + P("socket") + ": No such device or address");
    close(sock);
    ASSERT_EQ(lstat(P("socket").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// A pipe with nobody reading fails at once instead of waiting for a reader;
// another user's pipe is refused even while they read it, and the bytes
// never reach them.
TEST_F(SafeFileWriteTest, PipesNobodyReadsAndPipesOfOthersAreRefused)
{
    ASSERT_EQ(mkfifo(P("lonely").c_str(), 0600), 0);
    EXPECT_EQ(Write(P("lonely"), "x"), "File Can Not Be Written. - " + P("lonely") + ": No Program Reads From This Pipe.");
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a pipe another owner needs root";
    ASSERT_EQ(mkfifo(P("theirs").c_str(), 0666), 0);
    ASSERT_EQ(chown(P("theirs").c_str(), kOther, kOther), 0);
    // Their reader: open without waiting, so the test never hangs on it.
    const int reader = open(P("theirs").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Write(P("theirs"), "password"),
              "File Can Not Be Written. - " + P("theirs") + ": A Pipe, Terminal Or Device Of Another User Is Not Written.");
    char buffer[16];
    EXPECT_LE(read(reader, buffer, sizeof buffer), 0);
    close(reader);
}

TEST(ReplacementRule, OwnerAndModeOfTheFileThatTakesAnothersPlace)
{
    struct Case {
        const char* name;
        uid_t oldOwner;
        mode_t oldMode;
        std::optional<mode_t> wanted;
        bool secret;
        bool keepOwner;
        mode_t mode;
    };
    const Case cases[] = {
        {"own file: its mode stays", kMe, 0664, std::nullopt, false, true, 0664},
        {"own file, a secret: its mode stays", kMe, 0644, std::nullopt, true, true, 0644},
        {"own file, a mode asked for", kMe, 0644, 0600, true, true, 0600},
        {"own file keeps set-id bits", kMe, 04755, std::nullopt, false, true, 04755},
        {"another's file anyone may write", kOther, 0666, std::nullopt, false, false, 0644},
        {"... with the password", kOther, 0666, std::nullopt, true, false, 0600},
        {"another's group-writable file", kOther, 0664, std::nullopt, false, false, 0644},
        {"another's file only they write", kOther, 0644, std::nullopt, false, true, 0644},
        {"... with the password", kOther, 0644, std::nullopt, true, true, 0600},
        {"a mode asked for gains nothing", kOther, 0640, 0666, false, true, 0640},
        {"no set-id bits on another's behalf", kOther, 06755, std::nullopt, false, true, 0755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplacementMode r = ModeForReplacement(FakeStat(c.oldOwner, S_IFREG | c.oldMode), kMe, c.wanted, c.secret);
        EXPECT_EQ(r.keepOwner, c.keepOwner);
        EXPECT_EQ(r.mode, c.mode);
    }
    EXPECT_TRUE(MayWriteInPlace(FakeStat(kMe, S_IFIFO | 0600), kMe));
    EXPECT_TRUE(MayWriteInPlace(FakeStat(0, S_IFCHR | 0666), kMe));  // /dev/null
    EXPECT_FALSE(MayWriteInPlace(FakeStat(kOther, S_IFIFO | 0666), kMe));
    EXPECT_FALSE(MayWriteInPlace(FakeStat(kOther, S_IFCHR | 0620), 0));  // another's terminal, even for root
}

// Root replacing a file of another user that anyone may write: the new one
// is root's, and a secret gives nobody else read access.
TEST_F(SafeFileWriteTest, ReplacingAnothersOpenFileMakesItOurs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs root";
    dir.Write("c.txt", "theirs");
    ASSERT_EQ(chown(P("c.txt").c_str(), kOther, kOther), 0);
    ASSERT_EQ(chmod(P("c.txt").c_str(), 0666), 0);
    EXPECT_EQ(Write(P("c.txt"), "password", SecretFile()), "");
    struct stat st {};
    ASSERT_EQ(stat(P("c.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // A new secret is private from the start.
    EXPECT_EQ(Write(P("new.txt"), "password", SecretFile()), "");
    ASSERT_EQ(stat(P("new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Every link on the path is checked, a folder's as well as the file's: a
// folder link another user planted in a shared folder is not followed to a
// folder of theirs; one's own is; ".." and relative links still work.
TEST_F(SafeFileWriteTest, FolderLinksOnThePathAreCheckedToo)
{
    std::filesystem::create_directories(P("a/b"));
    ASSERT_EQ(symlink("a/b", P("ab").c_str()), 0);
    EXPECT_EQ(Write(P("ab/../b/x.fpp"), "up and down"), "");
    EXPECT_EQ(dir.Read("a/b/x.fpp"), "up and down");
    EXPECT_EQ(Write(P("a/x.fpp/y.fpp"), "x"), "File Can Not Be Created. - " + P("a/x.fpp/y.fpp") + ": No such file or directory");
    dir.Write("a/plain", "file");
    EXPECT_EQ(Write(P("a/plain/y.fpp"), "x"), "File Can Not Be Created. - " + P("a/plain") + ": Not a directory");
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link another owner needs root";
    ASSERT_EQ(mkdir(P("shared").c_str(), 01777), 0);
    ASSERT_EQ(chmod(P("shared").c_str(), 01777), 0);
    ASSERT_EQ(mkdir(P("theirs").c_str(), 0777), 0);
    ASSERT_EQ(chown(P("theirs").c_str(), kOther, kOther), 0);
    ASSERT_EQ(symlink(P("theirs").c_str(), P("shared/dir").c_str()), 0);
    ASSERT_EQ(lchown(P("shared/dir").c_str(), kOther, kOther), 0);
    EXPECT_EQ(Write(P("shared/dir/new.fpp"), "project"),
              "File Can Not Be Written. - " + P("shared/dir") +
                  ": A Link In A Shared Folder Owned By Another User Is Not Followed.");
    EXPECT_FALSE(std::filesystem::exists(P("theirs/new.fpp")));
    EXPECT_FALSE(WouldReplaceAFile(P("shared/dir/new.fpp")));  // nothing there: the write says why not
    ASSERT_EQ(lchown(P("shared/dir").c_str(), 0, 0), 0);
    EXPECT_EQ(Write(P("shared/dir/new.fpp"), "project"), "");
    EXPECT_EQ(dir.Read("theirs/new.fpp"), "project");
}

// Files written by name into a folder opened once go into that folder,
// whatever its path names later; with only our own links followed, a link
// somebody left inside is refused; a name is a name, not a path.
TEST_F(SafeFileWriteTest, AnOpenedFolderTakesFilesByName)
{
    const WriteFolder folder = OpenWriteFolder(P("made/line"), true);
    ASSERT_EQ(rename(P("made").c_str(), P("moved").c_str()), 0);
    ASSERT_EQ(mkdir(P("made").c_str(), 0700), 0);
    WriteFileReplacingIn(folder, "station-001.fpp", Bytes("station"), SecretFile());
    EXPECT_EQ(dir.Read("moved/line/station-001.fpp"), "station");
    EXPECT_FALSE(std::filesystem::exists(P("made/line")));
    EXPECT_THROW(WriteFileReplacingIn(folder, "../escape.fpp", Bytes("x")), ErrorText);
    EXPECT_FALSE(std::filesystem::exists(P("moved/escape.fpp")));

    dir.Write("notes.txt", "notes");
    ASSERT_EQ(symlink(P("notes.txt").c_str(), P("moved/line/station-002.txt").c_str()), 0);
    FileWriteOptions ownLinks;
    ownLinks.ownLinksOnly = true;
    if (geteuid() == 0) {
        ASSERT_EQ(lchown(P("moved/line/station-002.txt").c_str(), kOther, kOther), 0);
        try {
            WriteFileReplacingIn(folder, "station-002.txt", Bytes("text"), ownLinks);
            ADD_FAILURE() << "another user's link was followed";
        } catch (const ErrorText& e) {
            EXPECT_EQ(ToUtf8(e.text()), "File Can Not Be Written. - " + P("made/line/station-002.txt") +
                                            ": A Link In A Shared Folder Owned By Another User Is Not Followed.");
        }
        EXPECT_EQ(dir.Read("notes.txt"), "notes");
        ASSERT_EQ(lchown(P("moved/line/station-002.txt").c_str(), 0, 0), 0);
    }
    WriteFileReplacingIn(folder, "station-002.txt", Bytes("text"), ownLinks);
    EXPECT_EQ(dir.Read("notes.txt"), "text");

    ASSERT_EQ(chmod(P("moved/line").c_str(), 0777), 0);
    EXPECT_FALSE(OpenWriteFolder(P("moved/line"), false).Private());
    EXPECT_THROW(OpenWriteFolder(P("missing"), false), ErrorText);
}

// Without replacing, the decision is taken when the bytes are ready: a file
// that appeared since the caller looked is kept.
TEST_F(SafeFileWriteTest, NoReplaceKeepsAFileFoundAtWriteTime)
{
    EXPECT_EQ(Write(P("new.fpp"), "first", FileWriteOptions(false)), "");
    EXPECT_EQ(Write(P("new.fpp"), "second", FileWriteOptions(false)),
              "File Can Not Be Written. - " + P("new.fpp") + ": File exists");
    EXPECT_EQ(dir.Read("new.fpp"), "first");
    EXPECT_EQ(Names(), std::vector<std::string>{"new.fpp"});
}

TEST_F(SafeFileWriteTest, ReplacingKeepsOwnerGroupAndMode)
{
    dir.Write("p.fpp", "old");
    ASSERT_EQ(chmod(P("p.fpp").c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(P("p.fpp").c_str(), kOther, kOther), 0);
    }
    EXPECT_EQ(Write(P("p.fpp"), "new"), "");
    struct stat st {};
    ASSERT_EQ(stat(P("p.fpp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, kOther);
        EXPECT_EQ(st.st_gid, kOther);
    }
    // A mode asked for wins over the old one, and is given to a new file.
    EXPECT_EQ(Write(P("p.fpp"), "newer", FileWriteOptions(true, 0600)), "");
    EXPECT_EQ(Write(P("q.fpp"), "fresh", FileWriteOptions(true, 0600)), "");
    for (const char* name : {"p.fpp", "q.fpp"}) {
        ASSERT_EQ(stat(P(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
    if (!root)
        GTEST_SKIP() << "the owner part needs root to give the file another owner";
}

// A failed write names the file and the system's reason after the
// message, and the old file stays whole.
TEST_F(SafeFileWriteTest, FailuresNameTheFileAndTheSystemReason)
{
    dir.Write("p.fpp", "old");
    SetWriteFaultForTesting(2);
    EXPECT_EQ(Write(P("p.fpp"), "longer text"),
              "File Can Not Be Written. - " + P("p.fpp") + ": No space left on device");
    SetWriteFaultForTesting(std::nullopt);
    EXPECT_EQ(dir.Read("p.fpp"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"p.fpp"});
    EXPECT_EQ(Write(P("missing/p.fpp"), "x"),
              "File Can Not Be Created. - " + P("missing/p.fpp") + ": No such file or directory");

    // A folder this user may not write: as root, tried by an ordinary user.
    ASSERT_EQ(mkdir(P("locked").c_str(), 0555), 0);
    chmod(dir.str().c_str(), 0755);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        if (geteuid() == 0 && (setgid(kOther) != 0 || setuid(kOther) != 0))
            _exit(2);
        const std::string text = Write(P("locked/p.fpp"), "x");
        (void)!write(report[1], text.data(), text.size());
        _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not become another user";
    EXPECT_EQ(text, "File Can Not Be Created. - " + P("locked/p.fpp") + ": Permission denied");
}

TEST_F(SafeFileWriteTest, SavingTemporaryNames)
{
    const std::pair<const char*, bool> cases[] = {
        {".p.fpp.saving-123", true},   {".Config.ini.saving-0", true}, {"p.fpp.saving-1", false},
        {".p.fpp.saving-", false},     {".p.fpp.saving-12a", false},   {".saving-1", false},
        {".p.fpp", false},             {"Korvex.a1B2c3", false},
    };
    for (const auto& [name, temporary] : cases)
        EXPECT_EQ(IsSavingTemporaryName(name), temporary) << name;
}

// What a killed save left goes at the next start or save; a temporary whose
// writer still lives, a fresh one, a link and anything else stay.
TEST_F(SafeFileWriteTest, StaleTemporariesGoLiveOnesStay)
{
    auto make = [&](const std::string& name, bool old) {
        dir.Write(name, "partial");
        if (old) {
            const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            utimensat(AT_FDCWD, P(name).c_str(), times, 0);
        }
    };
    make("p.fpp", true);
    make(".p.fpp.saving-1", true);      // killed save: goes
    make(".p.fpp.saving-2", false);     // just begun: stays
    make(".p.fpp.saving-3", true);      // its writer lives (locked below): stays
    make(".other.fpp.saving-4", true);  // another file's: only a whole sweep takes it
    ASSERT_EQ(symlink(P("p.fpp").c_str(), P(".p.fpp.saving-5").c_str()), 0);
    int live = open(P(".p.fpp.saving-3").c_str(), O_RDONLY);
    HoldTemporary(live);

    // A writer in another process that was killed: its lock went with it.
    make(".p.fpp.saving-6", true);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int fd = open(P(".p.fpp.saving-6").c_str(), O_RDONLY);
        HoldTemporary(fd);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(RemoveIfStale(P(".p.fpp.saving-6")));  // its writer still runs
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    EXPECT_EQ(Write(P("p.fpp"), "saved"), "");
    EXPECT_EQ(Names(), (std::vector<std::string>{".other.fpp.saving-4", ".p.fpp.saving-2", ".p.fpp.saving-3",
                                                 ".p.fpp.saving-5", "p.fpp"}));
    EXPECT_EQ(RemoveStaleSavingTemporaries(dir.str()), 1u);
    EXPECT_FALSE(std::filesystem::exists(P(".other.fpp.saving-4")));
    close(live);
    EXPECT_EQ(RemoveStaleSavingTemporaries(dir.str()), 1u);  // its writer is gone now
    EXPECT_EQ(dir.Read("p.fpp"), "saved");
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
