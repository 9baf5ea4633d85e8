#include "core/common/safe_file_write.h"

#include <algorithm>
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
#include <utility>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/file_messages.h"
#include "core/common/message_table.h"
#include "core/common/text_conv.h"

namespace korvex {
namespace {

constexpr long kProcFileSystem = 0x9fa0;  // PROC_SUPER_MAGIC
constexpr int kMostLinkHops = 40;         // as the kernel's own limit
constexpr int kPipeReaderTries = 50;      // x 20 ms: a second for a pipe's reader to open it
constexpr useconds_t kPipeReaderPollUs = 20000;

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

// An owned descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o) {
            Reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void Reset()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// What a path names when the bytes are written: a name in an open folder.
struct Target {
    Fd folder;               // the folder the name is in
    std::string name;        // the last name, after every link
    std::string shown;       // the folder as a path, for messages and temporaries
    bool exists = false;
    struct stat st {};       // the object found there, when it exists
    bool kernelLink = false; // a /proc link (/dev/stdout): only the kernel can follow it
};

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::vector<std::string> Names(const std::string& path)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > at)
            names.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return names;
}

std::string ReadLinkAt(int folder, const std::string& name, const std::string& shown)
{
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t n = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            Fail(msg::FileCanNotBeWritten, shown, errno);
        if (static_cast<size_t>(n) < buffer.size())
            return buffer.substr(0, static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

Fd OpenStart(int startFolder, bool absolute, const std::string& path)
{
    int fd = absolute ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                      : openat(startFolder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        Fail(msg::FileCanNotBeWritten, path, errno);
    return Fd(fd);
}

[[noreturn]] void FailLink(const std::string& link)
{
    throw ErrorText(Text(msg::FileCanNotBeWritten) + Text(msg::ParseFileSeparator) + FromUtf8(link) + u": " +
                    Text(msg::LinkOfAnotherUser));
}

// Walks `path` from `startFolder` one name at a time: each folder is opened
// without following a link, and each link met (a folder's or the last
// name's) is checked as the kernel's shared-folder rule checks it before it
// is read and followed, so no planted link anywhere on the path is taken
// whatever the machine's fs.protected_symlinks says. `wantFolder`: the
// last name is a folder to open as well (returned as `folder`, name ".").
Target Resolve(const std::string& path, int startFolder, const std::string& startShown, bool ownLinksOnly,
               bool wantFolder = false, bool create = false)
{
    if (path.empty())
        Fail(msg::FileCanNotBeCreated, path, ENOENT);
    Target t;
    t.folder = OpenStart(startFolder, path[0] == '/', path);
    t.shown = path[0] == '/' ? "/" : startShown;
    std::vector<std::string> rest = Names(path);
    std::reverse(rest.begin(), rest.end());  // the next name at the back
    if (rest.empty() && !wantFolder)
        Fail(msg::FileCanNotBeCreated, path, EISDIR);
    int hops = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        const bool last = rest.empty() && !wantFolder;
        const std::string shown = Join(t.shown, name);
        if (name == "." || name == "..") {
            if (last)
                Fail(msg::FileCanNotBeCreated, path, EISDIR);
            if (name == "..") {
                int up = openat(t.folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (up < 0)
                    Fail(msg::FileCanNotBeWritten, shown, errno);
                t.folder = Fd(up);
                t.shown = shown;
            }
            continue;
        }
        struct stat st {};
        if (fstatat(t.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error == ENOENT && last) {
                t.name = name;
                return t;
            }
            if (error == ENOENT && create) {
                // A missing folder on the way is made, then opened as any other.
                if (mkdirat(t.folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                    Fail(msg::FileCanNotBeCreated, shown, errno);
                rest.push_back(name);
                continue;
            }
            Fail(msg::FileCanNotBeCreated, path, error);
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMostLinkHops)
                Fail(msg::FileCanNotBeWritten, path, ELOOP);
            struct stat folder {};
            if (fstat(t.folder.get(), &folder) != 0)
                Fail(msg::FileCanNotBeWritten, t.shown, errno);
            if (!MayFollowLink(st, folder, geteuid()) || (ownLinksOnly && st.st_uid != geteuid()))
                FailLink(shown);
            struct statfs fs {};
            if (last && fstatfs(t.folder.get(), &fs) == 0 && fs.f_type == kProcFileSystem) {
                if (fstatat(t.folder.get(), name.c_str(), &t.st, 0) != 0)
                    Fail(msg::FileCanNotBeWritten, path, errno);
                t.name = name;
                t.exists = true;
                t.kernelLink = true;
                return t;
            }
            const std::string next = ReadLinkAt(t.folder.get(), name, shown);
            if (next.empty())
                Fail(msg::FileCanNotBeWritten, shown, ENOENT);
            if (next[0] == '/') {
                t.folder = OpenStart(AT_FDCWD, true, shown);
                t.shown = "/";
            }
            std::vector<std::string> more = Names(next);
            if (more.empty() && !wantFolder && rest.empty())
                Fail(msg::FileCanNotBeCreated, path, EISDIR);
            rest.insert(rest.end(), more.rbegin(), more.rend());
            continue;
        }
        if (last) {
            t.name = name;
            t.exists = true;
            t.st = st;
            return t;
        }
        if (!S_ISDIR(st.st_mode))
            Fail(msg::FileCanNotBeCreated, shown, ENOTDIR);
        int next = openat(t.folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            Fail(msg::FileCanNotBeCreated, shown, errno);
        t.folder = Fd(next);
        t.shown = shown;
    }
    // Only with wantFolder: the folder itself.
    t.name = ".";
    t.exists = true;
    if (fstat(t.folder.get(), &t.st) != 0)
        Fail(msg::FileCanNotBeWritten, path, errno);
    return t;
}

// Creates a new file beside the target with a name nobody else uses.
Fd CreateTemporary(const Target& t, std::string& name)
{
    {
        std::lock_guard lock(g_faultMutex);
        if (g_refuseTemporary) {
            errno = EACCES;
            return Fd();
        }
    }
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = "." + t.name + ".saving-" + std::to_string(rd() % 1000000000u);
        int fd = openat(t.folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return Fd(fd);
    }
    errno = EEXIST;
    return Fd();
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

// Gives the new file the owner and permissions it should have in place of
// `old`; an owner or group this user may not give is left as it is, and
// then the set-id bits are not carried over.
bool SetOwnerAndMode(int fd, const struct stat& old, const FileWriteOptions& options)
{
    const ReplacementMode wanted = ModeForReplacement(old, geteuid(), options.mode, options.secret);
    struct stat now {};
    if (fstat(fd, &now) != 0)
        return false;
    bool kept = true;
    if (wanted.keepOwner && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0)
        kept = now.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 &&
               now.st_uid == old.st_uid;
    mode_t mode = wanted.mode;
    if (!kept)
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    return fchmod(fd, mode) == 0;
}

// Gives the finished temporary the target's name; without `replace` an
// entry that appeared there in the meantime is kept and EEXIST reported.
int MoveInto(const Target& t, const std::string& temporary, bool replace)
{
    const int dir = t.folder.get();
    if (replace)
        return renameat(dir, temporary.c_str(), dir, t.name.c_str());
    if (renameat2(dir, temporary.c_str(), dir, t.name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a hard link fails on an existing name too.
    if (linkat(dir, temporary.c_str(), dir, t.name.c_str(), 0) != 0)
        return -1;
    unlinkat(dir, temporary.c_str(), 0);
    return 0;
}

void SyncFolder(int folder)
{
    int dir = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    int fd = openat(t.folder.get(), t.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        Fail(msg::FileCanNotBeCreated, path, errno);
    int error = 0;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_ino != t.st.st_ino || st.st_dev != t.st.st_dev || !S_ISREG(st.st_mode))
        error = EAGAIN;  // the file changed under the name since it was looked at
    else if (fcntl(fd, F_SETFL, 0) != 0 || !WriteAll(fd, bytes) ||
             ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (error)
        Fail(msg::FileCanNotBeWritten, path, error);
}

[[noreturn]] void FailWith(const std::string& path, const MessageText& why)
{
    throw ErrorText(Text(msg::FileCanNotBeWritten) + Text(msg::ParseFileSeparator) + FromUtf8(path) + u": " +
                    Text(why));
}

// A terminal, a device, a pipe or a /proc link: the bytes go to it, and it
// stays what it was. A regular file behind a /proc link (standard output
// sent to a file) is appended to, as the shell opened it. Opened without
// waiting, so a pipe with nobody reading fails at once; another user's
// pipe or terminal is refused before and after it is opened.
void WriteWhereItStands(const Target& t, const std::string& path, std::span<const uint8_t> bytes)
{
    if (!t.kernelLink && !MayWriteInPlace(t.st, geteuid()))
        FailWith(path, msg::ObjectOfAnotherUser);
    int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (!t.kernelLink)
        flags |= O_NOFOLLOW;
    else if (S_ISREG(t.st.st_mode))
        flags |= O_APPEND;
    int fd = openat(t.folder.get(), t.name.c_str(), flags);
    // A reader started just before us may not have opened its end yet: a
    // moment's grace, then the pipe counts as unread.
    for (int tries = 0; fd < 0 && errno == ENXIO && S_ISFIFO(t.st.st_mode) && tries < kPipeReaderTries; ++tries) {
        usleep(kPipeReaderPollUs);
        fd = openat(t.folder.get(), t.name.c_str(), flags);
    }
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(t.st.st_mode))
            FailWith(path, msg::PipeWithoutReader);
        Fail(msg::FileCanNotBeWritten, path, errno);
    }
    int error = 0;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (!t.kernelLink && (st.st_ino != t.st.st_ino || st.st_dev != t.st.st_dev)) {
        error = EAGAIN;  // something else took the name since it was looked at
    } else if (!t.kernelLink && !MayWriteInPlace(st, geteuid())) {
        close(fd);
        FailWith(path, msg::ObjectOfAnotherUser);
    } else {
        const int status = fcntl(fd, F_GETFL);
        if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || !WriteAll(fd, bytes))
            error = errno;
    }
    if (close(fd) != 0 && !error)
        error = errno;
    if (error)
        Fail(msg::FileCanNotBeWritten, path, error);
}

// Removes `name` in `folder` when it is a stale temporary of ours.
bool RemoveIfStaleAt(int folder, const std::string& name, time_t minAgeSeconds)
{
    struct stat st {};
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid() || time(nullptr) - st.st_mtime < minAgeSeconds)
        return false;
    int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    bool stale = fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
                 flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Unlinked while the lock is held, so no live writer can take it meanwhile.
    stale = stale && unlinkat(folder, name.c_str(), 0) == 0;
    close(fd);
    return stale;
}

size_t RemoveStaleSavingTemporariesAt(int folder, std::string_view name)
{
    int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return 0;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        close(listing);
        return 0;
    }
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
        removed += RemoveIfStaleAt(folder, entry, kStaleTemporaryAge) ? 1 : 0;
    return removed;
}

void WriteTarget(const Target& t, const std::string& path, std::span<const uint8_t> bytes,
                 const FileWriteOptions& options)
{
    if (t.exists && S_ISDIR(t.st.st_mode))
        Fail(msg::FileCanNotBeCreated, path, EISDIR);
    // What is there and is not a descriptor of ours is only written over when asked to.
    if (t.exists && !t.kernelLink && !options.replaceExisting)
        Fail(msg::FileCanNotBeWritten, path, EEXIST);
    if (t.kernelLink || (t.exists && !S_ISREG(t.st.st_mode)))
        return WriteWhereItStands(t, path, bytes);

    // What a killed save of this file left behind goes first.
    RemoveStaleSavingTemporariesAt(t.folder.get(), t.name);
    std::string temporary;
    Fd fd = CreateTemporary(t, temporary);
    if (fd.get() < 0) {
        const int error = errno;
        if (t.exists)
            return WriteInPlace(t, path, bytes);
        Fail(msg::FileCanNotBeCreated, path, error);
    }
    HoldTemporary(fd.get());

    int error = 0;
    bool ok = true;
    if (t.exists)
        ok = SetOwnerAndMode(fd.get(), t.st, options);
    else if (options.mode || options.secret)
        ok = fchmod(fd.get(), options.mode.value_or(0600) & 07777) == 0;
    if (!ok)
        error = errno;
    else if (!WriteAll(fd.get(), bytes) || fsync(fd.get()) != 0)
        error = errno;
    if (close(fd.release()) != 0 && !error)
        error = errno;
    // A name that was free when looked at is only ever taken, never replaced:
    // what appeared there since (another user's link in a shared folder) stays.
    if (!error && MoveInto(t, temporary, t.exists && options.replaceExisting) != 0)
        error = errno;
    if (error) {
        unlinkat(t.folder.get(), temporary.c_str(), 0);
        Fail(msg::FileCanNotBeWritten, path, error);
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    SyncFolder(t.folder.get());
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
        const Target t = Resolve(path, AT_FDCWD, "", false);
        return t.exists && !t.kernelLink;
    } catch (const ErrorText&) {
        return false;  // the write itself refuses the path, and says why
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

bool MayWriteInPlace(const struct stat& object, uid_t writer) { return object.st_uid == writer || object.st_uid == 0; }

ReplacementMode ModeForReplacement(const struct stat& old, uid_t writer, std::optional<mode_t> wanted, bool secret)
{
    const mode_t oldMode = old.st_mode & 07777;
    if (old.st_uid == writer)
        return {true, static_cast<mode_t>(wanted.value_or(oldMode) & 07777)};
    constexpr mode_t othersWrite = S_IWGRP | S_IWOTH;
    const bool keepOwner = (oldMode & othersWrite) == 0;
    mode_t mode = wanted.value_or(oldMode) & oldMode & ~othersWrite & 0777;
    if (secret)
        mode &= S_IRUSR | S_IWUSR;
    return {keepOwner, mode};
}

FileWriteOptions SecretFile(bool replace)
{
    FileWriteOptions options(replace);
    options.secret = true;
    return options;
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
    const int folder = open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool removed = RemoveIfStaleAt(folder, NameOf(path), minAgeSeconds);
    close(folder);
    return removed;
}

size_t RemoveStaleSavingTemporaries(const std::string& folder, std::string_view name)
{
    const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const size_t removed = RemoveStaleSavingTemporariesAt(fd, name);
    close(fd);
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
    WriteTarget(Resolve(path, AT_FDCWD, "", options.ownLinksOnly), path, bytes, options);
}

WriteFolder::WriteFolder(WriteFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), st_(other.st_)
{
}

WriteFolder& WriteFolder::operator=(WriteFolder&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        st_ = other.st_;
    }
    return *this;
}

WriteFolder::~WriteFolder()
{
    if (fd_ >= 0)
        close(fd_);
}

bool WriteFolder::Private() const { return st_.st_uid == geteuid() && (st_.st_mode & S_IWOTH) == 0; }

WriteFolder OpenWriteFolder(const std::string& path, bool create)
{
    Target t = Resolve(path, AT_FDCWD, "", false, true, create);
    WriteFolder folder;
    folder.fd_ = t.folder.release();
    folder.path_ = path;
    folder.st_ = t.st;
    return folder;
}

void WriteFileReplacingIn(const WriteFolder& folder, const std::string& name, std::span<const uint8_t> bytes,
                          const FileWriteOptions& options)
{
    const std::string shown = Join(folder.path(), name);
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        Fail(msg::FileCanNotBeCreated, shown, EINVAL);
    WriteTarget(Resolve(name, folder.fd(), folder.path(), options.ownLinksOnly), shown, bytes, options);
}

}  // namespace korvex
