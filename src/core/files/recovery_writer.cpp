/*
 * Runs one worker thread that writes the images handed to it. Post puts the newest image in a
 * single slot under the mutex and wakes the thread; Run takes it out, writes it with the lock
 * released, then counts any failure and wakes Cancel and Flush waiting on idle_.
 */
#include "core/files/recovery_writer.h"

#include <utility>

#include "core/common/error_text.h"

namespace korvex {

// thread_ is the last member declared, so the mutex, conditions and flags are all built before Run
// starts using them.
RecoveryWriter::RecoveryWriter() : thread_([this] { Run(); }) {}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard lock(mutex_);
        // With the slot emptied, Run breaks out instead of writing a waiting image.
        waiting_.reset();
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RecoveryWriter::Post(RecoveryImage image)
{
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(image);
    }
    wake_.notify_all();
}

void RecoveryWriter::Cancel()
{
    std::unique_lock lock(mutex_);
    waiting_.reset();
    idle_.wait(lock, [this] { return !writing_; });
}

void RecoveryWriter::Flush()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !writing_ && !waiting_; });
}

size_t RecoveryWriter::Failures() const
{
    std::lock_guard lock(mutex_);
    return failures_;
}

void RecoveryWriter::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || waiting_; });
        if (stop_)
            break;
        RecoveryImage image = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        // Unlocked while writing, so Post can replace the slot and Cancel or Flush can wait
        // meanwhile.
        lock.unlock();
        bool failed = false;
        try {
            WriteRecoveryImage(image);
        } catch (const ErrorText&) {
            failed = true;  // the project itself is untouched; the next copy tries again
        } catch (const std::exception&) {
            failed = true;
        }
        lock.lock();
        writing_ = false;
        failures_ += failed ? 1 : 0;
        idle_.notify_all();
    }
    writing_ = false;
    idle_.notify_all();
}

}  // namespace korvex
