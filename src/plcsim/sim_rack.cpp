/*
 * Builds the I/O map image the simulated PLC reports. ReadModuleCatalogue reads modules from an
 * INI file and counts each module's I/O from its IO letters. BuildSystemMap starts from EmptyMap,
 * where every slot holds 255, writes the drop and rack header words and fills rack 0 of drop 0
 * with one module per kind. Each filled slot gets the module id and the first reference of each
 * kind of I/O the module has.
 */
#include "plcsim/sim_rack.h"

#include <functional>
#include <stdexcept>

#include "core/common/ini_file.h"
#include "core/common/paths.h"
#include "plcsim/plc_state.h"

namespace korvex::sim {
namespace {

constexpr int kSlotsInRack = 6;

// Each slot has five words: the id, then the first discrete output, analog output, discrete input
// and analog input reference. For example, drop 0, rack 1, slot 2 is word 2 + 41 + 10 = 53.
size_t SlotWord(int drop, int rack, int slot) { return drop * kDropWords + 2 + rack * 41 + slot * 5; }

// Each letter is one unit: i or r is a discrete input word, q or w a discrete output word, and the
// capitals an analog channel. Other characters count nothing.
void CountIo(const std::u16string& io, RackModule& m)
{
    for (char16_t c : io) {
        switch (c) {
        case u'i': case u'r': ++m.discreteInputWords; break;
        case u'q': case u'w': ++m.discreteOutputWords; break;
        case u'I': case u'R': ++m.analogInputs; break;
        case u'Q': case u'W': ++m.analogOutputs; break;
        default: break;
        }
    }
}

}  // namespace

std::vector<RackModule> ReadModuleCatalogue(const std::string& path)
{
    std::vector<RackModule> modules;
    std::string error;
    auto file = IniFile::Load(path, &error);
    // A missing file gives an empty catalogue, while a file that exists but fails to load throws
    // the loader's message.
    if (!file) {
        if (!korvex::PathExists(path))
            return modules;
        throw std::runtime_error(error);
    }
    // Each MODULE key names a group section, and each key of that section names a module section,
    // so modules come out group by group.
    for (const auto& groupKey : file->Keys(u"MODULE")) {
        const auto group = file->Get(u"MODULE", groupKey);
        if (!group || group->empty())
            continue;
        for (const auto& moduleKey : file->Keys(*group)) {
            const auto section = file->Get(*group, moduleKey);
            if (!section || section->empty())
                continue;
            RackModule m;
            m.id = static_cast<int>(file->GetInt(*section, u"ID", -1));
            // A missing ID reads as -1, and 255 marks an empty slot, so only 0..254 are kept.
            if (m.id < 0 || m.id >= 255)
                continue;
            m.name = file->Get(*section, u"NAME").value_or(u"");
            CountIo(file->Get(*section, u"IO").value_or(u""), m);
            modules.push_back(std::move(m));
        }
    }
    return modules;
}

std::vector<RackModule> FallbackModules()
{
    return {
        {1, u"DI 16", 1, 0, 0, 0},
        {2, u"DO 16", 0, 1, 0, 0},
        {3, u"AI 4", 0, 0, 4, 0},
        {4, u"AO 2", 0, 0, 0, 2},
        {5, u"DIO 16/16", 1, 1, 0, 0},
    };
}

std::vector<uint16_t> EmptyMap()
{
    std::vector<uint16_t> map(kMapWords);
    for (int d = 0; d < 16; ++d)
        for (int r = 0; r < 4; ++r)
            for (int s = 0; s < 8; ++s)
                map[SlotWord(d, r, s)] = 255;
    return map;
}

std::vector<uint16_t> BuildSystemMap(const std::vector<RackModule>& catalogue)
{
    const auto& modules = catalogue.empty() ? FallbackModules() : catalogue;
    using Pred = std::function<bool(const RackModule&)>;
    // Each of the first four kinds accepts modules with exactly one kind of I/O; the fifth accepts
    // any module with both discrete inputs and outputs.
    const Pred kinds[] = {
        [](const RackModule& m) { return m.discreteInputWords && !m.discreteOutputWords && !m.analogInputs && !m.analogOutputs; },
        [](const RackModule& m) { return !m.discreteInputWords && m.discreteOutputWords && !m.analogInputs && !m.analogOutputs; },
        [](const RackModule& m) { return !m.discreteInputWords && !m.discreteOutputWords && m.analogInputs && !m.analogOutputs; },
        [](const RackModule& m) { return !m.discreteInputWords && !m.discreteOutputWords && !m.analogInputs && m.analogOutputs; },
        [](const RackModule& m) { return m.discreteInputWords && m.discreteOutputWords; },
    };
    std::vector<uint16_t> map = EmptyMap();
    map[0] = 1;             // drop 0: one rack
    map[1] = kSlotsInRack;  // rack 0
    int slot = 0;
    int nextDi = 0, nextDo = 0, nextAi = 0, nextAo = 0;  // units already given out
    // Each kind takes the first matching module in catalogue order. A kind with no match is
    // skipped, and slot only advances when a slot is filled, so no gap is left.
    for (const auto& pick : kinds) {
        const RackModule* found = nullptr;
        for (const auto& m : modules)
            if (pick(m)) {
                found = &m;
                break;
            }
        if (!found || slot >= kSlotsInRack)
            continue;
        const size_t w = SlotWord(0, 0, slot++);
        map[w] = static_cast<uint16_t>(found->id);
        if (found->discreteOutputWords) {
            // References are handed out from 1 in slot order. With the fallback modules, DI 16, DO
            // 16, AI 4 and AO 2 each start at 1, and DIO 16/16 gets outputs and inputs from 17 =
            // 16 * 1 + 1.
            map[w + 1] = static_cast<uint16_t>(16 * nextDo + 1);
            nextDo += found->discreteOutputWords;
        }
        if (found->analogOutputs) {
            map[w + 2] = static_cast<uint16_t>(nextAo + 1);
            nextAo += found->analogOutputs;
        }
        if (found->discreteInputWords) {
            map[w + 3] = static_cast<uint16_t>(16 * nextDi + 1);
            nextDi += found->discreteInputWords;
        }
        if (found->analogInputs) {
            map[w + 4] = static_cast<uint16_t>(nextAi + 1);
            nextAi += found->analogInputs;
        }
    }
    return map;
}

}  // namespace korvex::sim
