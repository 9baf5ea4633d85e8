#pragma once
// Whether this user may use a serial device, and what to tell them when not.
//
// The usual first meeting with a USB serial adapter on Linux: the device
// belongs to a group (dialout on Debian) the user is not in, and opening it
// fails with "Permission denied". The text says which device, that the user
// may not use it, and how to be let in.

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace korvex {

// True when this user may open `device` for reading and writing; also true
// for a path that does not exist (that failure has its own reason).
bool MayOpenPort(const std::string& device);

// The group that owns `device` ("dialout"), or its number when it has no
// name; empty when the device cannot be looked at.
std::string PortGroup(const std::string& device);

// "<device>: you are not allowed to use this port. It belongs to the group
// <group>: add yourself with "sudo usermod -aG <group> $USER", then log out
// and in again." in the current language (UTF-8).
std::string PortNotAllowedText(const std::string& device);

// A device another local user may have put in the way. Before the PLC's
// simulator starts, anyone can make its link name in a shared folder (/tmp)
// point at a pseudo-terminal of their own, and the log-in, with the PLC
// password, would then go to them. Refused: a link in a folder that is
// sticky and writable by others, owned by neither this user nor the
// folder's owner (the rule of the kernel's fs.protected_symlinks, applied
// here whatever the machine's setting), and a pseudo-terminal of another
// ordinary user (not root), named directly or reached through links. Real
// serial devices (root's) and this user's own terminals pass.
struct ForeignDevice {
    enum class Kind { None, Link, Terminal };
    Kind kind = Kind::None;
    uid_t owner = 0;
    // A link refused: the link. A terminal refused: the path it was named
    // by, and `throughLinks` when that path is a link to it.
    std::string path;
    bool throughLinks = false;
    explicit operator bool() const { return kind != Kind::None; }
};

// One link on the way from a device's path to the device: the link itself
// (lstat) and the folder that holds it (stat).
struct DeviceLinkHop {
    std::string path;
    struct stat link {};
    struct stat folder {};
};

// The links `path` goes through, in order; stops where a name is missing
// or cannot be looked at (the open then says why).
std::vector<DeviceLinkHop> DeviceLinks(const std::string& path);

// The decision, on what the system said: the links on the way and, once
// opened, the device itself (nullptr before). `me` is the effective user.
ForeignDevice JudgeDevice(const std::string& path, const std::vector<DeviceLinkHop>& links,
                          const struct stat* device, uid_t me);

// A pseudo-terminal's far side (/dev/pts/N).
bool IsPseudoTerminal(const struct stat& device);

// The user's login name, or the number when it has none.
std::string UserName(uid_t uid);

// "<path>: is a link of the user <name> in a folder others may write to:
// ..." and the like, in the current language (UTF-8).
std::string ForeignDeviceText(const ForeignDevice& refused);

}  // namespace korvex
