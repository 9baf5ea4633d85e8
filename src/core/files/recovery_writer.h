#pragma once
// Writes recovery copies on a thread of its own, so that whoever makes them
// (the window, between two keys) never waits for the disk: the copy is
// flushed to it before it takes its name, which can take long on a busy
// disk. An image posted while another waits replaces it (only the newest
// copy matters); the one being written is finished.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>

#include "core/files/recovery.h"

namespace korvex {

class RecoveryWriter {
public:
    RecoveryWriter();
    // Drops the image waiting and finishes the one being written.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    void Post(RecoveryImage image);
    // Drops the image waiting and waits for the one being written: after
    // this, no copy posted so far appears any more (before removing it).
    void Cancel();
    // Waits until every image posted is written (or has failed).
    void Flush();
    // Copies that could not be written (a full disk, a folder that takes no
    // file); the old copy stayed each time.
    size_t Failures() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<RecoveryImage> waiting_;
    bool writing_ = false;
    bool stop_ = false;
    size_t failures_ = 0;
    std::thread thread_;
};

}  // namespace korvex
