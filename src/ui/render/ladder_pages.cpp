/*
 * Plain loops over per-network heights for printing. NetworkHeights measures each network,
 * PageBreaks packs consecutive networks greedily into pages, and NetworkTopOf sums the heights
 * before a network. NetworkStrictlyAt finds the network at a ladder y, leaving out each network's
 * first pixel row. NetworkHolding does the same but includes that row and clamps.
 */
#include "ui/render/ladder_pages.h"

#include "ui/render/ladder_layout.h"

namespace render {

std::vector<int32_t> NetworkHeights(const korvex::NetworkList& networks, const ScaleGeometry& g)
{
    std::vector<int32_t> heights;
    heights.reserve(networks.size());
    for (size_t n = 0; n < networks.size(); ++n) heights.push_back(NetworkHeight(networks.at(n), g));
    return heights;
}

std::vector<int32_t> PageBreaks(const std::vector<int32_t>& heights, int32_t first, int32_t end, int pageHeight)
{
    std::vector<int32_t> breaks{first};
    int32_t a = first;
    while (a < end) {
        // The sum is 64-bit, so adding the heights cannot overflow before the comparison.
        int64_t sum = 0;
        const int32_t start = a;
        // For example, with heights 30, 30 and 50 and a pageHeight of 60, networks 0 and 1 fill
        // the first page (sum 60) and network 2 starts the next, giving breaks {0, 2, 3}.
        while (a < end && sum + heights[static_cast<size_t>(a)] <= pageHeight) {
            sum += heights[static_cast<size_t>(a)];
            ++a;
        }
        if (a == start)
            ++a;  // taller than a page: alone on its page
        breaks.push_back(a);
    }
    return breaks;
}

int32_t NetworkTopOf(const std::vector<int32_t>& heights, int32_t n)
{
    int32_t top = 0;
    // An n past the network count sums every height, giving the total.
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(heights.size()); ++i) top += heights[static_cast<size_t>(i)];
    return top;
}

int32_t NetworkStrictlyAt(const std::vector<int32_t>& heights, int y)
{
    const auto count = static_cast<int32_t>(heights.size());
    int64_t top = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t next = top + heights[static_cast<size_t>(i)];
        // A y exactly on a boundary matches no network: with heights 40 and 60, y 40 returns the
        // count 2 and y 41 returns 1.
        if (top < y && y < next)
            return i;
        top = next;
    }
    return count;
}

int32_t NetworkHolding(const std::vector<int32_t>& heights, int y)
{
    const auto count = static_cast<int32_t>(heights.size());
    if (count == 0)
        return -1;
    int64_t top = 0;
    for (int32_t i = 0; i < count; ++i) {
        top += heights[static_cast<size_t>(i)];
        if (y < top)
            return i;
    }
    // A y at or past the total height falls to the last network.
    return count - 1;
}

}  // namespace render
