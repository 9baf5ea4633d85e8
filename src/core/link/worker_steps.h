#pragma once
// The pieces every link worker is built from: a step whose failure carries
// the step's own text, a pause, the command-mode frame around a worker, and
// the readers of the PLC's tables that upload, compare and Update I/O Map
// share, so that all of them check an answer the same way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/message_table.h"
#include "core/link/link_modes.h"  // ComposeFailure

namespace korvex {

inline constexpr std::size_t kConfigTableBytes = 128;
inline constexpr uint16_t kSystemMapFirstBlock = 0;
inline constexpr uint16_t kUserMapFirstBlock = 32;

// Runs one step; a failure becomes the step's failure text with its reason.
template <class F>
void Step(const MessageText& failure, F&& f)
{
    try {
        f();
    } catch (const ErrorText& e) {
        throw ErrorText(ComposeFailure(failure, e));
    }
}

void SleepMs(int ms);

// Enters command mode; a failure to enter is reported. False when it failed.
bool EnterCommandReporting();

// Leaves command mode; a failure to leave is reported. False when it failed.
bool ExitCommandReporting();

// The frame of a command-mode worker: enter command mode, the steps, leave
// it; each failure is reported once. False when anything failed.
bool RunInCommandMode(const std::function<void()>& steps);

// The PLC's configuration table, exactly kConfigTableBytes bytes.
std::vector<uint8_t> ReadConfigBytes();

// Reads both blocks of `units` map units from `firstBlock` on into `map`;
// `beforeUnit(d)` runs before unit d is read (progress).
void ReadMapUnits(std::vector<uint16_t>& map, uint16_t firstBlock, int units,
                  const std::function<void(int unit)>& beforeUnit = {});

// Reads code blocks 1, 2, ... until `total` words are in (the program as the
// PLC keeps it, not yet adjusted); `beforeBlock(read)` runs before each block.
std::vector<uint16_t> ReadCodeWords(std::size_t total, const std::function<void(std::size_t read)>& beforeBlock = {});

// Reads `blocks` latch blocks into `latch`; `beforeBlock(i)` runs before each.
void ReadLatchBlocks(std::vector<uint16_t>& latch, int blocks, const std::function<void(int block)>& beforeBlock = {});

}  // namespace korvex
