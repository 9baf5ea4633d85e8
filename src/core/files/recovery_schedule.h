#pragma once
// When the recovery copy of a changed project is due: a short quiet time
// after the last change, so that a burst of typing makes one copy and at
// most a few seconds of work can be lost to a crash; and, while changes keep
// coming without such a pause, no later than the longest wait after the
// first change that no copy holds yet. Times are milliseconds on any steady
// clock the caller reads (the window its own, tests theirs).

#include <cstdint>
#include <optional>

namespace korvex {

// The quiet time after the last change.
inline constexpr int64_t kRecoveryQuietMs = 5000;

class RecoverySchedule {
public:
    // `longestMs` 0: copies are never due.
    RecoverySchedule(int64_t quietMs, int64_t longestMs) : quiet_(quietMs), longest_(longestMs) {}

    // The project changed at `now`.
    void Changed(int64_t now);
    // When the next copy is due; nullopt while no change waits for one.
    std::optional<int64_t> DueAt() const;
    bool Due(int64_t now) const;
    // A copy holding every change so far was made: nothing is due.
    void Made() { firstChange_.reset(); }

    int64_t longest() const { return longest_; }

private:
    int64_t quiet_;
    int64_t longest_;
    std::optional<int64_t> firstChange_;  // the first change no copy holds
    int64_t lastChange_ = 0;
};

}  // namespace korvex
