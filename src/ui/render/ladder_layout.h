#pragma once
// Where networks and cells lie in ladder coordinates: pixels of the whole
// drawing, starting at the top left of network 0.

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <vector>

#include "core/ladder/model.h"
#include "ui/render/ladder_palette.h"

namespace render {

// Header: the title line and one line per comment line.
int HeaderHeight(const korvex::Network& network, const ScaleGeometry& g);
// u x (comment lines + 3 x usedRows + 1).
int NetworkHeight(const korvex::Network& network, const ScaleGeometry& g);
// Top left of cell (x, y) of a network whose top left is `origin`.
QPoint CellOrigin(const korvex::Network& network, const ScaleGeometry& g, QPoint origin, int x, int y);
// 46 u wide, the sum of the network heights high.
QSize LadderExtent(const korvex::NetworkList& networks, const ScaleGeometry& g);

// The tops of all networks, kept for one generation of the network list and
// one scale: a paint finds its first visible network by a binary search
// instead of walking every network above it. Rebuilt (once, in one pass)
// when the list or the scale changed.
class NetworkTops {
public:
    // Brings the tops up to date with `networks` at `g`.
    void Update(const korvex::NetworkList& networks, const ScaleGeometry& g);
    // Top of network n; n == size() gives the total height.
    int Top(size_t n) const { return tops_.at(n); }
    int Total() const { return tops_.empty() ? 0 : tops_.back(); }
    size_t size() const { return tops_.empty() ? 0 : tops_.size() - 1; }
    // The network holding ladder y (clamped to the first and last network);
    // -1 when there are none.
    int NetworkAt(int y) const;

private:
    std::vector<int> tops_;
    uint64_t generation_ = 0;
    int unit_ = 0;
    bool valid_ = false;
};

// The tops the drawing keeps for the project's network list (UI thread, with DataLock held).
NetworkTops& ProjectTops();

}  // namespace render
