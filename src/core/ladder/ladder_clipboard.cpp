/*
 * Converts ClipboardData to and from the clipboard block. PutLadderClipboard writes the six
 * selection values, the grid and the networks to a LadderStream and prefixes the stream's length
 * as four little-endian bytes. GetLadderClipboard reads the same order back and keeps each part
 * only as far as it was read completely.
 */
#include "core/ladder/ladder_clipboard.h"

#include "core/ladder/ladder_stream.h"

namespace korvex {
namespace {

// The least a network can take in the stream: 77 cells of 17 bytes with
// their count, the code and comment counts, usedRows and columns. Bounding
// the count by it keeps memory in proportion to the bytes actually given.
constexpr size_t kMinNetworkBytes = 4 + 17 * kCells + 4 + 4 + 4 + 4;

}  // namespace

std::vector<uint8_t> PutLadderClipboard(const ClipboardData& data)
{
    LadderStream s;
    const CellSelection& sel = data.selection;
    // Order x, y, x1, y1, x2, y2, matching the reader below.
    for (int32_t v : {sel.x, sel.y, sel.x1, sel.y1, sel.x2, sel.y2})
        s.WriteI32(v);
    WriteGrid(s, data.grid);
    s.WriteU32(static_cast<uint32_t>(data.networks.size()));
    for (const Network& n : data.networks)
        WriteNetwork(s, n);

    std::vector<uint8_t> block;
    const uint32_t length = static_cast<uint32_t>(s.bytes().size());
    block.reserve(4 + length);
    // Little-endian: e.g. length 300 (0x12C) gives bytes 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back(static_cast<uint8_t>(length >> shift));
    block.insert(block.end(), s.bytes().begin(), s.bytes().end());
    return block;
}

ClipboardData GetLadderClipboard(std::span<const uint8_t> block)
{
    ClipboardData data;
    if (block.size() < 4)
        return data;
    const uint32_t length = static_cast<uint32_t>(block[0]) | (static_cast<uint32_t>(block[1]) << 8) |
                            (static_cast<uint32_t>(block[2]) << 16) | (static_cast<uint32_t>(block[3]) << 24);
    // Written against block.size() - 4 so the comparison cannot overflow; bytes after the stated
    // length are ignored.
    if (length > block.size() - 4)
        return data;
    LadderStream s(block.subspan(4, length));

    CellSelection sel;
    // The six values are taken only if all were read; otherwise sel keeps its defaults.
    int32_t v[6] = {-1, -1, -1, -1, -1, -1};
    for (int32_t& value : v)
        s.Read(value);
    if (!s.failed()) {
        sel.x = v[0];
        sel.y = v[1];
        sel.x1 = v[2];
        sel.y1 = v[3];
        sel.x2 = v[4];
        sel.y2 = v[5];
    }
    data.selection = sel;
    data.grid = ReadGrid(s);

    uint32_t count = 0;
    // A failure in the selection or grid has already failed the stream, so this returns with no
    // networks.
    if (!s.ReadCount(kMinNetworkBytes, count))
        return data;
    std::vector<Network> networks;
    for (uint32_t i = 0; i < count && !s.failed(); ++i) {
        networks.emplace_back();
        ReadNetwork(s, networks.back());
    }
    // All or nothing: a failure in any network discards every network read.
    if (!s.failed())
        data.networks = std::move(networks);
    return data;
}

}  // namespace korvex
