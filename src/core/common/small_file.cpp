/*
 * Reads a small regular file whole without waiting on a pipe or device, and turns a failed read
 * into a message. ReadSmallFile checks the type on the open descriptor, reads in 16 KiB chunks and
 * stops at end of file or once past the limit; SmallFileReason words the error codes it leaves.
 */
#include "core/common/small_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

SmallFileRead ReadSmallFile(const std::string& path, size_t limit, bool followLinks)
{
    SmallFileRead result;
    // Without waiting: opening a pipe for reading would wait for a writer.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // With O_NOFOLLOW a link at the last name makes open fail with ELOOP, which SmallFileReason
    // words as a link.
    if (!followLinks)
        flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        result.error = ENODEV;
    } else {
        std::string text;
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.error = errno;
                break;
            }
            if (n == 0) {
                result.bytes = std::move(text);
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
            // Checked after each append, so exactly `limit` bytes still succeed: with limit 100 a
            // 100-byte file is read, while a 101-byte one gives EFBIG.
            if (text.size() > limit) {
                result.error = EFBIG;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

std::string SmallFileReason(const std::string& path, const SmallFileRead& read, size_t limit)
{
    switch (read.error) {
    case ENODEV:
        return path + ": not a regular file";
    case EFBIG:
        return path + ": larger than " + std::to_string(limit) + " bytes";
    case ELOOP:
        return path + ": a link where a file was expected";
    default:
        return path + ": " + std::strerror(read.error);
    }
}

}  // namespace korvex
