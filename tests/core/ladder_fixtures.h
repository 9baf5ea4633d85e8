#pragma once
// Helpers shared by the ladder tests: catalogues from fixture text or the
// shipped files, and networks built cell by cell.

#include <string>

#include "core/common/paths.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/model.h"
#include "core/ladder/translation.h"
#include "support/test_support.h"

namespace korvex::test {

// Loads `ini` as Function.ini of the English folder of a scratch folder.
inline void LoadCatalogueText(const std::string& ini)
{
    ScratchDir dir;
    dir.Write("Config.Enu/Function.ini", ini);
    SetExecutableDirOverride(dir.str());
    LoadFunctionCatalogue();
    SetExecutableDirOverride("");
}

// The catalogue as shipped in the English folder.
inline void LoadShippedCatalogue() { LoadFunctionCatalogueFrom(BuiltDataDir() + "/Config.Enu/Function.ini"); }

// A small catalogue for translation tests:
//   code 1 "ONE"   height 1, one node taking registers and constants
//   code 2 "TWO"   height 2, two nodes
//   code 3 "THREE" height 3, three nodes, the last without a value
//   code 4 "WIDE"  height 1, four nodes (so that extended values overflow the 7 words)
//   code 0x48 "MRD" height 3: drop-rack-slot, register, count
inline const char* kFixtureCatalogue = R"([TYPE]
A=Basic
B=Module
[Basic]
1=ONE
2=TWO
3=THREE
4=WIDE
[Module]
1=MRD
[ONE]
NAME=ONE
DESCRIPTION=one row
EDIT=1
CODE=1
NODE=1
NODE0=V
DESC0=value
PARA0=34E
[TWO]
NAME=TWO
DESCRIPTION=two rows
EDIT=2
CODE=2
NODE=2
NODE0=A
DESC0=a
PARA0=034E
NODE1=B
DESC1=b
PARA1=4
[THREE]
NAME=THREE
DESCRIPTION=three rows
EDIT=3
CODE=3
TRIGGER=LP
NODE=3
NODE0=A
DESC0=a
PARA0=34E
NODE1=B
DESC1=b
PARA1=34E
NODE2=C
DESC2=c
PARA2=
[WIDE]
NAME=WIDE
DESCRIPTION=four nodes
EDIT=1
CODE=4
NODE=4
NODE0=A
DESC0=a
PARA0=E
NODE1=B
DESC1=b
PARA1=E
NODE2=C
DESC2=c
PARA2=E
NODE3=D
DESC3=d
PARA3=E
[MRD]
NAME=MRD
DESCRIPTION=module read
EDIT=3
CODE=72
NODE=3
NODE0=M
DESC0=drop rack slot
PARA0=K
NODE1=D
DESC1=destination
PARA1=4
NODE2=N
DESC2=count
PARA2=H
)";

inline void LoadFixtureCatalogue() { LoadCatalogueText(kFixtureCatalogue); }

inline void PutBit(Network& n, int x, int y, ElementKind kind, BitAddress ref)
{
    Cell& c = n.cell(x, y);
    c.Reset();
    c.kind = kind;
    c.ref = ref;
}

inline void PutBlock(Network& n, int x, int y, uint32_t code, std::vector<uint32_t> params, int16_t pulseSlot = -1)
{
    Cell& c = n.cell(x, y);
    c.Reset();
    c.kind = ElementKind::FunctionBlock;
    c.functionWord = static_cast<uint16_t>(0xE000 | code);
    c.params = std::move(params);
    c.pulseSlot = pulseSlot;
}

// A normalised network of exactly `words` code words (2 .. 151), made of
// contacts filled in column by column; contacts on high addresses take two words.
inline Network NetworkOfSize(int words)
{
    Network n;
    int k = 0;
    // The fewest contacts whose longest form reaches the size.
    while (k < 70 && 1 + std::max(1, (k + 6) / 7) + 2 * k < words)
        ++k;
    const int columns = std::max(1, (k + 6) / 7);
    int extended = words - (1 + columns + k);
    for (int i = 0; i < k; ++i) {
        const BitAddress ref = extended-- > 0 ? 9000u + static_cast<BitAddress>(i) : static_cast<BitAddress>(i);
        PutBit(n, i / 7, i % 7, ElementKind::OpenContact, ref);
    }
    NormaliseNetwork(n);
    return n;
}

}  // namespace korvex::test
