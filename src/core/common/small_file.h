#pragma once
// Reading the small side files the program keeps beside its work (locks,
// the recovery list, settings, the simulator's state): never waits on a
// pipe or device somebody put at the name, reads only regular files, and
// does not follow a link where none belongs.

#include <cstddef>
#include <optional>
#include <string>

namespace korvex {

struct SmallFileRead {
    std::optional<std::string> bytes;  // set when read whole
    // Why not: ENOENT missing, ELOOP a link where none was expected, EFTYPE-like
    // ENODEV not a regular file (a pipe, a terminal, a device, a folder),
    // EFBIG larger than the limit, else the system's reason for open or read.
    int error = 0;
};

// Reads `path` when it is a regular file of at most `limit` bytes. With
// `followLinks` false a link at the name itself is refused.
SmallFileRead ReadSmallFile(const std::string& path, size_t limit, bool followLinks);

// "PATH: reason" for a failed read, in the system's English words, with
// "not a regular file" for ENODEV and the limit for EFBIG.
std::string SmallFileReason(const std::string& path, const SmallFileRead& read, size_t limit);

}  // namespace korvex
