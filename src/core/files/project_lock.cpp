#include "core/files/project_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <random>

#include "core/common/small_file.h"
#include "core/common/text_conv.h"

namespace korvex {
namespace {

std::string HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

std::string UserName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && pw->pw_name[0])
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && user[0])
        return user;
    return std::to_string(::getuid());
}

// One line of the file: no line breaks inside a value.
std::string Clean(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

std::optional<int64_t> Number(std::string_view s)
{
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// A lock is a few short lines; anything longer, a link or anything but a
// regular file is no lock of ours. Read without waiting, so a pipe planted
// at the name cannot hold the program up.
std::optional<std::string> ReadLockFile(const std::string& path)
{
    SmallFileRead read = ReadSmallFile(path, 4096, false);
    errno = read.error;
    return std::move(read.bytes);
}

bool ProcessRuns(int64_t pid)
{
    if (pid <= 0 || pid > 0x7FFFFFFF)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

LockOwner ThisProcessOwner()
{
    return {UserName(), HostName(), static_cast<int64_t>(::getpid()), static_cast<int64_t>(std::time(nullptr))};
}

std::string FormatLock(const LockOwner& owner)
{
    return "user=" + Clean(owner.user) + "\nhost=" + Clean(owner.host) + "\npid=" + std::to_string(owner.pid) +
           "\ntime=" + std::to_string(owner.since) + "\n";
}

std::optional<LockOwner> ParseLock(std::string_view text)
{
    LockOwner owner;
    bool hasHost = false, hasPid = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        if (key == "user") {
            owner.user = value;
        } else if (key == "host") {
            owner.host = value;
            hasHost = !value.empty();
        } else if (key == "pid") {
            const auto pid = Number(value);
            hasPid = pid && *pid > 0;
            owner.pid = pid.value_or(0);
        } else if (key == "time") {
            owner.since = Number(value).value_or(0);
        }
    }
    if (!hasHost || !hasPid)
        return std::nullopt;
    return owner;
}

std::string LockPathFor(std::u16string_view projectPath)
{
    if (projectPath.empty())
        return {};
    const std::string path = ToUtf8(projectPath);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".lock";
}

LockInfo InspectLock(std::u16string_view projectPath)
{
    LockInfo info;
    const std::string lockPath = LockPathFor(projectPath);
    if (lockPath.empty())
        return info;
    const std::optional<std::string> text = ReadLockFile(lockPath);
    if (!text) {
        // Gone, or a lock we may not read: only a missing file is free. A
        // link, pipe or device at the name, or an overlong file, holds no
        // owner: it is stale, and taking the lock replaces it where we may.
        const int error = errno;
        info.state = error == ENOENT                                       ? LockState::Free
                     : error == ELOOP || error == ENODEV || error == EFBIG ? LockState::Stale
                                                                           : LockState::Held;
        return info;
    }
    const std::optional<LockOwner> owner = ParseLock(*text);
    if (!owner) {
        info.state = LockState::Stale;
        return info;
    }
    info.owner = *owner;
    const LockOwner me = ThisProcessOwner();
    if (owner->host != me.host)
        info.state = LockState::Held;  // another machine: its processes cannot be seen from here
    else if (owner->pid == me.pid)
        info.state = LockState::Ours;
    else
        info.state = ProcessRuns(owner->pid) ? LockState::Held : LockState::Stale;
    return info;
}

bool TakeLock(std::u16string_view projectPath)
{
    const std::string lockPath = LockPathFor(projectPath);
    if (lockPath.empty())
        return false;
    // Written whole under a new name nobody can guess or have made before,
    // then renamed: a reader never sees half a lock.
    std::random_device rd;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = lockPath + "." + std::to_string(rd() % 1000000000u) + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    const std::string text = FormatLock(ThisProcessOwner());
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), lockPath.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void ReleaseLock(std::u16string_view projectPath)
{
    if (InspectLock(projectPath).state == LockState::Ours)
        ::unlink(LockPathFor(projectPath).c_str());
}

FileStamp StampOf(std::u16string_view path)
{
    FileStamp stamp;
    struct stat st {};
    if (path.empty() || ::stat(ToUtf8(path).c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.device = static_cast<uint64_t>(st.st_dev);
    return stamp;
}

}  // namespace korvex
