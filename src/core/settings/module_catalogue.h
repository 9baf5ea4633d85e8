#pragma once
// The I/O module catalogue (Module.ini of the interface language), read once
// at start-up. Section MODULE names the group sections, each group section
// names module sections, each module section holds ID, NAME, DESC, IO, MEM,
// 0X, 1X, 3X and 4X.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

class IniFile;

struct ModuleRecord {
    int32_t id = 0;
    std::u16string name;
    std::u16string description;
    std::u16string ioText;
    uint32_t inputUnits = 0;
    uint32_t outputUnits = 0;
    uint32_t discreteInputWords = 0;    // 16-point groups of 1xxxx
    uint32_t discreteOutputWords = 0;   // 16-point groups of 0xxxx
    uint32_t analogInputChannels = 0;   // 3xxxx registers
    uint32_t analogOutputChannels = 0;  // 4xxxx registers
    // Kept as read; nothing in the program uses them.
    int32_t mem = 0, count0X = 0, count1X = 0, count3X = 0, count4X = 0;
};

// The largest raw value of an analog channel, where the description gives
// the converter's resolution ("12 bit", "12 位": 4095); nullopt where it does
// not (a temperature module reads in tenths of a degree, say).
std::optional<uint16_t> ChannelMaximum(const ModuleRecord& module);

struct ModuleGroup {
    std::u16string name;
    std::vector<int32_t> ids;  // in reading order
};

// IDs above this are refused: a map slot holds the ID in a 16-bit word, and
// the lookup table is sized by the largest ID.
inline constexpr int32_t kMaxModuleId = 0xFFFF;

class ModuleCatalogue {
public:
    void Clear();
    // Reads a parsed catalogue file; stops at the first failure and returns
    // its position text ("GROUP:KEY", "SECTION:ID", "SECTION:NAME"). The
    // modules read before it stay.
    std::optional<std::u16string> Load(const IniFile& ini);

    // Null for an ID that is not valid. The record lives as long as the catalogue.
    const ModuleRecord* Find(int64_t id) const;
    bool IsValid(int64_t id) const { return Find(id) != nullptr; }
    size_t LookupSize() const { return lookup_.size(); }

    const std::deque<ModuleRecord>& records() const { return records_; }
    const std::vector<ModuleGroup>& groups() const { return groups_; }
    std::vector<std::u16string> GroupNames() const;
    // The group's records in reading order (an ID taken over by a later
    // module gives the later record).
    std::vector<const ModuleRecord*> GroupRecords(std::u16string_view group) const;
    // The name of the first group that lists the ID; empty when none.
    std::u16string GroupOf(int64_t id) const;
    // The valid record of that name, first in reading order; null when none.
    const ModuleRecord* FindByName(std::u16string_view name) const;

private:
    std::deque<ModuleRecord> records_;  // a deque keeps references valid as it grows
    std::vector<const ModuleRecord*> lookup_;
    std::vector<ModuleGroup> groups_;
};

// The process-wide catalogue.
ModuleCatalogue& Modules();
// Empties the catalogue and reads the file of the current language. Never
// throws; a failure shows "Load " + position + " Failed." (caption
// "Korvex 5.1", error icon, no owner). A missing file gives an empty catalogue.
void LoadModuleCatalogue();
// The full path of Module.ini for the current language.
std::string ModuleCataloguePath();

// Counts the letters of an IO text into a record's unit and word counts.
void CountIoLetters(std::u16string_view io, ModuleRecord& record);

}  // namespace korvex
