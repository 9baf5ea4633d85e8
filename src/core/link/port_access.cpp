#include "core/link/port_access.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/common/message_table.h"
#include "core/common/text_conv.h"
#include "core/link/link_messages.h"

namespace korvex {

bool MayOpenPort(const std::string& device)
{
    if (::access(device.c_str(), R_OK | W_OK) == 0)
        return true;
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
    while (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1 << 20)
        buffer.resize(buffer.size() * 2);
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

}  // namespace korvex
