#pragma once
// Replacing a file so that a failed or interrupted write never destroys the
// old one: the bytes go to a new file in the same folder, are flushed to the
// disk, and only then take the old file's name in one rename.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvex {

// Writes `bytes` as the file `path` (UTF-8). Throws ErrorText with "File Can
// Not Be Created." when the new file cannot be made, "File Can Not Be
// Written." when writing, flushing or renaming fails; the old file is then
// untouched and no temporary file is left behind. A symbolic link is
// followed: the file it names is replaced, the link stays. When the folder
// takes no new file but the file exists and is writable, the file is
// overwritten in place and flushed instead.
void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

// Tests only: after this many bytes every further write fails as a full disk
// would (nullopt: no fault).
void SetWriteFaultForTesting(std::optional<size_t> failAfterBytes);
// Tests only: no new file can be made beside the target, as in a folder
// without write permission (which does not stop root).
void SetTemporaryRefusedForTesting(bool refused);

}  // namespace korvex
