#pragma once
// The one process-wide project state. New, Open, upload and download replace
// its contents, never the containers. Its locks are in common/locks.h.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/locks.h"
#include "core/ladder/cell_selection.h"
#include "core/ladder/change_history.h"
#include "core/ladder/model.h"
#include "core/plcconfig/config_table.h"

namespace korvex {

inline constexpr size_t kProjectHeaderBytes = 256;
inline constexpr size_t kLatchCoilWords = 768;
inline constexpr size_t kPulseTableWords = 128;
inline constexpr size_t kMapWords = 2640;
inline constexpr size_t kLadderCodeReserve = 0xC000;

struct ReferenceComment {
    std::u16string comment;
    std::u16string description;
    bool operator==(const ReferenceComment&) const = default;
};

struct StatusItem {
    std::u16string reference;  // "40001"; the file keeps at most 6 bytes of it
    uint8_t format = 0;        // display format code, one byte as the file holds it
    bool operator==(const StatusItem&) const = default;
};

using StatusPage = std::map<uint32_t, StatusItem>;  // key: (row << 16) | group; low half < 16384 survives a save

// The file-backed tables of the project plus the coil usage counts: exactly
// what a ProjectSnapshot copies.
struct ProjectTables {
    bool modified = false;
    std::u16string filePath;
    std::array<uint8_t, kProjectHeaderBytes> projectHeader{};
    ConfigTable configTable{};
    std::vector<uint16_t> latchCoilTable = std::vector<uint16_t>(kLatchCoilWords);
    std::vector<uint16_t> pulseTable = std::vector<uint16_t>(kPulseTableWords);
    std::vector<uint16_t> ladderCode;
    std::vector<uint16_t> systemMap = std::vector<uint16_t>(kMapWords);
    std::vector<uint16_t> userMap = std::vector<uint16_t>(kMapWords);
    std::map<std::u16string, ReferenceComment> referenceComments;
    std::map<uint32_t, std::u16string> networkComments;
    std::map<std::u16string, StatusPage> statusPages;
    std::vector<uint16_t> coilCounts = std::vector<uint16_t>(kCoilCounters);
};

struct ProjectData : ProjectTables {
    // The ladder program; derived from ladderCode on load and kept in step by every edit.
    NetworkList networks;
    // Undo and redo of program changes, and the editor's selection; both
    // start afresh whenever the program is rebuilt from ladderCode.
    ChangeHistory history;
    CellSelection selection;
};

// The process-wide project.
ProjectData& Project();


// Sets the tables to the New state (without the two code words of the empty
// network; NewProjectTables() adds them). The map tables are left to their
// owner's reset, which fills them with the empty map.
void ResetProjectTables(ProjectTables& tables);
// Full New state of the tables: reset plus the empty network 0xF000 0xA000.
void NewProjectTables(ProjectTables& tables);

}  // namespace korvex
