#pragma once
// The hardware the simulated PLC reports: drop 0 with one rack of modules
// taken from the module catalogue, with their references assigned in order.

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::sim {

struct RackModule {
    int id = 0;
    std::u16string name;
    int discreteInputWords = 0;
    int discreteOutputWords = 0;
    int analogInputs = 0;
    int analogOutputs = 0;
};

// The modules of a Module.ini in file order (groups, then their modules).
// Empty when the file is missing; entries without a usable ID are skipped.
// Throws std::runtime_error naming the file when it cannot be read or is
// larger than IniFile::kSizeLimit.
std::vector<RackModule> ReadModuleCatalogue(const std::string& path);

// Modules used when no catalogue is at hand.
std::vector<RackModule> FallbackModules();

// Picks one module of each kind (discrete in, discrete out, analog in, analog
// out, then one mixing discrete inputs and outputs) and builds the map image:
// drop 0, one rack of 6 slots, slots filled in that order.
std::vector<uint16_t> BuildSystemMap(const std::vector<RackModule>& catalogue);

// The empty map: no drop, no rack, every slot empty (module 255).
std::vector<uint16_t> EmptyMap();

}  // namespace korvex::sim
