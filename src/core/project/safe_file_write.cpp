#include "core/project/safe_file_write.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "core/common/error_text.h"
#include "core/common/message_table.h"
#include "core/project/project_messages.h"

namespace korvex {
namespace {

std::mutex g_faultMutex;
std::optional<size_t> g_faultAfter;
bool g_refuseTemporary = false;

std::optional<size_t> FaultAfter()
{
    std::lock_guard lock(g_faultMutex);
    return g_faultAfter;
}

// The file a path names, following symbolic links so that a linked project
// file is replaced in its own folder and the link survives.
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        auto target = std::filesystem::weakly_canonical(path, ec);
        if (!ec)
            return target.string();
    }
    return path;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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
    const std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/." + base + ".saving-" + std::to_string(rd() % 1000000000u);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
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

[[noreturn]] void Fail(const MessageText& message) { throw ErrorText(Text(message)); }

}  // namespace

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

namespace {

// The folder takes no new file, but the file itself may be writable (a
// shared folder where only the project is ours): overwrite it where it
// stands, cut it to the new length and flush it to the disk.
void WriteInPlace(const std::string& target, std::span<const uint8_t> bytes)
{
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        Fail(msg::FileCanNotBeCreated);
    bool ok = WriteAll(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (!ok)
        Fail(msg::FileCanNotBeWritten);
}

}  // namespace

void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes)
{
    const std::string target = ResolveTarget(path);
    struct stat old {};
    const bool existed = stat(target.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        Fail(msg::FileCanNotBeCreated);

    std::string temporary;
    int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        if (existed && S_ISREG(old.st_mode))
            return WriteInPlace(target, bytes);
        Fail(msg::FileCanNotBeCreated);
    }

    // The new file keeps the permissions of the one it replaces.
    bool ok = (!existed || fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(temporary.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok) {
        unlink(temporary.c_str());
        Fail(msg::FileCanNotBeWritten);
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    int dir = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

}  // namespace korvex
