#pragma once
// Networks the benchmarks build programs from: one cell at a time, a full
// page of contacts and coils, and the smallest rung.

#include "core/ladder/translation.h"
#include "core/project/project_data.h"

namespace korvex::bench {

// The ladder memory of the largest configuration, in words.
inline constexpr int kTotalMemory = 49084;

inline void Put(Network& n, int x, int y, ElementKind kind, BitAddress ref)
{
    Cell& c = n.cell(x, y);
    c.Reset();
    c.kind = kind;
    c.ref = ref;
}

// 128 words, a full page: seven rungs of nine contacts, each rung ending in
// a coil, with vertical links between the rows.
inline Network FullNetwork()
{
    Network n;
    int extended = 128 - 81;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < 9; ++x)
            Put(n, x, y, (x + y) % 2 ? ElementKind::OpenContact : ElementKind::CloseContact,
                extended-- > 0 ? 8200u + static_cast<BitAddress>(y * 9 + x) : static_cast<BitAddress>(y * 9 + x));
        Put(n, kCoilColumn, y, ElementKind::Coil, 2048u + static_cast<BitAddress>(y));
        if (y < kRows - 1)
            n.cell(2 * y % 9, y).vlink = 1;
    }
    NormaliseNetwork(n);
    return n;
}

// Five words: a contact and a coil.
inline Network SmallNetwork()
{
    Network n;
    Put(n, 0, 0, ElementKind::OpenContact, 0);
    Put(n, kCoilColumn, 0, ElementKind::Coil, 2048);
    NormaliseNetwork(n);
    return n;
}

}  // namespace korvex::bench
