#pragma once
// Lines up two network lists by content, as diff(1) lines up files: an
// inserted network is one insertion, not a change of every network after it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex {

struct NetworkPairing {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Changed;
    size_t before = 0;  // network number in the first list (Removed, Changed)
    size_t after = 0;   // in the second (Added, Changed)
    bool operator==(const NetworkPairing&) const = default;
};

// Networks are given by a key each (equal keys: equal networks). Between
// two equal networks, removed and added ones are paired as changed by
// `similarity` (larger is more alike; a single removal beside a single
// addition is always a change). The result runs in network order.
// Runs of many edits beyond `maxEdits` are not searched further: what is
// left between the last match found and the end is paired by position.
std::vector<NetworkPairing> AlignNetworks(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after,
                                          const std::function<size_t(size_t, size_t)>& similarity,
                                          size_t maxEdits = 1000);

// A key of a network's words (FNV-1a); equal words give equal keys.
uint64_t NetworkKey(const uint16_t* words, size_t count, uint64_t seed = 1469598103934665603ull);

}  // namespace korvex
