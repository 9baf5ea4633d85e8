/*
 * Turns a network's monitoring page data into FlowFlags. A single offline marker gives every row
 * and cell word the Offline bit. Two or more words that DecodeHighlight accepts give live rows and
 * cells. Anything else gives stale, all-zero words.
 */
#include "ui/render/ladder_flow.h"

#include "core/link/highlight.h"
#include "core/link/monitor_cache.h"

namespace render {
namespace {

FlowFlags Uniform(DataState state, uint16_t word)
{
    FlowFlags f;
    f.state = state;
    f.rows.fill(word);
    f.cells.fill(word);
    return f;
}

}  // namespace

FlowFlags DecodeFlow(std::span<const uint16_t> pageData, const korvex::Network& network)
{
    if (pageData.size() == 1 && pageData[0] == korvex::kPageOffline)
        return Uniform(DataState::Offline, flow::Offline);
    if (pageData.size() >= 2)
        if (auto h = korvex::DecodeHighlight(pageData, network)) {
            FlowFlags f;
            f.state = DataState::Live;
            f.rows = h->rows;
            f.cells = h->cells;
            return f;
        }
    return Uniform(DataState::Stale, 0);
}

}  // namespace render
