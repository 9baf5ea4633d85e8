#pragma once
// How the project tables are cut into the blocks that upload and download
// move, and which configuration words go which way. No link here: these
// work on vectors, so the edge cases can be checked without a PLC.

#include <cstdint>
#include <vector>

#include "core/plcconfig/config_table.h"

namespace korvex {

inline constexpr size_t kCodeBlockWords = 120;  // 240 bytes of code per Write Ladder Code
inline constexpr uint16_t kCodeEndMark = 0xF000;  // sent twice after the last code word
inline constexpr size_t kLatchBlockWords = 64;    // 1024 coils per latch block
inline constexpr size_t kMapBlockBytes = 166;
inline constexpr size_t kMapUnitWords = 165;      // one drop of the map

// The Write Ladder Code blocks of `code` (numbered from 1 in this order):
// 120 words each, the last one followed by the end mark, which travels
// alone when the code fills its last block. An empty program has no block.
std::vector<std::vector<uint16_t>> LadderCodeBlocks(const std::vector<uint16_t>& code);

// The PLC counts a function block's pulse word in the word count of the
// function word that follows it. Every word v after a word w with
// (w & 0xF800) == 0xC000 and (v & 0xF000) == 0xE000 is sent as v + 0x200
// and kept as v - 0x200. Every position is examined, the pairs judged on
// the words as they were before the change.
std::vector<uint16_t> CodeForPlc(const std::vector<uint16_t>& code);
void AdjustCodeFromPlc(std::vector<uint16_t>& code);

// Latch blocks for a coil count: ((coils / 8) + 127) / 128, at most as many
// as the project's latch table holds.
int LatchBlockCount(uint16_t coils);
// Map units for configuration word 20, at most the 16 drops a map holds.
int MapUnitCount(uint16_t units);

// Map block `half` (0 or 1) of unit `unit`: 166 bytes, words little-endian
// as payloads are built. Half 0 is a zero word and unit words 0..81, half 1
// unit words 82..164.
std::vector<uint8_t> MapBlockBytes(const std::vector<uint16_t>& map, int unit, int half);
// The reverse; the first word of half 0 is not map data. `data` must hold 166 bytes.
void StoreMapBlock(std::vector<uint16_t>& map, int unit, int half, const std::vector<uint8_t>& data);

// Latch block i: words 64 i .. 64 i + 63 of the table as 128 bytes, and back.
std::vector<uint8_t> LatchBlockBytes(const std::vector<uint16_t>& latch, int block);
void StoreLatchBlock(std::vector<uint16_t>& latch, int block, const std::vector<uint8_t>& data);

// The configuration words each way. `plc` is the PLC's 128-byte table.
// Upload: words 0-2, 13, 20, 25-35 and 41-63 into the project.
void TakeUploadWords(ConfigTable& project, const std::vector<uint8_t>& plc);
// Download, after reading: words 29-35 and 41-63 into the project.
void TakeDownloadWords(ConfigTable& project, const std::vector<uint8_t>& plc);
// The words the PLC owns: a download takes them from the PLC and writes
// them back as they were (29-35, 41) or not at all (42-63, the type name
// among them), so it never changes them in the PLC.
constexpr bool PlcOwnsConfigWord(int index) { return (index >= 29 && index <= 35) || (index >= 41 && index < 64); }
// Download, before writing: the project's words 0-2, 13, 20, 25-35 and 41
// over the PLC's table; the PLC keeps the rest.
void PutDownloadWords(std::vector<uint8_t>& plc, const ConfigTable& project);

}  // namespace korvex
