#pragma once
// Whether this user may use a serial device, and what to tell them when not.
//
// The usual first meeting with a USB serial adapter on Linux: the device
// belongs to a group (dialout on Debian) the user is not in, and opening it
// fails with "Permission denied". The text says which device, that the user
// may not use it, and how to be let in.

#include <string>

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

}  // namespace korvex
