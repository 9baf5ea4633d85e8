#pragma once
// Who else has a project open, and whether its file changed under us.
//
// A running Korvex that edits a project keeps a small lock file beside it
// (".NAME.fpp.lock") naming the user, the host, the process and the time it
// took the project. Another Korvex opening or saving the same file reads it:
// a lock of a process that still runs (or of another host, where that cannot
// be told) is held; one whose process is gone on this host is stale and is
// taken over without a word. The lock is advisory: it asks, it never blocks.
//
// A file stamp (size, modification time, inode) taken at open and save tells
// whether the file was replaced or rewritten since (a `git pull`, another tool).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex {

struct LockOwner {
    std::string user;
    std::string host;
    int64_t pid = 0;
    int64_t since = 0;  // seconds since the epoch
};

// This process, now.
LockOwner ThisProcessOwner();

// The lock file's text: "user=", "host=", "pid=", "time=" lines.
std::string FormatLock(const LockOwner& owner);
// nullopt when the text names no host or no process.
std::optional<LockOwner> ParseLock(std::string_view text);

// "DIR/.NAME.fpp.lock" for "DIR/NAME.fpp"; empty for an empty path.
std::string LockPathFor(std::u16string_view projectPath);

enum class LockState {
    Free,   // no lock file
    Ours,   // this process's own
    Stale,  // this host, process gone; or a file that is no lock
    Held,   // a running process here, or any process on another host
};
struct LockInfo {
    LockState state = LockState::Free;
    LockOwner owner;  // for Ours, Stale (when readable) and Held
};
LockInfo InspectLock(std::u16string_view projectPath);

// Writes this process's lock beside the project, replacing any lock there
// (the caller asked first when another held it). False when the folder takes
// no file: the project is then edited without a lock.
bool TakeLock(std::u16string_view projectPath);
// Removes the lock when it is still this process's own; another's stays.
void ReleaseLock(std::u16string_view projectPath);

struct FileStamp {
    bool exists = false;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(std::u16string_view path);

}  // namespace korvex
