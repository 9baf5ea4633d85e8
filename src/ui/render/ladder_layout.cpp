/*
 * Computes network and cell positions in ladder pixels from a ScaleGeometry's unit u and cell size
 * W by H. NetworkTops caches the running tops, with one more entry than there are networks so the
 * last entry holds the total height. Update rebuilds the cache only when the list's generation or
 * the unit changes, and NetworkAt binary-searches it.
 */
#include "ui/render/ladder_layout.h"

#include <algorithm>

namespace render {

int HeaderHeight(const korvex::Network& network, const ScaleGeometry& g)
{
    return (static_cast<int>(network.comment.size()) + 1) * g.u;
}

int NetworkHeight(const korvex::Network& network, const ScaleGeometry& g)
{
    return g.u * (static_cast<int>(network.comment.size()) + 3 * network.usedRows + 1);
}

QPoint CellOrigin(const korvex::Network& network, const ScaleGeometry& g, QPoint origin, int x, int y)
{
    return QPoint(origin.x() + g.u + x * g.W, origin.y() + HeaderHeight(network, g) + y * g.H);
}

QSize LadderExtent(const korvex::NetworkList& networks, const ScaleGeometry& g)
{
    NetworkTops& tops = ProjectTops();
    tops.Update(networks, g);
    return QSize(46 * g.u, tops.Total());
}

void NetworkTops::Update(const korvex::NetworkList& networks, const ScaleGeometry& g)
{
    // Only u is compared, because NetworkHeight depends on nothing else in the geometry.
    if (valid_ && generation_ == networks.generation() && unit_ == g.u)
        return;
    tops_.resize(networks.size() + 1);
    int top = 0;
    for (size_t n = 0; n < networks.size(); ++n) {
        tops_[n] = top;
        top += NetworkHeight(networks.at(n), g);
    }
    tops_[networks.size()] = top;
    generation_ = networks.generation();
    unit_ = g.u;
    valid_ = true;
}

int NetworkTops::NetworkAt(int y) const
{
    if (size() == 0)
        return -1;
    // The last top not above y.
    auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    // A y above 0 makes upper_bound return begin, and that y is clamped to network 0.
    if (it == tops_.begin())
        return 0;
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(it - tops_.begin()) - 1, size() - 1));
}

NetworkTops& ProjectTops()
{
    static NetworkTops tops;
    return tops;
}

}  // namespace render
