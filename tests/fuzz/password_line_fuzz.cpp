// Any bytes as a password file: one bounded line is read, never more than
// the cap, never past the first line break.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include "core/common/bounded_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kCap = 64;  // small, so the fuzzer reaches it
    const int fd = ::memfd_create("password", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (::write(fd, data, size) != static_cast<ssize_t>(size) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return 0;
    }
    std::string line;
    const korvex::LineRead result = korvex::ReadBoundedLine(fd, kCap, line);
    const off_t consumed = ::lseek(fd, 0, SEEK_CUR);
    ::close(fd);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t end = bytes.find('\n');
    const std::string_view first = bytes.substr(0, end);
    std::string_view body = first;  // the line without a CR before its end
    if (!body.empty() && body.back() == '\r')
        body.remove_suffix(1);
    if (line.size() > kCap || line.find('\n') != std::string::npos)
        __builtin_trap();
    if (result == korvex::LineRead::TooLong) {
        if (body.size() <= kCap || line != first.substr(0, kCap))
            __builtin_trap();
        return 0;
    }
    if (result != korvex::LineRead::Ok || body.size() > kCap || line != body)
        __builtin_trap();
    // Nothing after the line break is taken.
    if (static_cast<size_t>(consumed) != (end == std::string_view::npos ? size : end + 1))
        __builtin_trap();
    return 0;
}
