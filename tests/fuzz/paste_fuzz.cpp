// Any bytes as a ladder clipboard block, pasted into a small program in cell
// mode or network mode. Whatever the bytes, the paste either changes the
// program through a commit or refuses, and the memory tables stay in step
// with the networks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/ini_file.h"
#include "core/edit/change_engine.h"
#include "core/edit/edit_clipboard.h"
#include "core/edit/memory_registration.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/ladder_clipboard.h"
#include "core/project/project_data.h"

namespace {

const char16_t* kCatalogue = uR"([TYPE]
G=Test
[Test]
1=TMR
2=NOP
[TMR]
NAME=TMR
DESCRIPTION=timer
EDIT=3
CODE=1
NODE=3
NODE0=P
DESC0=preset
PARA0=34D
NODE1=A
DESC1=accumulator
PARA1=4
NODE2=B
DESC2=base
PARA2=A
[NOP]
NAME=NOP
DESCRIPTION=no value
EDIT=1
CODE=2
NODE=1
NODE0=X
DESC0=x
PARA0=
)";

// Contact 10001 and coil 00001 in row 0; a pulse TMR block; the empty network.
const uint16_t kProgram[] = {0xF000, 0xA001, 0x0000, 0xA001, 0x8800,
                             0xF000, 0xA007, 0xC000, 0xE801, 0x0001, 0x0005, 0x4400, 0xF000, 0xA000};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvex;
    static const bool loaded = [] {
        LoadFunctionCatalogue(IniFile::Parse(kCatalogue));
        return true;
    }();
    (void)loaded;

    ProjectData& p = Project();
    NewProjectTables(p);
    p.ladderCode.assign(std::begin(kProgram), std::end(kProgram));
    p.networks.clear();
    RebuildProgram(p);
    ResetEditing(p);

    // Byte 0 chooses where the paste goes: a cell of one of the networks or
    // a range of networks. Byte 1 chooses the block: the bytes that follow
    // as they are, or a real copy of cells or networks of the program with
    // the bytes that follow written over it as (offset, value) pairs, so
    // that the fuzzer starts from blocks that parse.
    const uint8_t where = size > 0 ? data[0] : 0;
    const uint8_t mode = size > 1 ? data[1] : 0;
    std::span<const uint8_t> rest(data, size);
    rest = rest.subspan(std::min<size_t>(size, 2));

    std::vector<uint8_t> block;
    if (mode % 3 == 0) {
        block.assign(rest.begin(), rest.end());
    } else {
        ClipboardData copy;
        if (mode % 3 == 1) {
            copy.selection = {-1, -1, 0, 0, 0, 0, 11, 3};
            copy.grid = p.networks.at(0).cells;
            for (int i = 0; i < 11; ++i)
                copy.grid[static_cast<size_t>(22 + i)] = p.networks.at(1).cell(i % 2, 0);
        } else {
            copy.networks = {p.networks.at(0), p.networks.at(1)};
        }
        block = PutLadderClipboard(copy);
        for (size_t i = 0; i + 2 < rest.size(); i += 3) {
            const size_t at = static_cast<size_t>(rest[i] | (rest[i + 1] << 8)) % block.size();
            block[at] = rest[i + 2];
        }
    }

    CellSelection& s = p.selection;
    if (where & 0x80) {
        s.first = (where >> 4) & 3;
        s.end = s.first + 1 + (where & 1);
    } else {
        const int x = where % 11;
        const int y = (where / 11) % 7;
        s.first = s.end = (where >> 6) & 1;
        s.x = s.x1 = x;
        s.y = s.y1 = y;
        s.x2 = x + 1;
        s.y2 = y + 1;
    }

    GetLadderClipboard(block);
    try {
        Paste(block);
    } catch (const ErrorText&) {
    }

    // LadderCode is the networks' code in order, the counters match, the program ends empty.
    size_t words = 0;
    for (const auto& n : p.networks) {
        Check(n->code.size() >= 2 && n->code[0] == 0xF000);
        for (size_t i = 0; i < n->code.size(); ++i)
            Check(p.ladderCode.at(words + i) == n->code[i]);
        words += n->code.size();
    }
    Check(words == p.ladderCode.size());
    Check(p.configTable[cfg::UsedLadderMemory] == words);
    Check(p.configTable[cfg::NetworkCount] == p.networks.size());
    Check(p.networks.at(p.networks.size() - 1).IsEmptyNetwork());
    return 0;
}
