/*
 * Decides whether the current user may use a serial device, and builds the localized UTF-8
 * messages shown when they may not. One part checks the device itself: access() for read and
 * write, then the name of the owning group for the usermod advice. The other part follows the
 * chain of symbolic links from a path with DeviceLinks. JudgeDevice then checks those hops and,
 * once the device is opened, its stat against the effective user, so ForeignDeviceText can name
 * the owner of whatever was refused.
 */
#include "core/link/port_access.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "core/common/message_table.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/link/link_messages.h"

namespace korvex {

bool MayOpenPort(const std::string& device)
{
    if (::access(device.c_str(), R_OK | W_OK) == 0)
        return true;
    // Only a refusal counts as not allowed. A missing path or any other error returns true, so the
    // open itself reports its own reason.
    return errno != EACCES && errno != EPERM && errno != EROFS;
}

std::string PortGroup(const std::string& device)
{
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0)
        return {};
    std::vector<char> buffer(4096);
    group entry {};
    group* found = nullptr;
    // getgrgid_r reports ERANGE when the buffer is too small. The buffer is then doubled from 4096
    // bytes (8192, 16384, …) until it reaches 1 MiB, after which the last result is used.
    while (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1 << 20)
        buffer.resize(buffer.size() * 2);
    // With no entry or an empty name, the numeric gid is returned, so the text can still name the
    // group.
    return found && found->gr_name && *found->gr_name ? std::string(found->gr_name) : std::to_string(st.st_gid);
}

std::string PortNotAllowedText(const std::string& device)
{
    std::u16string text = FromUtf8(device) + u": " + Text(msg::PortNotAllowed);
    const std::string group = PortGroup(device);
    // A device of the root group is not meant to be shared through a group.
    if (group.empty() || group == "root" || group == "0")
        text += Text(msg::PortAskAdministrator);
    else
        text += Text(msg::PortBelongsToGroup) + FromUtf8(group) +
                Text(msg::PortAddYourself) + u"sudo usermod -aG " + FromUtf8(group) + u" $USER" +
                Text(msg::PortLogInAgain);
    return ToUtf8(text);
}

namespace {

// As the kernel's limit of links in one path.
constexpr int kMostLinkHops = 40;

// Gives the folder a link lives in, used both to stat that folder and to resolve relative targets:
// "dev/x" gives "dev", "x" gives "." and "/x" gives "/".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::vector<DeviceLinkHop> DeviceLinks(const std::string& path)
{
    std::vector<DeviceLinkHop> hops;
    std::string at = path;
    // At most kMostLinkHops links are recorded, so a loop of links ends instead of spinning.
    while (hops.size() < kMostLinkHops) {
        DeviceLinkHop hop;
        if (::lstat(at.c_str(), &hop.link) != 0 || !S_ISLNK(hop.link.st_mode))
            break;
        const std::string folder = FolderOf(at);
        if (::stat(folder.c_str(), &hop.folder) != 0)
            break;
        std::vector<char> target(4096);
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size() - 1);
        if (n <= 0)
            break;
        // A hop is recorded only after its link and folder were both looked at and its target
        // read, so every recorded hop has both stat results filled.
        hop.path = at;
        hops.push_back(std::move(hop));
        const std::string next(target.data(), static_cast<size_t>(n));
        // A relative target is resolved against the link's own folder: "/tmp/plc" pointing at
        // "pts/3" continues at "/tmp/pts/3".
        at = next[0] == '/' ? next : folder + "/" + next;
    }
    return hops;
}

bool IsPseudoTerminal(const struct stat& device)
{
    // The far sides of the pseudo-terminal pairs have majors 136 to 143.
    return S_ISCHR(device.st_mode) && major(device.st_rdev) >= 136 && major(device.st_rdev) <= 143;
}

ForeignDevice JudgeDevice(const std::string& path, const std::vector<DeviceLinkHop>& links,
                          const struct stat* device, uid_t me)
{
    ForeignDevice refused;
    // Links are judged before the device, which may be nullptr before opening. The first link that
    // MayFollowLink refuses decides the result, and its owner is recorded.
    for (const DeviceLinkHop& hop : links)
        if (!MayFollowLink(hop.link, hop.folder, me)) {
            refused.kind = ForeignDevice::Kind::Link;
            refused.owner = hop.link.st_uid;
            refused.path = hop.path;
            return refused;
        }
    // Root's terminals and this user's own pass. throughLinks records whether at least one link
    // led to the terminal, which picks the message.
    if (device && IsPseudoTerminal(*device) && device->st_uid != 0 && device->st_uid != me) {
        refused.kind = ForeignDevice::Kind::Terminal;
        refused.owner = device->st_uid;
        refused.path = path;
        refused.throughLinks = !links.empty();
    }
    return refused;
}

std::string UserName(uid_t uid)
{
    std::vector<char> buffer(4096);
    passwd entry {};
    passwd* found = nullptr;
    // Uses the same growing retry as PortGroup, here for the password entry.
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1 << 20)
        buffer.resize(buffer.size() * 2);
    return found && found->pw_name && *found->pw_name ? std::string(found->pw_name) : std::to_string(uid);
}

std::string ForeignDeviceText(const ForeignDevice& refused)
{
    std::u16string text = FromUtf8(refused.path) + u": ";
    // Link refusals and terminal refusals use different message pieces around the owner's name,
    // and throughLinks chooses between the two terminal openings.
    if (refused.kind == ForeignDevice::Kind::Link)
        text += Text(msg::ForeignLink) + FromUtf8(UserName(refused.owner)) + Text(msg::ForeignLinkEnd);
    else
        text += Text(refused.throughLinks ? msg::ForeignTerminalThrough : msg::ForeignTerminal) +
                FromUtf8(UserName(refused.owner)) + Text(msg::ForeignTerminalEnd);
    return ToUtf8(text);
}

}  // namespace korvex
