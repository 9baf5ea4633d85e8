/*
 * Implements the command-mode frame and the table readers that the link workers share. Entering
 * and leaving command mode are wrapped so that a thrown ErrorText is reported once and turned into
 * false. RunInCommandMode enters, runs the steps, then tries to leave even when a step threw. The
 * readers fetch one block at a time with pkg::CommandDelay(), store each block into the caller's
 * table and throw ErrorText on a bad answer, so a caller's Step puts its own failure text in front
 * of it.
 */
#include "core/link/worker_steps.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/common/common_messages.h"
#include "core/link/link_messages.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/transfer_blocks.h"
#include "core/link/transfer_messages.h"

namespace korvex {

void SleepMs(int ms)
{
    // Zero or a negative value means no pause.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool EnterCommandReporting()
{
    try {
        EnterCommand();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        return false;
    }
    return true;
}

bool ExitCommandReporting()
{
    try {
        ExitCommand();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        return false;
    }
    return true;
}

bool RunInCommandMode(const std::function<void()>& steps)
{
    if (!EnterCommandReporting())
        return false;
    bool ok = true;
    try {
        steps();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        ok = false;
    }
    // The exit is tried even after a failed step. A step failure and an exit failure are each
    // reported, and either one makes the result false.
    return ExitCommandReporting() && ok;
}

std::vector<uint8_t> ReadConfigBytes()
{
    std::vector<uint8_t> table;
    pkg::ReadConfigTable(table, pkg::CommandDelay());
    // A short answer is an error; a longer one is cut to exactly 128 bytes by the resize below.
    if (table.size() < kConfigTableBytes)
        throw ErrorText(Text(msg::PackageLengthError));
    table.resize(kConfigTableBytes);
    return table;
}

void ReadMapUnits(std::vector<uint16_t>& map, uint16_t firstBlock, int units,
                  const std::function<void(int unit)>& beforeUnit)
{
    for (int d = 0; d < units; ++d) {
        if (beforeUnit)
            beforeUnit(d);
        for (int half = 0; half < 2; ++half) {
            std::vector<uint8_t> data;
            // Unit d uses blocks firstBlock + 2d and firstBlock + 2d + 1: unit 3 of the user map
            // (first block 32) reads blocks 38 and 39.
            pkg::ReadMap(data, static_cast<uint16_t>(firstBlock + 2 * d + half), pkg::CommandDelay());
            StoreMapBlock(map, d, half, data);
        }
    }
}

std::vector<uint16_t> ReadCodeWords(std::size_t total, const std::function<void(std::size_t read)>& beforeBlock)
{
    std::vector<uint16_t> code;
    code.reserve(total);
    std::vector<uint8_t> data;
    // Code blocks are numbered from 1. With total 0 the loop never runs, and no request is sent.
    for (uint16_t block = 1; code.size() < total; ++block) {
        // Block numbers are 16 bits: a PLC that never reaches its own length
        // must not make the reader start over from block 0.
        if (block == 0xFFFF)
            throw ErrorText(Text(msg::PackageLengthError));
        if (beforeBlock)
            beforeBlock(code.size());
        pkg::ReadLadderCode(data, block, pkg::CommandDelay());
        // An odd trailing byte in the answer is dropped by the division.
        const std::size_t words = data.size() / 2;
        // Asking again would bring the same nothing, for ever.
        if (words == 0)
            throw ErrorText(Text(msg::UpNoCodeInAnswer));
        // The program ends at its length; anything the answer carries beyond it is not code.
        for (std::size_t i = 0; i < words && code.size() < total; ++i)
            code.push_back(WordAt(data, i));
    }
    return code;
}

void ReadLatchBlocks(std::vector<uint16_t>& latch, int blocks, const std::function<void(int block)>& beforeBlock)
{
    for (int i = 0; i < blocks; ++i) {
        if (beforeBlock)
            beforeBlock(i);
        std::vector<uint8_t> bytes;
        // Latch blocks are numbered from 0, unlike code blocks.
        pkg::ReadLatchCoil(bytes, static_cast<uint16_t>(i), pkg::CommandDelay());
        StoreLatchBlock(latch, i, bytes);
    }
}

}  // namespace korvex
