#pragma once
// Replacing a file so that a failed or interrupted write never destroys the
// old one: the bytes go to a new file in the same folder, are flushed to the
// disk, and only then take the old file's name in one rename.
//
// What the path names is decided when the bytes are written, never earlier,
// and without relying on the machine's link and FIFO protections:
// - the path is walked one name at a time from open folders, and every
//   symbolic link on it, a folder's as well as the file's own, is followed
//   only as the kernel's protection for shared folders would allow (not a
//   link in a sticky, world-writable folder that belongs neither to us nor
//   to the folder's owner); the file a link names is replaced in its own
//   folder and the link stays;
// - something that exists and is not a regular file (a terminal, /dev/null,
//   a pipe) is written where it stands and stays what it was, but only when
//   it is ours or the system's (root's): another user's pipe or terminal is
//   refused, and a pipe nobody reads fails at once instead of waiting;
// - /dev/stdout and /dev/fd/N are descriptors this process already holds
//   (the shell opened them for us) and are always written;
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
    // 0666 less the umask for a new one (0600 for a secret).
    std::optional<mode_t> mode;
    // The bytes carry the PLC's password: a new file is made 0600, and a
    // file of another user that is replaced gives nobody but its owner read
    // access.
    bool secret = false;
    // Not even this user's shared-folder rule: only links of our own are
    // followed (files written into a folder somebody else may have filled).
    bool ownLinksOnly = false;
};

FileWriteOptions SecretFile(bool replace = true);

// A folder opened once, through the same link rule, for writing several
// files into it by name: whatever later happens to the path, the files go
// into this folder.
class WriteFolder {
public:
    WriteFolder() = default;
    WriteFolder(WriteFolder&& other) noexcept;
    WriteFolder& operator=(WriteFolder&& other) noexcept;
    WriteFolder(const WriteFolder&) = delete;
    WriteFolder& operator=(const WriteFolder&) = delete;
    ~WriteFolder();

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    const struct stat& status() const { return st_; }
    // Ours, and not open for every user to write in.
    bool Private() const;

private:
    friend WriteFolder OpenWriteFolder(const std::string& path, bool create);
    int fd_ = -1;
    std::string path_;
    struct stat st_ {};
};

// Opens `path` as a folder (made, with any missing parents, when `create`),
// following links by the shared-folder rule. Throws ErrorText naming the
// path and the reason.
WriteFolder OpenWriteFolder(const std::string& path, bool create);

// WriteFileReplacing for a plain `name` in an opened folder.
void WriteFileReplacingIn(const WriteFolder& folder, const std::string& name, std::span<const uint8_t> bytes,
                          const FileWriteOptions& options = {});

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

// True when writing `path` would write over something that is there: a
// regular file, a pipe, a terminal or a device, or a link to one. Not for
// /dev/stdout or /dev/fd/N: the descriptors the user's shell opened for us;
// nor for a path the write would refuse (it then says why).
bool WouldReplaceAFile(const std::string& path);

// Who may own a pipe, terminal or device that is written where it stands:
// this user, or the system (root).
bool MayWriteInPlace(const struct stat& object, uid_t writer);

// The owner and permissions a file gets that replaces `old`, written by
// `writer`. The old owner and group are kept where the writer owns the old
// file, or where nobody but its owner (and root) could write it; otherwise
// the new file is the writer's. Replacing a file of another user never adds
// a permission, takes away group and other write access, and for a secret
// leaves only the owner's read and write.
struct ReplacementMode {
    bool keepOwner;
    mode_t mode;
};
ReplacementMode ModeForReplacement(const struct stat& old, uid_t writer, std::optional<mode_t> wanted, bool secret);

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
