#include "core/common/bounded_line.h"

#include <cerrno>

#include <unistd.h>

namespace korvex {

LineRead ReadBoundedLine(int fd, size_t cap, std::string& line)
{
    line.clear();
    for (;;) {
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LineRead::Failed;
        if (n == 0 || c == '\n')
            break;
        // The cap counts the line itself: a CR before its LF may go past it.
        if (line.size() > cap || (line.size() == cap && c != '\r')) {
            line.resize(cap);
            return LineRead::TooLong;
        }
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return LineRead::Ok;
}

}  // namespace korvex
