// Any bytes as a lock file beside a project: what it reads must write back
// and read again the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/files/project_lock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<korvex::LockOwner> owner = korvex::ParseLock(text);
    if (!owner)
        return 0;
    const std::optional<korvex::LockOwner> again = korvex::ParseLock(korvex::FormatLock(*owner));
    if (!again || again->pid != owner->pid || again->since != owner->since)
        __builtin_trap();  // a lock read must write back
    return 0;
}
