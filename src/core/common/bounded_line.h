#pragma once
// One line of outside input, read with a bound: a password file, a pipe or
// a device yields at most `cap` bytes before it is refused, whatever it holds.

#include <cstddef>
#include <string>

namespace korvex {

enum class LineRead {
    Ok,       // `line` holds the line without its line break (LF, or CR LF)
    TooLong,  // the line is longer than `cap` bytes; `line` holds the first `cap`
    Failed,   // a read error; errno tells which
};

// Reads from `fd` up to the first line break or the end, one byte at a time
// so that nothing after the line is taken from a shared pipe.
LineRead ReadBoundedLine(int fd, size_t cap, std::string& line);

}  // namespace korvex
