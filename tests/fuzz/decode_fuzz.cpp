// Any words as ladder code, from a file, the PLC or the clipboard: one
// network through the decoder, or a whole program through the rebuild.
// Whatever the words, decoding either succeeds or leaves the empty network,
// a normalised network survives encode and decode, and a failed rebuild
// leaves the project untouched.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/paths.h"
#include "core/edit/memory_registration.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"

namespace {

using namespace korvex;

bool LoadCatalogue()
{
    // The shipped instruction set, copied beside the fuzz programs by the build.
    LoadFunctionCatalogueFrom(ExecutableDir() + "/Config.Enu/Function.ini");
    return true;
}

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool IsEmptyResult(const Network& n)
{
    if (n.code != std::vector<uint16_t>{kNetworkMark, kEmptyColumnHeader} || n.usedRows != 1)
        return false;
    for (const Cell& c : n.cells)
        if (!c.IsDefault() || c.vlink)
            return false;
    return true;
}

void OneNetwork(const std::vector<uint16_t>& words)
{
    Network n;
    n.code = words;
    try {
        DecodeNetwork(n);
    } catch (const ErrorText&) {
        Check(IsEmptyResult(n));
        return;
    }
    Check(n.usedRows >= 1 && n.usedRows <= kRows && n.columns == kColumns);
    try {
        NormaliseNetwork(n);
    } catch (const ErrorText&) {
        return;  // e.g. a block longer than seven words after re-encoding
    }
    Network again = n;
    EncodeNetwork(again);
    Check(again.code == n.code);
    DecodeNetwork(again);
    Check(again.cells == n.cells);
}

void WholeProgram(const std::vector<uint16_t>& words, uint8_t commentBits)
{
    ProjectData p;
    NewProjectTables(p);
    p.ladderCode = words;
    for (uint32_t k = 0; k < 4; ++k)
        if (commentBits & (1u << k))
            p.networkComments[k * 3] = u"comment";
    const std::vector<uint16_t> code = p.ladderCode;
    const ConfigTable config = p.configTable;
    const auto comments = p.networkComments;
    try {
        RebuildProgram(p);
    } catch (const ErrorText&) {
        Check(p.ladderCode == code && p.configTable == config && p.networkComments == comments && p.networks.empty());
        return;
    }
    size_t total = 0;
    for (const auto& n : p.networks)
        total += n->code.size();
    Check(total == p.ladderCode.size());
    Check(p.configTable[cfg::UsedLadderMemory] == p.ladderCode.size());
    Check(p.configTable[cfg::UsedLadderMemory] + p.configTable[cfg::AvailableLadderMemory] ==
          p.configTable[cfg::TotalLadderMemory]);
    Check(p.configTable[cfg::NetworkCount] == p.networks.size());
    // The rebuilt code is a fixed point: rebuilding it again gives the same words.
    const std::vector<uint16_t> rebuilt = p.ladderCode;
    RebuildProgram(p);
    Check(p.ladderCode == rebuilt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = LoadCatalogue();
    (void)ready;
    if (size < 1)
        return 0;
    std::vector<uint16_t> words;
    for (size_t i = 1; i + 1 < size; i += 2)
        words.push_back(static_cast<uint16_t>(data[i] | data[i + 1] << 8));
    if (data[0] & 1)
        WholeProgram(words, static_cast<uint8_t>(data[0] >> 1));
    else
        OneNetwork(words);
    return 0;
}
