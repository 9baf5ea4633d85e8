#pragma once
// The function-block catalogue, read once at start-up from Function.ini of
// the interface language. It tells the translator how many parameters and
// rows a function code takes, the editor how to present and check each
// parameter, and the drawing what to show.

#include <cstdint>
#include <string>
#include <vector>

namespace korvex {

class IniFile;

inline constexpr size_t kMaxFunctionEntries = 256;

namespace trigger {
inline constexpr uint32_t L = 1;  // letter L of TRIGGER
inline constexpr uint32_t P = 2;  // letter P of TRIGGER
}  // namespace trigger

struct FunctionNode {
    std::u16string label;        // NODEi
    std::u16string description;  // DESCi
    uint32_t allowed = 0;        // flags of the PARAi letters (parameter_code.h)
};

struct FunctionDefinition {
    std::u16string name;
    std::u16string description;
    int32_t height = 1;   // EDIT: rows 1..3
    int32_t code = 0;     // CODE: 0..255, the low byte of the function word
    uint32_t trigger = 0; // trigger::L | trigger::P
    std::vector<FunctionNode> nodes;
};

struct FunctionGroup {
    std::u16string name;
    std::vector<const FunctionDefinition*> entries;  // in file order
};

// Clears the catalogue and reads Function.ini of the current language. A
// failure stops the reading, shows "Load ... Failed." in the program's
// message box (caption "Korvex 5.1", error icon) and keeps the entries read
// before it. A missing file, [TYPE] section or group loads nothing, silently.
void LoadFunctionCatalogue();
// The same from a given file, or from text already parsed.
void LoadFunctionCatalogueFrom(const std::string& path);
void LoadFunctionCatalogue(const IniFile& file);

// The entry of a function code, or nullptr.
const FunctionDefinition* FindFunction(uint32_t code);
// The groups in order of first appearance.
const std::vector<FunctionGroup>& FunctionGroups();
// All entries in file order.
const std::vector<FunctionDefinition>& FunctionEntries();

}  // namespace korvex
