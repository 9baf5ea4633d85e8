/*
 * Cuts the project's ladder code, I/O map and latch coil tables into the fixed-size blocks sent to
 * and read from the PLC, and puts the blocks back into the tables. It also shifts the code words
 * that follow pulse words, and copies configuration words between the project table and the PLC's
 * byte table in each direction. Every function works on vectors only. The map and latch helpers
 * index the tables directly, so callers keep `unit` and `block` below the counts that MapUnitCount
 * and LatchBlockCount give. Upload and download read the same kWrittenWords list, so both agree on
 * which words the project writes.
 */
#include "core/link/transfer_blocks.h"

#include <algorithm>

#include "core/link/package.h"
#include "core/project/project_data.h"

namespace korvex {
namespace {

// The number of whole units the map table holds; MapUnitCount caps its answer at this, so no unit
// index runs past the table.
constexpr int kMaxMapUnits = static_cast<int>(kMapWords / kMapUnitWords);
// The number of whole latch blocks the latch table holds; LatchBlockCount caps at this for the
// same reason.
constexpr int kMaxLatchBlocks = static_cast<int>(kLatchCoilWords / kLatchBlockWords);
// Half 0 is one leading zero word plus 82 unit words, 83 words or 166 bytes. Half 1 carries the
// other 165 - 82 = 83 words, also 166 bytes, so both halves match kMapBlockBytes.
constexpr size_t kFirstHalfWords = 82;
constexpr uint16_t kPulseAdjust = 0x200;

// Tests the top five bits of w and the top four bits of v: w = 0xC123 with v = 0xE004 matches, but
// w = 0xC823 does not, since 0xC823 & 0xF800 = 0xC800.
bool IsPulsePair(uint16_t w, uint16_t v) { return (w & 0xF800) == 0xC000 && (v & 0xF000) == 0xE000; }

// Overwrites word `index` in place, low byte first. `bytes` must already hold 2 * index + 2 bytes;
// PutDownloadWords calls it on the PLC's full table.
void PutWord(std::vector<uint8_t>& bytes, size_t index, uint16_t w)
{
    bytes[2 * index] = static_cast<uint8_t>(w & 0xFF);
    bytes[2 * index + 1] = static_cast<uint8_t>(w >> 8);
}

struct WordRange {
    int first, last;
};

// Words copied project -> PLC on download; the upload takes these and 42-63.
constexpr WordRange kWrittenWords[] = {{0, 2}, {13, 13}, {20, 20}, {25, 35}, {41, 41}};

}  // namespace

std::vector<std::vector<uint16_t>> LadderCodeBlocks(const std::vector<uint16_t>& code)
{
    std::vector<std::vector<uint16_t>> blocks;
    // Returning here also keeps blocks.back() below from being called on an empty vector.
    if (code.empty())
        return blocks;
    for (size_t at = 0; at < code.size(); at += kCodeBlockWords) {
        // Only the last block may be short: 250 words give blocks of 120, 120 and 10.
        const size_t end = std::min(code.size(), at + kCodeBlockWords);
        blocks.emplace_back(code.begin() + static_cast<std::ptrdiff_t>(at),
                            code.begin() + static_cast<std::ptrdiff_t>(end));
    }
    // With exactly 240 words both blocks are full, so a third block is opened and carries only the
    // two end marks.
    if (blocks.back().size() == kCodeBlockWords)
        blocks.emplace_back();
    blocks.back().push_back(kCodeEndMark);
    blocks.back().push_back(kCodeEndMark);
    return blocks;
}

std::vector<uint16_t> CodeForPlc(const std::vector<uint16_t>& code)
{
    std::vector<uint16_t> out = code;
    for (size_t i = 0; i + 1 < code.size(); ++i)
        if (IsPulsePair(code[i], code[i + 1]))
            out[i + 1] = static_cast<uint16_t>(code[i + 1] + kPulseAdjust);
    return out;
}

void AdjustCodeFromPlc(std::vector<uint16_t>& code)
{
    const std::vector<uint16_t> received = code;
    for (size_t i = 0; i + 1 < received.size(); ++i)
        if (IsPulsePair(received[i], received[i + 1]))
            code[i + 1] = static_cast<uint16_t>(received[i + 1] - kPulseAdjust);
}

// 1024 coils give 128 bytes and (128 + 127) / 128 = 1 block; 1032 coils give 129 bytes and 2
// blocks; 0 coils give 0 blocks.
int LatchBlockCount(uint16_t coils) { return std::min((coils / 8 + 127) / 128, kMaxLatchBlocks); }

int MapUnitCount(uint16_t units) { return std::min<int>(units, kMaxMapUnits); }

std::vector<uint8_t> MapBlockBytes(const std::vector<uint16_t>& map, int unit, int half)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(kMapBlockBytes);
    const size_t base = static_cast<size_t>(unit) * kMapUnitWords;
    if (half == 0) {
        // The leading word of half 0 is always zero; StoreMapBlock skips it by reading from word i
        // + 1.
        AppendWord(bytes, 0);
        for (size_t i = 0; i < kFirstHalfWords; ++i)
            AppendWord(bytes, map[base + i]);
    } else {
        for (size_t i = kFirstHalfWords; i < kMapUnitWords; ++i)
            AppendWord(bytes, map[base + i]);
    }
    return bytes;
}

void StoreMapBlock(std::vector<uint16_t>& map, int unit, int half, const std::vector<uint8_t>& data)
{
    const size_t base = static_cast<size_t>(unit) * kMapUnitWords;
    if (half == 0) {
        for (size_t i = 0; i < kFirstHalfWords; ++i)
            map[base + i] = WordAt(data, i + 1);
    } else {
        for (size_t i = kFirstHalfWords; i < kMapUnitWords; ++i)
            map[base + i] = WordAt(data, i - kFirstHalfWords);
    }
}

std::vector<uint8_t> LatchBlockBytes(const std::vector<uint16_t>& latch, int block)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * kLatchBlockWords + 2);
    for (size_t i = 0; i < kLatchBlockWords; ++i)
        AppendWord(bytes, latch[static_cast<size_t>(block) * kLatchBlockWords + i]);
    return bytes;
}

void StoreLatchBlock(std::vector<uint16_t>& latch, int block, const std::vector<uint8_t>& data)
{
    for (size_t i = 0; i < kLatchBlockWords; ++i)
        latch[static_cast<size_t>(block) * kLatchBlockWords + i] = WordAt(data, i);
}

void TakeUploadWords(ConfigTable& project, const std::vector<uint8_t>& plc)
{
    // The written words first, then every word from 42 up to the end of the table, so the upload
    // takes 41 and everything after it.
    for (const WordRange& r : kWrittenWords)
        for (int w = r.first; w <= r.last; ++w)
            project[static_cast<size_t>(w)] = WordAt(plc, static_cast<size_t>(w));
    for (int w = 42; w < kConfigTableWords; ++w)
        project[static_cast<size_t>(w)] = WordAt(plc, static_cast<size_t>(w));
}

void TakeDownloadWords(ConfigTable& project, const std::vector<uint8_t>& plc)
{
    // Walks the whole table but keeps only the words PlcOwnsConfigWord accepts; every other
    // project word is left as it was.
    for (int w = 0; w < kConfigTableWords; ++w)
        if (PlcOwnsConfigWord(w))
            project[static_cast<size_t>(w)] = WordAt(plc, static_cast<size_t>(w));
}

void PutDownloadWords(std::vector<uint8_t>& plc, const ConfigTable& project)
{
    // Only the kWrittenWords ranges are overwritten; every other byte of `plc` stays as the PLC
    // sent it.
    for (const WordRange& r : kWrittenWords)
        for (int w = r.first; w <= r.last; ++w)
            PutWord(plc, static_cast<size_t>(w), project[static_cast<size_t>(w)]);
}

}  // namespace korvex
