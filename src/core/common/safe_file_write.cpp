#include "core/common/safe_file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/file_messages.h"
#include "core/common/message_table.h"
#include "core/common/text_conv.h"

namespace korvex {
namespace {

constexpr long kProcFileSystem = 0x9fa0;  // PROC_SUPER_MAGIC
constexpr int kMostLinkHops = 40;         // as the kernel's own limit

std::mutex g_faultMutex;
std::optional<size_t> g_faultAfter;
bool g_refuseTemporary = false;

std::optional<size_t> FaultAfter()
{
    std::lock_guard lock(g_faultMutex);
    return g_faultAfter;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void Fail(const MessageText& message, const std::string& path, int error)
{
    throw ErrorText(Text(message) + Text(msg::ParseFileSeparator) + PathReason(path, error));
}

// What a path names when the bytes are written.
struct Target {
    std::string path;        // the path itself, or the file its links lead to
    bool exists = false;
    struct stat st {};       // the object found there, when it exists
    bool kernelLink = false; // a /proc link (/dev/stdout): only the kernel can follow it
};

std::string ReadLink(const std::string& link)
{
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            Fail(msg::FileCanNotBeWritten, link, errno);
        if (static_cast<size_t>(n) < buffer.size())
            return buffer.substr(0, static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

// Follows the path's links one hop at a time, each checked as the kernel
// checks it, so that a link planted in a shared folder is refused whatever
// the machine's fs.protected_symlinks says. Folders on the way are left to
// the kernel, which applies its own rule to them.
Target Resolve(const std::string& path)
{
    std::string at = path;
    for (int hops = 0;; ++hops) {
        Target t;
        t.path = at;
        if (lstat(at.c_str(), &t.st) != 0) {
            if (errno == ENOENT)
                return t;
            Fail(msg::FileCanNotBeWritten, at, errno);
        }
        t.exists = true;
        if (!S_ISLNK(t.st.st_mode))
            return t;
        if (hops >= kMostLinkHops)
            Fail(msg::FileCanNotBeWritten, path, ELOOP);
        const std::string folder = FolderOf(at);
        struct stat dir {};
        if (stat(folder.c_str(), &dir) != 0)
            Fail(msg::FileCanNotBeWritten, folder, errno);
        if (!MayFollowLink(t.st, dir, geteuid()))
            throw ErrorText(Text(msg::FileCanNotBeWritten) + Text(msg::ParseFileSeparator) + FromUtf8(at) + u": " +
                            Text(msg::LinkOfAnotherUser));
        struct statfs fs {};
        if (statfs(folder.c_str(), &fs) == 0 && fs.f_type == kProcFileSystem) {
            if (stat(at.c_str(), &t.st) != 0)
                Fail(msg::FileCanNotBeWritten, path, errno);
            t.kernelLink = true;
            return t;
        }
        const std::string next = ReadLink(at);
        at = !next.empty() && next[0] == '/' ? next : folder + "/" + next;
    }
}

// Creates a new file beside the target with a name nobody else uses.
int CreateTemporary(const std::string& target, std::string& name)
{
    {
        std::lock_guard lock(g_faultMutex);
        if (g_refuseTemporary) {
            errno = EACCES;
            return -1;
        }
    }
    std::random_device rd;
    const std::string folder = FolderOf(target);
    const std::string base = NameOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/." + base + ".saving-" + std::to_string(rd() % 1000000000u);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes)
{
    const std::optional<size_t> fault = FaultAfter();
    size_t done = 0;
    while (done < bytes.size()) {
        size_t chunk = std::min<size_t>(bytes.size() - done, 65536);
        if (fault) {
            if (done >= *fault) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, *fault - done);
        }
        ssize_t n = write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The new file takes the owner, group and permissions of the one it
// replaces; an owner or group this user may not give is left as it is, and
// then the set-id bits are not carried over.
bool KeepOwnerAndMode(int fd, const struct stat& old, std::optional<mode_t> wanted)
{
    struct stat now {};
    if (fstat(fd, &now) != 0)
        return false;
    bool kept = true;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
        kept = now.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 &&
               now.st_uid == old.st_uid;
    mode_t mode = wanted.value_or(old.st_mode) & 07777;
    if (!kept)
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    return fchmod(fd, mode) == 0;
}

// Gives the finished temporary the target's name; without `replace` an
// entry that appeared there in the meantime is kept and EEXIST reported.
int MoveInto(const std::string& temporary, const std::string& target, bool replace)
{
    if (replace)
        return rename(temporary.c_str(), target.c_str());
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a hard link fails on an existing name too.
    if (link(temporary.c_str(), target.c_str()) != 0)
        return -1;
    unlink(temporary.c_str());
    return 0;
}

void SyncFolder(const std::string& folder)
{
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// The folder takes no new file, but the file itself may be writable (a
// shared folder where only the project is ours): overwrite it where it
// stands, cut it to the new length and flush it to the disk.
void WriteInPlace(const Target& t, const std::string& path, std::span<const uint8_t> bytes)
{
    int fd = open(t.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        Fail(msg::FileCanNotBeCreated, path, errno);
    int error = 0;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_ino != t.st.st_ino || st.st_dev != t.st.st_dev)
        error = EAGAIN;  // the file changed under the name since it was looked at
    else if (!WriteAll(fd, bytes) || ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (error)
        Fail(msg::FileCanNotBeWritten, path, error);
}

// A terminal, a device, a pipe or a /proc link: the bytes go to it, and it
// stays what it was. A regular file behind a /proc link (standard output
// sent to a file) is appended to, as the shell opened it.
void WriteWhereItStands(const Target& t, const std::string& path, std::span<const uint8_t> bytes)
{
    int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    if (!t.kernelLink)
        flags |= O_NOFOLLOW;
    else if (S_ISREG(t.st.st_mode))
        flags |= O_APPEND;
    int fd = open(t.path.c_str(), flags);
    if (fd < 0)
        Fail(msg::FileCanNotBeWritten, path, errno);
    int error = 0;
    if (!WriteAll(fd, bytes))
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (error)
        Fail(msg::FileCanNotBeWritten, path, error);
}

}  // namespace

std::u16string PathReason(const std::string& path, int error)
{
    // The system's own words in English whatever the locale, as the errors' documentation gives them.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const char* reason = c ? strerror_l(error, c) : std::strerror(error);
    return FromUtf8(path) + u": " + FromUtf8(reason);
}

bool WouldReplaceAFile(const std::string& path)
{
    try {
        const Target t = Resolve(path);
        return t.exists && !t.kernelLink && S_ISREG(t.st.st_mode);
    } catch (const ErrorText&) {
        return true;  // something is there that the write would refuse
    }
}

bool MayFollowLink(const struct stat& link, const struct stat& folder, uid_t follower)
{
    if (link.st_uid == follower)
        return true;
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & shared) != shared)
        return true;
    return folder.st_uid == link.st_uid;
}

bool IsSavingTemporaryName(std::string_view name)
{
    constexpr std::string_view marker = ".saving-";
    const size_t at = name.rfind(marker);
    if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2)
        return false;
    const std::string_view digits = name.substr(at + marker.size());
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

bool RemoveIfStale(const std::string& path, time_t minAgeSeconds)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        time(nullptr) - st.st_mtime < minAgeSeconds)
        return false;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    bool stale = fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
                 flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Unlinked while the lock is held, so no live writer can take it meanwhile.
    stale = stale && unlink(path.c_str()) == 0;
    close(fd);
    return stale;
}

size_t RemoveStaleSavingTemporaries(const std::string& folder, std::string_view name)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string prefix = "." + std::string(name) + ".saving-";
    std::vector<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (!IsSavingTemporaryName(entryName))
            continue;
        // With a name: exactly its temporaries, not those of "NAME.saving-1.fpp".
        if (!name.empty() && (entryName.substr(0, prefix.size()) != prefix ||
                              entryName.find_first_not_of("0123456789", prefix.size()) != std::string_view::npos))
            continue;
        found.emplace_back(entryName);
    }
    closedir(dir);
    size_t removed = 0;
    for (const std::string& entry : found)
        removed += RemoveIfStale(folder + "/" + entry) ? 1 : 0;
    return removed;
}

void HoldTemporary(int fd) { flock(fd, LOCK_EX | LOCK_NB); }

void SetWriteFaultForTesting(std::optional<size_t> failAfterBytes)
{
    std::lock_guard lock(g_faultMutex);
    g_faultAfter = failAfterBytes;
}

void SetTemporaryRefusedForTesting(bool refused)
{
    std::lock_guard lock(g_faultMutex);
    g_refuseTemporary = refused;
}

void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes, const FileWriteOptions& options)
{
    const Target t = Resolve(path);
    if (t.exists && S_ISDIR(t.st.st_mode))
        Fail(msg::FileCanNotBeCreated, path, EISDIR);
    if (t.kernelLink || (t.exists && !S_ISREG(t.st.st_mode)))
        return WriteWhereItStands(t, path, bytes);
    if (t.exists && !options.replaceExisting)
        Fail(msg::FileCanNotBeWritten, path, EEXIST);

    // What a killed save of this file left behind goes first.
    RemoveStaleSavingTemporaries(FolderOf(t.path), NameOf(t.path));
    std::string temporary;
    int fd = CreateTemporary(t.path, temporary);
    if (fd < 0) {
        const int error = errno;
        if (t.exists)
            return WriteInPlace(t, path, bytes);
        Fail(msg::FileCanNotBeCreated, path, error);
    }
    HoldTemporary(fd);

    int error = 0;
    const bool ok = t.exists ? KeepOwnerAndMode(fd, t.st, options.mode)
                             : (!options.mode || fchmod(fd, *options.mode & 07777) == 0);
    if (!ok)
        error = errno;
    else if (!WriteAll(fd, bytes) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    // A name that was free when looked at is only ever taken, never replaced:
    // what appeared there since (another user's link in a shared folder) stays.
    if (!error && MoveInto(temporary, t.path, t.exists && options.replaceExisting) != 0)
        error = errno;
    if (error) {
        unlink(temporary.c_str());
        Fail(msg::FileCanNotBeWritten, path, error);
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    SyncFolder(FolderOf(t.path));
}

}  // namespace korvex
