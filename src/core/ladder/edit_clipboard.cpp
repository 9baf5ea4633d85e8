/*
 * Implements cut, copy and paste of ladder selections on the project returned by Project(), each
 * entry point holding an EditGuard. Copying builds a ClipboardData either from the whole networks
 * of a network-mode selection or from the cell rectangle of one network, and PutLadderClipboard
 * turns it into the byte block. Pasting parses the block and then takes one of two paths. For
 * cells, it passes each one through PastedCell, so only elements that the target column and the
 * configured reference ranges accept reach the target network. For networks, it rebuilds each
 * network from its code and inserts them all in one CommitChange. Cutting copies first, then
 * removes networks through CommitChange or blanks cells through EditNetworkCopy.
 */
#include "core/ladder/edit_clipboard.h"

#include <algorithm>
#include <optional>

#include "core/common/project_data.h"
#include "core/ladder/cell_edit.h"
#include "core/ladder/change_engine.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/ladder_clipboard.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"

namespace korvex {
namespace {

// Throws an ErrorText built with no arguments; used whenever clipboard data cannot be pasted.
[[noreturn]] void Refuse() { throw ErrorText(); }

// The selected networks in network mode, or nothing.
bool SelectedNetworks(const ProjectData& p, size_t& first, size_t& end)
{
    const CellSelection& s = p.selection;
    // Network mode with an end past the program does not count as a network selection, so the
    // caller goes on to its cell-mode handling.
    if (!s.NetworkMode() || static_cast<size_t>(s.end) > p.networks.size())
        return false;
    first = static_cast<size_t>(s.first);
    end = static_cast<size_t>(s.end);
    return true;
}

ClipboardData CopyData(const ProjectData& p)
{
    ClipboardData data;
    size_t first = 0, end = 0;
    if (SelectedNetworks(p, first, end)) {
        for (size_t n = first; n < end; ++n)
            data.networks.push_back(p.networks.at(n));
        return data;
    }
    // Anything that is not a valid network selection is copied as a cell area of network n.
    const size_t n = RequireCellMode(p);
    const CellSelection& s = p.selection;
    const Network& net = p.networks.at(n);
    data.selection.x = s.x;
    data.selection.y = s.y;
    data.selection.x1 = s.x1;
    data.selection.y1 = s.y1;
    data.selection.x2 = s.x2;
    data.selection.y2 = s.y2;
    // The grid always holds all kCells cells so its layout is fixed; only the rectangle x1..x2,
    // y1..y2 (ends exclusive) is filled and the rest stay default cells. E.g. x1=2, x2=4, y1=0,
    // y2=1 copies cells 2 and 3 of row 0 into indices 2 and 3.
    data.grid.assign(kCells, Cell{});
    for (int y = s.y1; y < s.y2; ++y)
        for (int x = s.x1; x < s.x2; ++x)
            data.grid[static_cast<size_t>(y * kColumns + x)] = net.cell(x, y);
    return data;
}

// A function block as this program would have built it: a known code, one
// allowed parameter per node and at most 7 words. The function word and the
// pulse option are made afresh from it.
bool SoundFunctionBlock(const Cell& src, const ReferenceRanges& ranges, Cell& out)
{
    // Only the low byte of the function word names the function, and the parameter count must
    // equal the catalogue's node count for it.
    const FunctionDefinition* def = FindFunction(src.functionWord & 0xFF);
    if (!def || src.params.size() != def->nodes.size())
        return false;
    uint32_t words = 1;
    for (size_t k = 0; k < src.params.size(); ++k) {
        const uint32_t code = src.params[k];
        const uint32_t allowed = def->nodes[k].allowed;
        // A node that allows no parameter kinds must carry exactly the no-value code.
        if (allowed == 0) {
            if (code != kNoValueCode)
                return false;
        } else {
            // A code must decode, fit the configuration, be a kind the node allows and encode back
            // to the very same code, so a non-canonical encoding is refused.
            auto v = ParameterFromCode(code, ranges);
            if (!v || !PassesConfiguration(*v, ranges) || !CheckParameter(allowed, v->kind, v->value) ||
                ParameterToCode(v->kind, v->value, ranges) != code)
                return false;
        }
        // Codes above 16 bits take two words. E.g. three parameters with one above 0xFFFF count
        // 1+2+1+1 = 5 words.
        words += code > 0xFFFF ? 2 : 1;
    }
    if (words > static_cast<uint32_t>(kMaxBlockWords))
        return false;
    out.kind = ElementKind::FunctionBlock;
    // Top three bits set, word count from bit 9 up, function code in the low byte. E.g. 5 words
    // and code 0x12 give 0xE000 | 0x0A00 | 0x12 = 0xEA12.
    out.functionWord = static_cast<uint16_t>(0xE000 | (words << 9) | (src.functionWord & 0xFF));
    // Any pulse slot other than -1 becomes 0; the source's slot number is not carried over.
    out.pulseSlot = src.pulseSlot == -1 ? -1 : 0;
    out.params = src.params;
    return true;
}

// What a clipboard cell becomes in column `column` of the target, or nothing
// when it is not copied there: contacts, lines and blocks go to columns
// 0..9, coils to column 10, empty cells anywhere; wires, block bodies and
// kinds we do not know never.
std::optional<Cell> PastedCell(const Cell& src, int column, const ProjectData& p)
{
    // Bit references are numbered discrete inputs first, then coils: contacts take any ref below
    // inputs+coils, coils only those from inputs on. E.g. 16 inputs and 8 coils: contacts 0..23,
    // coils 16..23.
    const ReferenceRanges ranges = ReferenceRanges::From(p.configTable);
    const uint64_t inputs = ranges.discreteInputs;
    const uint64_t bits = inputs + ranges.coils;
    Cell c;
    // The vertical link is kept for every pasted kind, normalised to 0 or 1.
    c.vlink = src.vlink ? 1 : 0;
    const bool coilColumn = column == kCoilColumn;
    switch (src.kind) {
    // An empty cell pastes in any column and clears what was there.
    case ElementKind::Empty: return c;
    case ElementKind::OpenContact:
    case ElementKind::CloseContact:
        if (coilColumn || src.ref >= bits)
            return std::nullopt;
        c.kind = src.kind;
        c.ref = src.ref;
        return c;
    case ElementKind::HorizontalLine:
        if (coilColumn)
            return std::nullopt;
        c.kind = src.kind;
        return c;
    case ElementKind::UpPulseCoil:
    case ElementKind::DownPulseCoil:
    case ElementKind::SetCoil:
    case ElementKind::ResetCoil:
    case ElementKind::Coil:
        if (!coilColumn || src.ref < inputs || src.ref >= bits)
            return std::nullopt;
        c.kind = src.kind;
        c.ref = src.ref;
        return c;
    case ElementKind::FunctionBlock:
        if (coilColumn || !SoundFunctionBlock(src, ranges, c))
            return std::nullopt;
        return c;
    default: return std::nullopt;
    }
}

void PasteCells(ProjectData& p, const ClipboardData& data)
{
    const CellSelection& src = data.selection;
    // The stored area must be a non-empty rectangle inside the grid before it indexes data.grid;
    // IsCellData already ensured the grid is non-empty, and ReadGrid gives either none or all
    // kCells.
    if (!(0 <= src.x1 && src.x1 < src.x2 && src.x2 <= kColumns && 0 <= src.y1 && src.y1 < src.y2 && src.y2 <= kRows))
        Refuse();
    const size_t n = RequireCellMode(p);
    // The target cursor is where the top-left cell of the copied area lands.
    const int cx = p.selection.x, cy = p.selection.y;
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        for (int sy = src.y1; sy < src.y2; ++sy)
            for (int sx = src.x1; sx < src.x2; ++sx) {
                // Target is the cursor plus the offset inside the area. E.g. area from (3,1),
                // cursor (8,2): source (4,1) goes to (9,2).
                const int tx = cx + sx - src.x1, ty = cy + sy - src.y1;
                // Cells that fall past the right or bottom edge are dropped instead of refusing
                // the whole paste.
                if (tx >= kColumns || ty >= kRows)
                    continue;
                // A cell that PastedCell rejects leaves the target cell as it was.
                if (auto c = PastedCell(data.grid[static_cast<size_t>(sy * kColumns + sx)], tx, p))
                    net.cell(tx, ty) = std::move(*c);
            }
    });
}

void PasteNetworks(ProjectData& p, const ClipboardData& data)
{
    std::vector<NetworkPtr> networks;
    networks.reserve(data.networks.size());
    for (const Network& src : data.networks) {
        // The code is what the PLC runs: take it, and the cells it decodes
        // to, rather than trusting cells that may not match it.
        auto n = std::make_shared<Network>();
        n->code = src.code;
        // The comment is joined and split again rather than copied line by line.
        n->comment = SplitComment(JoinComment(src.comment));
        DecodeNetwork(*n);
        NormaliseNetwork(*n);
        networks.push_back(std::move(n));
    }
    const CellSelection& s = p.selection;
    const size_t count = p.networks.size();
    // With no selection (first < 0) the networks are appended; a first beyond the program is
    // clamped to the end. E.g. 5 networks and first=2 insert before network 2.
    const size_t at = s.first < 0 ? count : std::min(static_cast<size_t>(s.first), count);
    const size_t pasted = networks.size();
    // One change that removes nothing and inserts all pasted networks at `at`.
    CommitChange(p, static_cast<uint32_t>(at), 0, std::move(networks));
    p.selection.Clear();
    // The pasted networks become the new network selection, first..end exclusive.
    p.selection.first = static_cast<int32_t>(at);
    p.selection.end = static_cast<int32_t>(at + pasted);
}

}  // namespace

std::vector<uint8_t> CopySelection()
{
    EditGuard guard;
    return PutLadderClipboard(CopyData(Project()));
}

void CutSelection(std::vector<uint8_t>& block)
{
    EditGuard guard;
    ProjectData& p = Project();
    // The block is made before anything is removed, so it holds the content as it was.
    block = PutLadderClipboard(CopyData(p));
    size_t first = 0, end = 0;
    if (SelectedNetworks(p, first, end)) {
        // Removes end - first networks starting at first and inserts none.
        CommitChange(p, static_cast<uint32_t>(first), static_cast<uint32_t>(end - first), {});
        p.selection.Clear();
        return;
    }
    const size_t n = RequireCellMode(p);
    const CellSelection s = p.selection;
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        for (int y = s.y1; y < s.y2; ++y)
            for (int x = s.x1; x < s.x2; ++x) {
                // Each cell in the rectangle is reset and its vertical link cleared as well.
                net.cell(x, y).Reset();
                net.cell(x, y).vlink = 0;
            }
    });
}

void Paste(std::span<const uint8_t> block)
{
    EditGuard guard;
    ProjectData& p = Project();
    const ClipboardData data = GetLadderClipboard(block);
    // Cell data is tried first; a block that is neither kind, including one that could not be
    // read, is refused.
    if (data.IsCellData())
        PasteCells(p, data);
    else if (data.IsNetworkData())
        PasteNetworks(p, data);
    else
        Refuse();
}

}  // namespace korvex
