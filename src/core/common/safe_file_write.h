#pragma once
// Replacing a file so that a failed or interrupted write never destroys the
// old one: the bytes go to a new file in the same folder, are flushed to the
// disk, and only then take the old file's name in one rename.
//
// What the path names is decided when the bytes are written, never earlier:
// - a symbolic link is followed as the kernel would follow it, hop by hop,
//   and refused where the kernel's protection for shared folders would
//   refuse it (a link in a sticky, world-writable folder that belongs
//   neither to us nor to the folder's owner); the file it names is replaced
//   in its own folder and the link stays;
// - something that exists and is not a regular file (a terminal, /dev/null,
//   a pipe, /dev/stdout) is written where it stands and stays what it was;
// - a folder or a socket is refused.
// Every failure names the path and the system's reason.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace korvex {

struct FileWriteOptions {
    FileWriteOptions() = default;
    explicit FileWriteOptions(bool replace, std::optional<mode_t> fileMode = std::nullopt)
        : replaceExisting(replace), mode(fileMode)
    {
    }
    // False: a regular file found at the path when the bytes are ready is
    // kept and the write fails ("File exists"), however late it appeared.
    bool replaceExisting = true;
    // The permissions the file gets; else those of the file it replaces, or
    // 0666 less the umask for a new one.
    std::optional<mode_t> mode;
};

// Writes `bytes` as the file `path` (UTF-8). Throws ErrorText with "File Can
// Not Be Created." when the new file cannot be made, "File Can Not Be
// Written." when writing, flushing or renaming fails or the path is refused,
// each followed by " - ", the path and the system's reason; the old file is
// then untouched and no temporary file is left behind. The replaced file's
// owner, group and permissions are kept where this user may set them. When
// the folder takes no new file but the file exists and is writable, the file
// is overwritten in place and flushed instead.
void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        const FileWriteOptions& options = {});

// True when writing `path` would replace a file: a regular file is there, or
// a link leads to one. Not for a terminal, device, pipe or /dev/stdout, which
// are written where they stand.
bool WouldReplaceAFile(const std::string& path);

// The kernel's rule for following a link (fs.protected_symlinks): a link in
// a folder that is both sticky and writable by others is followed only by
// the link's owner, or when the folder's owner also owns the link.
bool MayFollowLink(const struct stat& link, const struct stat& folder, uid_t follower);

// A temporary of the writer: ".NAME.saving-DIGITS".
bool IsSavingTemporaryName(std::string_view name);

// Removes the file when it is a stale temporary: a regular file of this
// user (not a link), older than `minAgeSeconds`, that no running process
// holds locked (the writer and the desktop program lock their temporaries
// for as long as they live). True when it was removed.
inline constexpr time_t kStaleTemporaryAge = 60;
bool RemoveIfStale(const std::string& path, time_t minAgeSeconds = kStaleTemporaryAge);
// Removes the stale ".NAME.saving-N" temporaries of a killed save in `folder`
// (only those of NAME when `name` is given); returns how many went.
size_t RemoveStaleSavingTemporaries(const std::string& folder, std::string_view name = {});
// Marks an open temporary as live for RemoveIfStale (a lock the kernel drops
// when the process ends).
void HoldTemporary(int fd);

// "PATH: reason" with the system's English text for `error`.
std::u16string PathReason(const std::string& path, int error);

// Tests only: after this many bytes every further write fails as a full disk
// would (nullopt: no fault).
void SetWriteFaultForTesting(std::optional<size_t> failAfterBytes);
// Tests only: no new file can be made beside the target, as in a folder
// without write permission (which does not stop root).
void SetTemporaryRefusedForTesting(bool refused);

}  // namespace korvex
