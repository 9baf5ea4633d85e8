#pragma once
// How the printed ladder is cut into pages: whole networks per page, at most
// as many pixels of them (measured at the Smallest scale) as the paper's
// page holds, and which network a click in the view lies in. Plain
// arithmetic over network heights, shared by printing, the PDF export and
// the tests.

#include <cstdint>
#include <vector>

#include "core/ladder/model.h"
#include "ui/render/ladder_palette.h"

namespace render {

// Width, in view pixels, of a printed page's body: the ladder's 46 columns
// at the Smallest scale, so the ladder fills the paper's printable width.
inline constexpr int kPaperImageWidth = 828;

// The height of every network at `g`, in program order.
std::vector<int32_t> NetworkHeights(const korvex::NetworkList& networks, const ScaleGeometry& g);

// Page boundaries over networks first .. end - 1: first, then after each
// page the index of the network that starts the next one, last `end`. A page
// takes networks while their sum stays at or below `pageHeight`; the network
// that would pass it starts the next page. A single network taller than a
// page gets a page of its own (the greedy rule could never place it).
std::vector<int32_t> PageBreaks(const std::vector<int32_t>& heights, int32_t first, int32_t end, int pageHeight);

// Top of network n: the sum of the heights before it.
int32_t NetworkTopOf(const std::vector<int32_t>& heights, int32_t n);

// The network i with top(i) < y < top(i + 1), strictly on both sides; the
// network count when there is none (y on a network's first pixel row, above
// the ladder or below the last network).
int32_t NetworkStrictlyAt(const std::vector<int32_t>& heights, int y);

// The network whose rows hold y (its first row included), clamped to the
// first and last network; -1 when there are none.
int32_t NetworkHolding(const std::vector<int32_t>& heights, int y);

}  // namespace render
