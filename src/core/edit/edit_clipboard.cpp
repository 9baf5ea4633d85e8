#include "core/edit/edit_clipboard.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "core/common/text_conv.h"
#include "core/edit/cell_edit.h"
#include "core/edit/change_engine.h"
#include "core/edit/edit_messages.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/ladder_clipboard.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "core/project/ui_notify.h"

namespace korvex {
namespace {

[[noreturn]] void Refuse() { throw ErrorText(); }

// The selected networks in network mode, or nothing.
bool SelectedNetworks(const ProjectData& p, size_t& first, size_t& end)
{
    const CellSelection& s = p.selection;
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
    const size_t n = RequireCellMode(p);
    const CellSelection& s = p.selection;
    const Network& net = p.networks.at(n);
    data.selection.x = s.x;
    data.selection.y = s.y;
    data.selection.x1 = s.x1;
    data.selection.y1 = s.y1;
    data.selection.x2 = s.x2;
    data.selection.y2 = s.y2;
    data.grid.assign(kCells, Cell{});
    for (int y = s.y1; y < s.y2; ++y)
        for (int x = s.x1; x < s.x2; ++x)
            data.grid[static_cast<size_t>(y * kColumns + x)] = net.cell(x, y);
    return data;
}

// Why a clipboard cell is not pasted; nullptr reason with a text: the
// translation's own failure text.
struct Drop {
    const MessageText* reason = nullptr;
    std::u16string text;
};

// A function block as the catalogue defines it: a known code, one value per
// node of a kind the node accepts and at most 7 words. The function word and
// the pulse option are made afresh from it. References are taken as they are,
// even beyond this project's configured counts: the clipboard may come from a
// project configured otherwise.
std::optional<Drop> SoundFunctionBlock(const Cell& src, const ReferenceRanges& ranges, Cell& out)
{
    const FunctionDefinition* def = FindFunction(src.functionWord & 0xFF);
    if (!def)
        return Drop{&msg::PasteUnknownFunction, {}};
    if (src.params.size() != def->nodes.size())
        return Drop{&msg::PasteBadParameters, {}};
    uint32_t words = 1;
    for (size_t k = 0; k < src.params.size(); ++k) {
        const uint32_t code = src.params[k];
        const uint32_t allowed = def->nodes[k].allowed;
        if (allowed == 0) {
            if (code != kNoValueCode)
                return Drop{&msg::PasteBadParameters, {}};
        } else {
            auto v = ParameterFromCode(code, ranges);
            if (!v || !CheckParameter(allowed, v->kind, v->value))
                return Drop{&msg::PasteBadParameters, {}};
        }
        words += code > 0xFFFF ? 2 : 1;
    }
    if (words > static_cast<uint32_t>(kMaxBlockWords))
        return Drop{&msg::PasteBadParameters, {}};
    out.kind = ElementKind::FunctionBlock;
    out.functionWord = static_cast<uint16_t>(0xE000 | (words << 9) | (src.functionWord & 0xFF));
    out.pulseSlot = src.pulseSlot == -1 ? -1 : 0;
    out.params = src.params;
    return std::nullopt;
}

// The cell translates on its own at (column, row); the failure text otherwise.
std::optional<Drop> Translates(const Cell& c, int column, int row)
{
    Network scratch;
    scratch.cell(column, row) = c;
    try {
        EncodeNetwork(scratch);
    } catch (const ErrorText& e) {
        return Drop{nullptr, e.text()};
    }
    return std::nullopt;
}

// What a clipboard cell becomes at (column, row) of the target, or why it is
// not pasted there: contacts, lines and blocks go to columns 0..9, coils to
// column 10, empty cells anywhere. Coil wires and block bodies are drawn
// parts of a coil or block and are made again from it, so they are skipped
// without a word.
std::variant<Cell, Drop, std::monostate> PastedCell(const Cell& src, int column, int row, const ProjectData& p)
{
    const ReferenceRanges ranges = ReferenceRanges::From(p.configTable);
    Cell c;
    c.vlink = src.vlink ? 1 : 0;
    const bool coilColumn = column == kCoilColumn;
    switch (src.kind) {
    case ElementKind::Empty: return c;
    case ElementKind::CoilWire:
    case ElementKind::FunctionBody1:
    case ElementKind::FunctionBody2: return std::monostate{};
    case ElementKind::OpenContact:
    case ElementKind::CloseContact:
    case ElementKind::HorizontalLine:
        if (coilColumn)
            return Drop{&msg::PasteOnlyCoilsInColumn10, {}};
        c.kind = src.kind;
        c.ref = src.kind == ElementKind::HorizontalLine ? 0 : src.ref;
        break;
    case ElementKind::UpPulseCoil:
    case ElementKind::DownPulseCoil:
    case ElementKind::SetCoil:
    case ElementKind::ResetCoil:
    case ElementKind::Coil: {
        if (!coilColumn)
            return Drop{&msg::PasteCoilsOnlyInColumn10, {}};
        // Registration counts the coil: it must be a coil of the coil count table.
        const int64_t index = static_cast<int64_t>(src.ref) - static_cast<int64_t>(ranges.discreteInputs);
        if (index < 0 || index >= static_cast<int64_t>(kCoilCounters))
            return Drop{&msg::PasteNoSuchCoil, {}};
        c.kind = src.kind;
        c.ref = src.ref;
        break;
    }
    case ElementKind::FunctionBlock:
        if (coilColumn)
            return Drop{&msg::PasteOnlyCoilsInColumn10, {}};
        if (auto d = SoundFunctionBlock(src, ranges, c))
            return *d;
        break;
    default: return Drop{&msg::PasteUnknownElement, {}};
    }
    if (auto d = Translates(c, column, row))
        return *d;
    return c;
}

void ReportDrop(uint32_t network, int column, int row, const Drop& d)
{
    // The labels of a location text; a cell has no node, and a cell pushed
    // off the grid has a column no location can hold.
    auto number = [](long v) { return FromUtf8(std::to_string(v)); };
    std::u16string line = Text(msg::PasteCellNotPasted) + Text(msg::LocationNetwork) + number(network) + u"  " +
                          Text(msg::LocationX) + number(column) + u"  " + Text(msg::LocationY) + number(row);
    line += u" - " + (d.reason ? Text(*d.reason) : d.text);
    UiNotify(NotifyCode::OutputLine, line);
}

void PasteCells(ProjectData& p, const ClipboardData& data)
{
    const CellSelection& src = data.selection;
    if (!(0 <= src.x1 && src.x1 < src.x2 && src.x2 <= kColumns && 0 <= src.y1 && src.y1 < src.y2 && src.y2 <= kRows))
        Refuse();
    const size_t n = RequireCellMode(p);
    const int cx = p.selection.x, cy = p.selection.y;
    // Every cell that is not pasted is reported, once the paste has been made.
    struct Dropped {
        int x, y;
        Drop why;
    };
    std::vector<Dropped> dropped;
    auto report = [&] {
        for (const auto& d : dropped)
            ReportDrop(static_cast<uint32_t>(n), d.x, d.y, d.why);
    };
    try {
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        dropped.clear();
        for (int sy = src.y1; sy < src.y2; ++sy)
            for (int sx = src.x1; sx < src.x2; ++sx) {
                const Cell& from = data.grid[static_cast<size_t>(sy * kColumns + sx)];
                const int tx = cx + sx - src.x1, ty = cy + sy - src.y1;
                if (tx >= kColumns || ty >= kRows) {
                    if (from.kind != ElementKind::Empty && from.kind != ElementKind::CoilWire &&
                        from.kind != ElementKind::FunctionBody1 && from.kind != ElementKind::FunctionBody2)
                        dropped.push_back({tx, ty, Drop{&msg::PasteOutsideNetwork, {}}});
                    continue;
                }
                auto outcome = PastedCell(from, tx, ty, p);
                if (auto* c = std::get_if<Cell>(&outcome))
                    net.cell(tx, ty) = std::move(*c);
                else if (auto* d = std::get_if<Drop>(&outcome))
                    dropped.push_back({tx, ty, std::move(*d)});
            }
    });
    } catch (const ErrorText&) {
        report();  // also when nothing was left to paste
        throw;
    }
    report();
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
        n->comment = SplitComment(JoinComment(src.comment));
        DecodeNetwork(*n);
        NormaliseNetwork(*n);
        networks.push_back(std::move(n));
    }
    const CellSelection& s = p.selection;
    const size_t count = p.networks.size();
    const size_t at = s.first < 0 ? count : std::min(static_cast<size_t>(s.first), count);
    const size_t pasted = networks.size();
    CommitChange(p, static_cast<uint32_t>(at), 0, std::move(networks));
    p.selection.Clear();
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
    block = PutLadderClipboard(CopyData(p));
    size_t first = 0, end = 0;
    if (SelectedNetworks(p, first, end)) {
        CommitChange(p, static_cast<uint32_t>(first), static_cast<uint32_t>(end - first), {});
        p.selection.Clear();
        return;
    }
    const size_t n = RequireCellMode(p);
    const CellSelection s = p.selection;
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        for (int y = s.y1; y < s.y2; ++y)
            for (int x = s.x1; x < s.x2; ++x) {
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
    if (data.IsCellData())
        PasteCells(p, data);
    else if (data.IsNetworkData())
        PasteNetworks(p, data);
    else
        Refuse();
}

}  // namespace korvex
