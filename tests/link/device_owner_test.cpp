// A device another local user may have put in the way of the link: their
// link in a shared folder, their pseudo-terminal. The decision on made-up
// owners and modes, and the port's open refusing such a device before a
// byte is written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "core/common/language.h"
#include "core/link/link_port.h"
#include "core/link/port_access.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// Made-up user ids; kMe also matches the "/run/user/1000" folder used in one case.
constexpr uid_t kMe = 1000;
constexpr uid_t kOther = 1001;
// A number no system gives a name.
constexpr uid_t kNameless = 4000000001u;

// Only owner, mode and device number are filled; the rest stays zero, so JudgeDevice decides on
// these three fields alone.
struct stat Stat(uid_t owner, mode_t mode, dev_t rdev = 0)
{
    struct stat st {};
    st.st_uid = owner;
    st.st_mode = mode;
    st.st_rdev = rdev;
    return st;
}

// Major 136 is the first Linux pseudo-terminal range, so this device is the one the direct cases
// name as "/dev/pts/7".
const dev_t kPty = makedev(136, 7);
const dev_t kSerial = makedev(4, 64);  // /dev/ttyS0
const dev_t kUsb = makedev(188, 0);    // /dev/ttyUSB0

// One link on the way to the device: the link itself (always mode 0777, as links are) with its
// owner, and the folder holding it with that folder's owner and mode.
DeviceLinkHop Hop(std::string path, uid_t owner, uid_t folderOwner, mode_t folderMode)
{
    DeviceLinkHop hop;
    hop.path = std::move(path);
    hop.link = Stat(owner, S_IFLNK | 0777);
    hop.folder = Stat(folderOwner, S_IFDIR | folderMode);
    return hop;
}

}  // namespace

// As the table shows, a terminal owned by neither the user nor root is refused, even when root
// opens it. Another user's non-terminal device passes. Another user's link is refused only in a
// sticky folder that all may write and that this user does not own, and then even before the open.
// A refusal reached through links names the first link and sets throughLinks. Among several links,
// the offending one is named.
TEST(ForeignDevice, LinksAndTerminalsOfOtherUsersAreRefused)
{
    using Kind = ForeignDevice::Kind;
    // For passing cases only the kind is compared, so owner and path here are never checked.
    const ForeignDevice passes{Kind::None, 0, "", false};
    struct Case {
        const char* name;
        std::vector<DeviceLinkHop> links;
        // When false, JudgeDevice gets a null device and must judge on the links alone.
        bool opened;  // the device's own look is known (after the open)
        struct stat device;
        uid_t me;
        ForeignDevice expected;
    };
    const struct stat none {};
    const Case cases[] = {
        {"a serial device of root, group dialout", {}, true, Stat(0, S_IFCHR | 0660, kSerial), kMe, passes},
        {"a USB adapter", {}, true, Stat(0, S_IFCHR | 0660, kUsb), kMe, passes},
        {"the user's own terminal", {}, true, Stat(kMe, S_IFCHR | 0620, kPty), kMe, passes},
        {"a terminal of root", {}, true, Stat(0, S_IFCHR | 0620, kPty), kMe, passes},
        {"another user's terminal", {}, true, Stat(kOther, S_IFCHR | 0666, kPty), kMe,
         {Kind::Terminal, kOther, "/dev/pts/7", false}},
        {"another user's terminal, opened by root", {}, true, Stat(kOther, S_IFCHR | 0666, kPty), 0,
         {Kind::Terminal, kOther, "/dev/pts/7", false}},
        {"another user's device that is no terminal", {}, true, Stat(kOther, S_IFCHR | 0660, kUsb), kMe, passes},
        {"own link in a private folder to another user's terminal", {Hop("/home/me/plc", kMe, kMe, 0700)}, true,
         Stat(kOther, S_IFCHR | 0666, kPty), kMe, {Kind::Terminal, kOther, "/home/me/plc", true}},
        {"own link in a private folder to the own simulator", {Hop("/run/user/1000/plc", kMe, kMe, 0700)}, true,
         Stat(kMe, S_IFCHR | 0620, kPty), kMe, passes},
        {"own link in /tmp to the own simulator", {Hop("/tmp/plc", kMe, 0, 01777)}, true,
         Stat(kMe, S_IFCHR | 0620, kPty), kMe, passes},
        {"another user's link in /tmp, before the open", {Hop("/tmp/plc", kOther, 0, 01777)}, false, none, kMe,
         {Kind::Link, kOther, "/tmp/plc", false}},
        {"another user's link in /tmp to the user's own terminal", {Hop("/tmp/plc", kOther, 0, 01777)}, true,
         Stat(kMe, S_IFCHR | 0620, kPty), kMe, {Kind::Link, kOther, "/tmp/plc", false}},
        {"another user's link in /tmp, followed by root", {Hop("/tmp/plc", kOther, 0, 01777)}, false, none, 0,
         {Kind::Link, kOther, "/tmp/plc", false}},
        {"root's link in /tmp to a serial device", {Hop("/tmp/plc", 0, 0, 01777)}, true,
         Stat(0, S_IFCHR | 0660, kSerial), kMe, passes},
        {"the shared folder's owner's link to their terminal", {Hop("/srv/shared/plc", kOther, kOther, 01777)}, true,
         Stat(kOther, S_IFCHR | 0666, kPty), kMe, {Kind::Terminal, kOther, "/srv/shared/plc", true}},
        {"another user's link in a sticky folder only the group may write", {Hop("/srv/team/plc", kOther, 0, 01775)},
         true, Stat(0, S_IFCHR | 0660, kSerial), kMe, passes},
        {"another user's link in a folder writable by all but not sticky", {Hop("/srv/open/plc", kOther, 0, 0777)},
         true, Stat(0, S_IFCHR | 0660, kSerial), kMe, passes},
        {"own link leading on to another user's link in /tmp",
         {Hop("/home/me/plc", kMe, kMe, 0755), Hop("/tmp/their", kOther, 0, 01777)}, true,
         Stat(0, S_IFCHR | 0660, kSerial), kMe, {Kind::Link, kOther, "/tmp/their", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no links the direct path is "/dev/pts/7", the path the terminal cases expect back;
        // otherwise the path is the first link's.
        const std::string path = c.links.empty() ? std::string("/dev/pts/7") : c.links.front().path;
        const ForeignDevice f = JudgeDevice(path, c.links, c.opened ? &c.device : nullptr, c.me);
        EXPECT_EQ(f.kind, c.expected.kind);
        // A ForeignDevice converts to true exactly when it is a refusal.
        EXPECT_EQ(static_cast<bool>(f), c.expected.kind != Kind::None);
        if (!c.expected)
            continue;
        EXPECT_EQ(f.owner, c.expected.owner);
        EXPECT_EQ(f.path, c.expected.path);
        EXPECT_EQ(f.throughLinks, c.expected.throughLinks);
    }
}

// The text names the path and the user, by name for root and by number for a uid without a name.
// It says "leads to" instead of "is" when reached through links, in both languages.
TEST(ForeignDevice, TheRefusalNamesThePathAndTheUser)
{
    struct Case {
        ForeignDevice refused;
        int language;
        const char* text;
    };
    const Case cases[] = {
        {{ForeignDevice::Kind::Link, 0, "/tmp/plc", false}, LanguageEnglish,
         "/tmp/plc: is a link of the user root in a folder others may write to: it is not followed"},
        {{ForeignDevice::Kind::Terminal, 0, "/dev/pts/7", false}, LanguageEnglish,
         "/dev/pts/7: is a terminal of the user root: it is not opened"},
        {{ForeignDevice::Kind::Terminal, kNameless, "/tmp/plc", true}, LanguageEnglish,
         "/tmp/plc: leads to a terminal of the user 4000000001: it is not opened"},
        {{ForeignDevice::Kind::Link, 0, "/tmp/plc", false}, LanguageChinese,
         "/tmp/plc: 是用户 root 在他人可写的文件夹中建立的链接: 不跟随此链接"},
        {{ForeignDevice::Kind::Terminal, 0, "/tmp/plc", true}, LanguageChinese,
         "/tmp/plc: 指向用户 root 的终端: 不打开此终端"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        const std::string said = ForeignDeviceText(c.refused);
        // rfind(text, 0) only tries position 0, so this is a prefix test; the rest of the text
        // must still mention "PLC".
        EXPECT_EQ(said.rfind(c.text, 0), 0u) << said;
        EXPECT_NE(said.find("PLC"), std::string::npos) << said;
    }
    // Later tests expect English, so the language is set back.
    SetLanguage(LanguageEnglish);
}

// The port refuses a terminal given to another user, reached directly or
// through a link, and another user's link in a shared folder; the far end
// hears nothing. Giving things another owner needs root.
TEST(ForeignDevice, ThePortOpensNoDeviceOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a terminal and a link another owner needs root";
    test::ScratchDir dir;
    int master = -1, slave = -1;
    // openpty writes the slave's path here, the name the port is then given.
    char name[256] = {};
    // The terminal stays open here as well: the far end (the master) then
    // reads no hang-up when the port closes it.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const std::string shared = dir.str() + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    // chmod is not cut down by the umask, so the folder ends up sticky and writable by all, like
    // /tmp.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string mine = dir.str() + "/mine";
    const std::string theirs = shared + "/theirs";
    ASSERT_EQ(::symlink(name, mine.c_str()), 0);
    ASSERT_EQ(::symlink(name, theirs.c_str()), 0);
    // lchown changes the owner of the link itself, not of the terminal it points to; "mine" stays
    // root's and lies outside the shared folder.
    ASSERT_EQ(::lchown(theirs.c_str(), kOther, kOther), 0);

    // Each open uses a fresh LinkPort, which goes out of scope at the end of the lambda; the
    // result is whether it opened and its error text.
    auto open = [](const std::string& device) {
        LinkPort port;
        PortParams p;
        p.device = device;
        const bool opened = port.Open(p);
        return std::make_pair(opened, port.OpenError());
    };
    // Root's own terminal, directly and through root's link: opened.
    EXPECT_TRUE(open(name).first) << open(name).second;
    EXPECT_TRUE(open(mine).first) << open(mine).second;
    // Another user's link to it in the shared folder: refused.
    auto [opened, error] = open(theirs);
    EXPECT_FALSE(opened);
    EXPECT_EQ(error.rfind(theirs + ": is a link of the user ", 0), 0u) << error;
    // The terminal given to another user: refused however it is named.
    ASSERT_EQ(::chown(name, kOther, static_cast<gid_t>(-1)), 0);
    for (const std::string& device : {std::string(name), mine}) {
        std::tie(opened, error) = open(device);
        EXPECT_FALSE(opened) << device;
        // Opened by its own name, the terminal "is" one of the user; reached through the link
        // "mine", it "leads to" one.
        const char* said = device == name ? ": is a terminal of the user " : ": leads to a terminal of the user ";
        EXPECT_EQ(error.rfind(device + said + UserName(kOther), 0), 0u) << error;
    }
    pollfd p{master, POLLIN, 0};
    // A zero timeout asks without waiting, so this holds only if none of the opens above, the
    // accepted ones included, put a byte on the line.
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "the far end heard something";
    ::close(slave);
    ::close(master);
}
