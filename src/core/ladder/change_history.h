#pragma once
// The program changes that undo and redo walk through. A change replaces
// whole networks; the networks are shared and immutable, so a change costs a
// few pointers however large the program is.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ladder/model.h"

namespace korvex {

struct ProgramChange {
    uint32_t start = 0;
    // The networks the change took out, as they were before it (filled when applied).
    std::vector<NetworkPtr> removed;
    // The networks it put in their place, in order.
    std::vector<NetworkPtr> inserted;
};

// Changes before the cursor are done, changes at and after it undone.
struct ChangeHistory {
    std::vector<ProgramChange> changes;
    size_t cursor = 0;

    bool CanUndo() const { return cursor > 0; }
    bool CanRedo() const { return cursor < changes.size(); }
    void Clear()
    {
        changes.clear();
        cursor = 0;
    }
};

}  // namespace korvex
