#pragma once
// The project file (*.fpp): a 256-byte header, then tagged records, each
// with a 32-bit length and a CRC-16 over its data, ending with the end
// record. Integers are little-endian; text is code page 936.
//
// Every failure leaves as "Parse File Failed." + " - " + the specific
// message, and leaves the tables it was reading into untouched: records are
// collected first and applied only once the whole file has been read.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_data.h"

namespace korvex {

namespace tag {
inline constexpr uint16_t ConfigTable = 0x0100;
inline constexpr uint16_t LatchCoil = 0x0101;
inline constexpr uint16_t PulseTable = 0x0102;
inline constexpr uint16_t LadderCode = 0x0103;
inline constexpr uint16_t SystemMap = 0x0104;
inline constexpr uint16_t UserMap = 0x0105;
inline constexpr uint16_t ReferenceComment = 0x4000;
inline constexpr uint16_t NetworkComment = 0x4001;
inline constexpr uint16_t StatusPage = 0x4010;
inline constexpr uint16_t End = 0xFFFF;
}  // namespace tag

// Whole: Open. The two imports take only their kinds of records, replace
// those maps entirely and read the header; every other record is read,
// CRC-checked and skipped.
enum class ProjectReadMode { Whole, ReferenceComments, StatusPages };

// Far above any real project (the largest record, the code of a full
// memory, is 128 KB): a longer record is refused before it is read, from a
// pipe as from a file.
inline constexpr uint32_t kProjectRecordLimit = 16u << 20;

// Reads the project file named by `path` into Project(); sets Modified false
// and FilePath on success. The caller has set the New state and holds DataLock.
void ReadProjectFile(std::u16string_view path);
// Writes Project() to `path` by way of a temporary file in the same folder,
// so the old file survives any failure; sets Modified false and FilePath on success.
// Without `replaceExisting` a file found at `path` when the bytes are ready is kept
// and the write fails.
void WriteProjectFile(std::u16string_view path, bool replaceExisting = true);
// The import read: header and the mode's maps of Project(); Modified and FilePath stay.
void ImportProjectFile(std::u16string_view path, ProjectReadMode mode);

// The same reader over bytes in memory and over a path into any tables
// (tools, tests, the fuzz target). Neither touches Modified or FilePath.
void ReadProjectBytes(std::span<const uint8_t> bytes, ProjectTables& tables,
                      ProjectReadMode mode = ProjectReadMode::Whole);
void ReadProjectPath(const std::string& utf8Path, ProjectTables& tables,
                     ProjectReadMode mode = ProjectReadMode::Whole);
// The complete file image of `tables`. Throws the wrapped text when an entry
// cannot be stored (text outside code page 936, a string over 65534 bytes).
std::vector<uint8_t> SerialiseProject(const ProjectTables& tables);

// "Parse File Failed." + " - " + specific, in the interface language.
std::u16string ParseFileFailedText(std::u16string_view specific);

}  // namespace korvex
