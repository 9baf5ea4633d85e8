/*
 * Builds the texts that name an element, a function block and a ladder location, the usage index
 * of every reference the program names, the lowest unused reference of a kind, and the search
 * results that find and replace steps through. Every scan goes through ScanCells, which visits
 * contacts, coils and function blocks network by network, column by column and top to bottom.
 * Block parameters and data references take separate paths, with parameter keys flagged by
 * kParameterUse. The usage index and the current search live in function-local statics that are
 * shared process-wide. Search must run before seeking or stepping, because it empties the results
 * and leaves no current result.
 */
#include "core/edit/usage.h"

#include <algorithm>
#include <array>

#include "core/common/message_table.h"
#include "core/edit/edit_messages.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"

namespace korvex {
namespace {

// The low byte of functionWord picks the catalogue entry; an unknown code gives an empty name.
std::u16string FunctionName(const Cell& cell)
{
    const FunctionDefinition* def = FindFunction(cell.functionWord & 0xFF);
    return def ? def->name : std::u16string();
}

// --- Scan -------------------------------------------------------------------

std::u16string ElementName(ElementKind kind)
{
    switch (kind) {
    case ElementKind::OpenContact: return Text(msg::OpenContactName);
    case ElementKind::CloseContact: return Text(msg::CloseContactName);
    case ElementKind::UpPulseCoil: return Text(msg::UpPulseCoilName);
    case ElementKind::DownPulseCoil: return Text(msg::DownPulseCoilName);
    case ElementKind::SetCoil: return Text(msg::SetCoilName);
    case ElementKind::ResetCoil: return Text(msg::ResetCoilName);
    case ElementKind::Coil: return Text(msg::CoilName);
    default: return {};
    }
}

// The letter, then the name in double quotes: letter 'F' and name X give F"X".
std::u16string Quoted(char letter, std::u16string_view name)
{
    std::u16string text(1, static_cast<char16_t>(letter));
    text += u'"';
    text += name;
    text += u'"';
    return text;
}

// Collects digits least significant first into ten slots, enough for any uint32_t, then appends
// them in reverse. The do-while makes 0 give "0", and 205 gives 5, 0, 2 appended as 2, 0, 5.
void AppendNumber(std::u16string& text, uint32_t n)
{
    char16_t digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n);
    while (count)
        text += digits[--count];
}

// A contact or coil as a data reference inside the configured ranges.
std::optional<Reference> ReferenceOfCell(const Cell& cell, const ConfigTable& config)
{
    // ReferenceOfBit is given the configured discrete input count along with the cell's bit
    // reference.
    const uint32_t inputs = config[cfg::DiscreteInputs];
    Reference r = ReferenceOfBit(cell.ref, inputs);
    // Number 0 and numbers above the configured limit of their kind are not references, so a kind
    // with limit 0 never yields one.
    if (r.number < 1 || r.number > ReferenceRanges::From(config).Limit(r.kind))
        return std::nullopt;
    return r;
}

// Looked up by the exact reference text; a text without a comment gives an empty string.
std::u16string CommentOf(const ProjectData& project, const std::u16string& referenceText)
{
    auto it = project.referenceComments.find(referenceText);
    return it == project.referenceComments.end() ? std::u16string() : it->second.comment;
}

// Visits every contact, coil and function block in scan order: networks,
// then columns, then rows.
template <typename Visit>
void ScanCells(const ProjectData& project, int32_t first, int32_t end, Visit&& visit)
{
    const size_t count = project.networks.size();
    // A negative first starts at network 0, and a negative end means every network. A larger end
    // is clamped to the count, and first at or past the end visits nothing.
    size_t from = first < 0 ? 0 : static_cast<size_t>(first);
    size_t to = end < 0 ? count : std::min(count, static_cast<size_t>(end));
    for (size_t n = from; n < to; ++n) {
        const Network& network = project.networks.at(n);
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y) {
                const Cell& c = network.cell(x, y);
                if (IsContact(c.kind) || IsCoil(c.kind) || c.kind == ElementKind::FunctionBlock)
                    visit(static_cast<uint32_t>(n), x, y, c);
            }
    }
}

// The four labels of a location text in the current language, fetched once
// per scan rather than once per entry.
struct LocationLabels {
    // Fetched once when the object is built, so a scan that makes many location texts reads the
    // message table only four times.
    std::array<std::u16string, 4> labels{::korvex::Text(msg::LocationNetwork), ::korvex::Text(msg::LocationX),
                                         ::korvex::Text(msg::LocationY), ::korvex::Text(msg::LocationNode)};

    std::u16string Text(LadderLocation l) const
    {
        // Each field is its label, the decimal value with no padding, and then two spaces, the
        // last field included.
        const uint32_t values[4] = {LocationNetwork(l), LocationX(l), LocationY(l), LocationNode(l)};
        std::u16string text;
        text.reserve(40);
        for (size_t i = 0; i < 4; ++i) {
            text += labels[i];
            AppendNumber(text, values[i]);
            text += u"  ";
        }
        return text;
    }
};

// Kind digit and the number padded to four digits, as ReferenceText makes it.
std::u16string DataReferenceText(const Reference& r)
{
    // Indexed by the reference kind; kind 0 and any kind above 4 give '?'.
    static constexpr char16_t digit[] = {u'?', u'0', u'1', u'3', u'4'};
    std::u16string text(1, digit[static_cast<size_t>(r.kind) <= 4 ? static_cast<size_t>(r.kind) : 0]);
    // Pads to four digits: 7 gives "0007" and 42 gives "0042". Numbers from 1000 up are written as
    // they are, and anything above 9999 gets more digits.
    if (r.number < 1000)
        text.append(r.number < 10 ? 3 : r.number < 100 ? 2 : 1, u'0');
    AppendNumber(text, r.number);
    return text;
}

}  // namespace

std::u16string ElementText(const Cell& cell)
{
    std::u16string name = ElementName(cell.kind);
    if (name.empty())
        return {};
    return Quoted(ElementLetter(cell.kind), name);
}

std::u16string FunctionText(const Cell& cell)
{
    if (cell.kind != ElementKind::FunctionBlock)
        return {};
    std::u16string name = FunctionName(cell);
    if (name.empty())
        return {};
    return Quoted('F', name);
}

// Builds the labels anew for each call; BuildUsageIndex and Search keep one LocationLabels for the
// whole scan.
std::u16string LocationText(LadderLocation location) { return LocationLabels().Text(location); }

std::optional<LadderLocation> ParseLocationText(std::u16string_view text)
{
    // Fetches the same labels LocationText writes, in the current language, so only a text made in
    // that language parses.
    const std::array<std::u16string, 4> labels = LocationLabels().labels;
    // Each label is looked for after the one before it, so a later label can
    // never be found inside an earlier number or label.
    std::array<size_t, 4> starts{};
    size_t from = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        size_t at = text.find(labels[i], from);
        if (at == std::u16string_view::npos)
            return std::nullopt;
        starts[i] = at;
        from = at + labels[i].size();
    }
    // Upper bounds of the four fields of a location value.
    const std::array<uint64_t, 4> limits = {0xFFFFF, 15, 15, 15};
    std::array<uint32_t, 4> values{};
    for (size_t i = 0; i < labels.size(); ++i) {
        size_t pos = starts[i] + labels[i].size();
        size_t stop = i + 1 < labels.size() ? starts[i + 1] : text.size();
        // Spaces between a label and its number are skipped.
        while (pos < stop && text[pos] == u' ')
            ++pos;
        uint64_t value = 0;
        size_t digits = 0;
        // Stops reading once the value passes its limit, so the uint64_t cannot overflow. Trailing
        // characters after the digits are ignored. For Y, "15" reads, while "150" reads 1, 15, 150
        // and is rejected.
        while (pos < stop && text[pos] >= u'0' && text[pos] <= u'9' && value <= limits[i]) {
            value = value * 10 + static_cast<uint64_t>(text[pos] - u'0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value > limits[i])
            return std::nullopt;
        values[i] = static_cast<uint32_t>(value);
    }
    return MakeLocation(values[0], values[1], values[2], values[3]);
}

UsageIndex& Usage()
{
    // Made on the first call and shared by every caller for the rest of the process.
    static UsageIndex index;
    return index;
}

void BuildUsageIndex() { BuildUsageIndex(Usage(), Project()); }

std::optional<Reference> NextFreeReference(const ProjectData& project, ReferenceKind kind)
{
    const ReferenceRanges ranges = ReferenceRanges::From(project.configTable);
    const uint32_t limit = ranges.Limit(kind);
    // A kind with no configured numbers has nothing free.
    if (limit == 0)
        return std::nullopt;
    // Indexed by reference number 1 to limit; slot 0 stays unused.
    std::vector<bool> used(static_cast<size_t>(limit) + 1, false);
    auto mark = [&](ReferenceKind k, uint32_t number) {
        if (k == kind && number >= 1 && number <= limit)
            used[number] = true;
    };
    ScanCells(project, -1, -1, [&](uint32_t, int, int, const Cell& c) {
        if (c.kind == ElementKind::FunctionBlock) {
            // A block names coils and inputs a word at a time: all sixteen are its.
            for (uint32_t code : c.params)
                if (auto p = ParameterFromCode(code, ranges); p && PassesConfiguration(*p, ranges)) {
                    const bool bits = p->kind == ReferenceKind::Coil || p->kind == ReferenceKind::DiscreteInput;
                    // A coil or discrete input parameter with value 9 marks 9 to 24. With a limit
                    // of 16, mark ignores 17 to 24.
                    for (uint32_t k = 0; k < (bits ? 16u : 1u); ++k)
                        mark(p->kind, p->value + k);
                }
            return;
        }
        if (auto ref = ReferenceOfCell(c, project.configTable))
            mark(ref->kind, ref->number);
    });
    // The lowest number left unmarked; nullopt when 1 to limit are all taken.
    for (uint32_t n = 1; n <= limit; ++n)
        if (!used[n])
            return Reference{kind, n};
    return std::nullopt;
}

void BuildUsageIndex(UsageIndex& index, const ProjectData& project)
{
    // Cleared first, so entries from an earlier build never mix with this one.
    index.clear();
    const ConfigTable& config = project.configTable;
    const ReferenceRanges ranges = ReferenceRanges::From(config);

    // First the uses as small records in scan order; the entries with their
    // texts are then made once, in key order, straight into the map.
    struct Use {
        UsageKey key;
        LadderLocation location;
        const Cell* cell;
        uint32_t value;  // reference number or parameter value
    };
    std::vector<Use> uses;
    // The length of LadderCode is only a size estimate for the use list.
    uses.reserve(project.ladderCode.size());
    ScanCells(project, -1, -1, [&](uint32_t n, int x, int y, const Cell& c) {
        const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
        if (c.kind == ElementKind::FunctionBlock) {
            for (size_t k = 0; k < c.params.size(); ++k) {
                auto p = ParameterFromCode(c.params[k], ranges);
                // A value that has no text (outside the configuration) is not a use.
                if (!p || !PassesConfiguration(*p, ranges))
                    continue;
                // Bit 31 of the kind makes every parameter use sort after every data use, and the
                // parameter's position in the block, taken & 15, becomes the location's node
                // field.
                uses.push_back({UsageKey{static_cast<uint16_t>(p->value), static_cast<uint32_t>(p->kind) | kParameterUse},
                                MakeLocation(n, ux, uy, static_cast<uint32_t>(k & 15)), &c, p->value});
            }
            return;
        }
        if (auto ref = ReferenceOfCell(c, config))
            uses.push_back({UsageKey{static_cast<uint16_t>(ref->number), static_cast<uint32_t>(ref->kind)},
                            MakeLocation(n, ux, uy), &c, ref->number});
    });
    // Equal keys keep their scan order, so each entry goes in at the end of the
    // map in constant time instead of a search of the tree.
    std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.key < b.key; });

    const LocationLabels labels;
    // The texts of kinds 1 to 7 are made once. A data use looks up its cell's kind here, and slot
    // 0 stays empty.
    std::array<std::u16string, 8> elementTexts;
    for (uint32_t k = 1; k <= 7; ++k) {
        Cell c;
        c.kind = static_cast<ElementKind>(k);
        elementTexts[k] = ElementText(c);
    }
    for (const Use& use : uses) {
        UsageEntry e;
        const auto kind = static_cast<ReferenceKind>(use.key.kind & ~kParameterUse);
        if (use.key.kind & kParameterUse) {
            e.referenceText = ParameterText(kind, use.value, ranges);
            e.elementText = FunctionText(*use.cell);
        } else {
            e.referenceText = DataReferenceText({kind, use.value});
            e.elementText = elementTexts[static_cast<size_t>(use.cell->kind)];
            if (kind == ReferenceKind::Coil) {
                // Coil number 1 is index 0. Its count is coilCounts[i], and its latch is bit i &
                // 15 of word i >> 4, so coil 18 reads word 1, bit 1. When either table is too
                // short, both fields stay -1.
                const size_t i = use.value - 1;
                if (i < project.coilCounts.size() && (i >> 4) < project.latchCoilTable.size()) {
                    e.coilCount = static_cast<int16_t>(project.coilCounts[i]);
                    e.latched = static_cast<int16_t>((project.latchCoilTable[i >> 4] >> (i & 15)) & 1);
                }
            }
        }
        e.locationText = labels.Text(use.location);
        e.comment = CommentOf(project, e.referenceText);
        // The uses are already in key order, so the end is always the right hint.
        index.emplace_hint(index.end(), use.key, std::move(e));
    }
}

// Each element kind maps to its find:: bit; other kinds give 0 and so never pass any filter.
uint32_t FilterBit(ElementKind kind)
{
    switch (kind) {
    case ElementKind::OpenContact: return find::OpenContact;
    case ElementKind::CloseContact: return find::CloseContact;
    case ElementKind::Coil: return find::Coil;
    case ElementKind::SetCoil: return find::SetCoil;
    case ElementKind::ResetCoil: return find::ResetCoil;
    case ElementKind::UpPulseCoil: return find::UpPulseCoil;
    case ElementKind::DownPulseCoil: return find::DownPulseCoil;
    case ElementKind::FunctionBlock: return find::FunctionBlock;
    default: return 0;
    }
}

SearchRequest& CurrentSearch()
{
    // Made on the first call and shared by the find and replace pane.
    static SearchRequest request;
    return request;
}

void Search(SearchRequest& request) { Search(request, Project()); }

void Search(SearchRequest& request, const ProjectData& project)
{
    request.results.clear();
    request.current = 0;
    const ConfigTable& config = project.configTable;
    const ReferenceRanges ranges = ReferenceRanges::From(config);
    const LocationLabels labels;
    // A find text that does not parse as a parameter leaves the results empty.
    auto wanted = ParseParameter(request.findText, ranges);
    if (wanted) {
        ScanCells(project, request.first, request.end, [&](uint32_t n, int x, int y, const Cell& c) {
            // A cell whose kind is not in the filter is skipped, blocks included.
            if (!(request.filter & FilterBit(c.kind)))
                return;
            const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
            if (c.kind == ElementKind::FunctionBlock) {
                for (size_t k = 0; k < c.params.size(); ++k) {
                    auto p = ParameterFromCode(c.params[k], ranges);
                    // The whole parsed parameter must equal the one searched for; no configuration
                    // check is applied here.
                    if (!p || *p != *wanted)
                        continue;
                    SearchResult r;
                    r.location = MakeLocation(n, ux, uy, static_cast<uint32_t>(k & 15));
                    r.entry.referenceText = ParameterText(p->kind, p->value, ranges);
                    r.entry.elementText = FunctionText(c);
                    r.entry.locationText = labels.Text(r.location);
                    r.entry.comment = CommentOf(project, r.entry.referenceText);
                    request.results.push_back(std::move(r));
                }
                return;
            }
            auto ref = ReferenceOfCell(c, config);
            // A contact or coil matches only on both its kind and its number.
            if (!ref || ref->kind != wanted->kind || ref->number != wanted->value)
                return;
            SearchResult r;
            r.location = MakeLocation(n, ux, uy);
            r.entry.referenceText = DataReferenceText(*ref);
            r.entry.elementText = ElementText(c);
            r.entry.locationText = labels.Text(r.location);
            r.entry.comment = CommentOf(project, r.entry.referenceText);
            request.results.push_back(std::move(r));
        });
    }
    // results.size() means no current result; SeekForward, SeekBackward or the caller picks one.
    request.current = request.results.size();
}

// Keeps every bit above the low byte, and puts (row + node) & 15 into bits 4 to 7 with bits 0 to 3
// cleared. Row 3 node 2 gives 0x50, and row 10 node 9 gives 19 & 15 = 3, so 0x30.
uint32_t PositionKey(LadderLocation l)
{
    return (l & ~0xFFu) | (((LocationY(l) + LocationNode(l)) & 15) << 4);
}

// Takes the first result, in results order, whose key is at or after the cursor's key. With none
// it wraps to result 0, and an empty list leaves no current result.
void SeekForward(SearchRequest& request, LadderLocation cursor)
{
    const uint32_t key = PositionKey(cursor);
    const size_t count = request.results.size();
    request.current = count;
    if (!count)
        return;
    for (size_t i = 0; i < count; ++i)
        if (PositionKey(request.results[i].location) >= key) {
            request.current = i;
            return;
        }
    request.current = 0;
}

// Takes the last result, in results order, whose key is at or before the cursor's key. With none
// it wraps to the last result, and an empty list leaves no current result.
void SeekBackward(SearchRequest& request, LadderLocation cursor)
{
    const uint32_t key = PositionKey(cursor);
    const size_t count = request.results.size();
    request.current = count;
    if (!count)
        return;
    for (size_t i = count; i-- > 0;)
        if (PositionKey(request.results[i].location) <= key) {
            request.current = i;
            return;
        }
    request.current = count - 1;
}

namespace {

// Does nothing without a current result. The mark is stored into coilCount, which search results
// use as a status. The walk then wraps around and skips every result whose coilCount is not -1. If
// all the others are marked, it stops back at the start. With 3 results and current 2, a forward
// step tries 0 first.
void Step(SearchRequest& request, int16_t mark, bool forward)
{
    if (!request.HasCurrent())
        return;
    const size_t count = request.results.size();
    if (mark != -1)
        request.results[request.current].entry.coilCount = mark;
    const size_t start = request.current;
    size_t i = start;
    do {
        i = forward ? (i + 1) % count : (i + count - 1) % count;
    } while (i != start && request.results[i].entry.coilCount != -1);
    request.current = i;
}

}  // namespace

void NextResult(SearchRequest& request, int16_t mark) { Step(request, mark, true); }
void PreviousResult(SearchRequest& request, int16_t mark) { Step(request, mark, false); }

}  // namespace korvex
