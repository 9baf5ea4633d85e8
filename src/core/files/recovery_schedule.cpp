/*
 * Keeps the time of the first change no copy holds and the latest change, and derives the due time
 * from both; Made() clears the first, so the next Changed() starts a new wait.
 */
#include "core/files/recovery_schedule.h"

#include <algorithm>

namespace korvex {

void RecoverySchedule::Changed(int64_t now)
{
    if (longest_ <= 0)
        return;
    if (!firstChange_)
        firstChange_ = now;
    lastChange_ = std::max(lastChange_, now);
}

std::optional<int64_t> RecoverySchedule::DueAt() const
{
    if (!firstChange_)
        return std::nullopt;
    // With quiet 5000 and longest 30000, changes at 1000 and 28000 give min(33000, 31000) = 31000.
    return std::min(lastChange_ + quiet_, *firstChange_ + longest_);
}

bool RecoverySchedule::Due(int64_t now) const
{
    const std::optional<int64_t> at = DueAt();
    return at && now >= *at;
}

}  // namespace korvex
