/*
 * The ladder editor's operations on Project(). Each editing operation takes an EditGuard, checks
 * the selection and builds a new copy of one network, which it hands to CommitChange; undo, redo
 * and the online registration all go through that one path. The cell operations use
 * EditNetworkCopy, which strips, edits, normalises and compares the copy, then widens the
 * selection over whole function blocks. The comment, delete and insert network operations call
 * CommitChange directly. The queries and cursor getters only read the project without a guard, and
 * they answer with nullopt or -1 instead of throwing.
 */
#include "core/edit/cell_edit.h"

#include <algorithm>

#include "core/common/message_table.h"
#include "core/common/question.h"
#include "core/common/ui_services.h"
#include "core/edit/change_engine.h"
#include "core/edit/edit_messages.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/ladder_messages.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/project/project_parameters.h"

namespace korvex {
namespace {

// Throws an ErrorText with no text, the plain refusal every check below uses; [[noreturn]] lets a
// check end its branch with it.
[[noreturn]] void Refuse() { throw ErrorText(); }

// Built again from the config table on each call, so the next operation sees any change to that
// table.
ReferenceRanges Ranges(const ProjectData& p) { return ReferenceRanges::From(p.configTable); }

// A Yes/No box whose Yes button reads `yes` and whose No button reads EditCancel; true only when
// Yes is chosen.
bool Ask(const MessageText& question, const MessageText& yes)
{
    return korvex::Ask(Text(question), mb::YesNo | mb::IconQuestion, {Text(yes), Text(msg::EditCancel), {}}) ==
           mb::IdYes;
}

// Sets vlink to 0 after Reset, so a cleared cell also loses its link down into the row below.
void ClearCell(Cell& c)
{
    c.Reset();
    c.vlink = 0;
}

// Words of a block counted from its function word: one per parameter, two
// for a parameter that needs an extension word.
uint32_t BlockWords(const std::vector<uint32_t>& params)
{
    // Starts at 1 for the function word itself: params {0x10, 0x12345} give 1 + 1 + 2 = 4 words.
    uint32_t words = 1;
    for (uint32_t code : params)
        words += code > 0xFFFF ? 2 : 1;
    return words;
}

// Word count from bit 9 up, function code in the low byte: 4 words of code 0x21 give 0xE000 |
// 0x800 | 0x21 = 0xE821. Callers check the count against kMaxBlockWords first.
uint16_t FunctionWord(uint32_t words, uint32_t code)
{
    return static_cast<uint16_t>(0xE000 | (words << 9) | (code & 0xFF));
}

// The text of a contact's or coil's reference, as the dialogs show it.
std::u16string ElementReferenceText(const Cell& c, const ProjectData& p)
{
    // The bit address alone is split into kind and number by way of the discrete input count.
    Reference r = ReferenceOfBit(c.ref, p.configTable[cfg::DiscreteInputs]);
    return ReferenceText(r.kind, r.number);
}

// Whether `given` still names what the element shows: the same text, or a
// text naming the same value ("05" and "00005" are the same coil).
bool StillShows(std::u16string_view given, const std::u16string& shown, const std::optional<Parameter>& value,
                const ReferenceRanges& ranges)
{
    // An exact match passes first. Otherwise `given` must parse and equal `value`, so an
    // unparsable text or a missing value fails.
    if (given == shown)
        return true;
    auto parsed = ParseParameter(given, ranges);
    return parsed && value && *parsed == *value;
}

// Only the low byte of the function word picks the catalogue entry; null for a code with no entry.
const FunctionDefinition* FunctionOf(const Cell& c) { return FindFunction(c.functionWord & 0xFF); }

// Whether any cell of the original network makes row 6 part of the network:
// an element other than a wire in row 6 (block bodies included) or a vertical
// line running down into it.
bool UsesLastRow(const Network& n)
{
    // For each column, a used cell in the last row or a vertical link in the row above it counts.
    for (int x = 0; x < kColumns; ++x) {
        const Cell& c = n.cell(x, kRows - 1);
        if (c.kind != ElementKind::Empty && c.kind != ElementKind::CoilWire)
            return true;
        if (n.cell(x, kRows - 2).vlink)
            return true;
    }
    return false;
}

// Only the column just left of the coil column is checked; a CoilWire there does not count as in
// use.
bool UsesLastColumn(const Network& n)
{
    for (int y = 0; y < kRows; ++y) {
        const Cell& c = n.cell(kCoilColumn - 1, y);
        if (IsContact(c.kind) || IsCoil(c.kind) || c.kind == ElementKind::HorizontalLine ||
            c.kind == ElementKind::FunctionBlock || c.vlink)
            return true;
    }
    return false;
}

}  // namespace

// Also checks `first` against the network count, so callers may use at(n) and ptr(n) without more
// checks.
size_t RequireCellMode(const ProjectData& p)
{
    const CellSelection& s = p.selection;
    if (!s.CellMode() || !s.ValidCells() || static_cast<size_t>(s.first) >= p.networks.size())
        Refuse();
    return static_cast<size_t>(s.first);
}

// The original stays in the list untouched until CommitChange swaps in the copy. The comparison
// comes after normalising, so an edit that normalising undoes counts as no change. The edit
// closure itself may also throw.
void EditNetworkCopy(ProjectData& p, size_t n, const std::function<void(Network& copy, const Network& original)>& edit)
{
    if (n >= p.networks.size())
        Refuse();
    const NetworkPtr original = p.networks.ptr(n);
    auto copy = std::make_shared<Network>(*original);
    StripNetwork(*copy);
    edit(*copy, *original);
    NormaliseNetwork(*copy);
    if (copy->SameAs(*original))
        Refuse();
    // Replaces exactly one network at n; when n is the last one, CommitChange may also append an
    // empty network.
    CommitChange(p, static_cast<uint32_t>(n), 1, {std::move(copy)});
    // Runs after the commit, because the new cells may leave the selection covering only part of a
    // block.
    WidenSelection(p);
}

void PlaceElement(ElementKind kind, std::u16string_view referenceText)
{
    // Throws when the data lock is already held or a command is active.
    EditGuard guard;
    ProjectData& p = Project();
    const size_t n = RequireCellMode(p);
    const bool contact = IsContact(kind);
    if (!contact && !IsCoil(kind))
        Refuse();
    CellSelection& s = p.selection;
    // The cursor and selection move to the coil column before the text is parsed, so the move
    // remains even when the placement is refused.
    if (!contact) {
        s.x = s.x1 = kCoilColumn;
        s.x2 = kCoilColumn + 1;
        s.y1 = s.y;
        s.y2 = s.y + 1;
    }
    const ReferenceRanges ranges = Ranges(p);
    auto ref = ParseParameter(referenceText, ranges);
    // Coils take only coil references; contacts also accept discrete inputs.
    if (!ref || !(ref->kind == ReferenceKind::Coil || (contact && ref->kind == ReferenceKind::DiscreteInput)))
        Refuse();
    const BitAddress bit = BitAddressOf({ref->kind, ref->value}, ranges.discreteInputs);
    const int x = s.x, y = s.y;
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        Cell& c = net.cell(x, y);
        c.Reset();
        c.kind = kind;
        c.ref = bit;
    });
}

void PlaceFunctionBlock(uint32_t code, bool pulse, const std::vector<std::u16string>& parameterTexts)
{
    EditGuard guard;
    ProjectData& p = Project();
    const size_t n = RequireCellMode(p);
    const CellSelection& s = p.selection;
    // No block in the coil column, and the code must fit the low byte of the function word.
    if (s.x == kCoilColumn || code > 0xFF)
        Refuse();
    const FunctionDefinition* def = FindFunction(code);
    if (!def || parameterTexts.size() != def->nodes.size())
        Refuse();
    const ReferenceRanges ranges = Ranges(p);
    std::vector<uint32_t> params;
    params.reserve(def->nodes.size());
    for (size_t k = 0; k < def->nodes.size(); ++k) {
        const uint32_t allowed = def->nodes[k].allowed;
        // A node that allows nothing stores kNoValueCode, and its text is ignored.
        if (allowed == 0) {
            params.push_back(kNoValueCode);
            continue;
        }
        auto value = ParseParameter(parameterTexts[k], ranges);
        if (!value || !CheckParameter(allowed, value->kind, value->value))
            Refuse();
        params.push_back(ParameterToCode(value->kind, value->value, ranges));
    }
    // Counted after every code is known, since a code above 0xFFFF needs an extension word.
    const uint32_t words = BlockWords(params);
    if (words > static_cast<uint32_t>(kMaxBlockWords))
        Refuse();
    const int x = s.x, y = s.y;
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        Cell& c = net.cell(x, y);
        c.Reset();
        c.kind = ElementKind::FunctionBlock;
        c.functionWord = FunctionWord(words, code);
        // 0 asks for a pulse slot and -1 means none; QueryFunction reads any value other than -1
        // as a pulse.
        c.pulseSlot = pulse ? 0 : -1;
        c.params = params;
    });
}

void ToggleHorizontalLine()
{
    EditGuard guard;
    ProjectData& p = Project();
    const size_t n = RequireCellMode(p);
    const int x = p.selection.x, y = p.selection.y;
    if (x == kCoilColumn)
        Refuse();
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        Cell& c = net.cell(x, y);
        c.kind = c.kind == ElementKind::HorizontalLine ? ElementKind::Empty : ElementKind::HorizontalLine;
    });
}

void ToggleVerticalLine()
{
    EditGuard guard;
    ProjectData& p = Project();
    const size_t n = RequireCellMode(p);
    const int x = p.selection.x, y = p.selection.y;
    // No vertical line in the last row, as there is no row below for it to reach.
    if (x == kCoilColumn || y == kRows - 1)
        Refuse();
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        Cell& c = net.cell(x, y);
        c.vlink = c.vlink ? 0 : 1;
    });
}

void DeleteCells()
{
    EditGuard guard;
    ProjectData& p = Project();
    const size_t n = RequireCellMode(p);
    const CellSelection s = p.selection;
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        // A single cell is only Reset, so it keeps the vlink that ClearCell would drop.
        if (s.SingleCell()) {
            net.cell(s.x1, s.y1).Reset();
            return;
        }
        // y2 and x2 are exclusive bounds.
        for (int y = s.y1; y < s.y2; ++y)
            for (int x = s.x1; x < s.x2; ++x)
                ClearCell(net.cell(x, y));
    });
}

namespace {

enum class Lines { Rows, Columns };
enum class Shift { Insert, Delete };

// Moves the rows (or the columns left of the coil column) from `at` on by
// one place: Insert clears `at` and the last one falls off, Delete drops `at`
// and clears the last one.
void ShiftLines(Network& net, Lines lines, int at, Shift shift)
{
    const bool rows = lines == Lines::Rows;
    // Columns stop before the coil column, so coils never move with a column shift.
    const int end = rows ? kRows : kCoilColumn;
    const int across = rows ? kColumns : kRows;
    // Swaps coordinates so that one loop handles both rows and columns.
    auto cell = [&](int line, int i) -> Cell& { return rows ? net.cell(i, line) : net.cell(line, i); };
    for (int i = 0; i < across; ++i) {
        if (shift == Shift::Insert) {
            // Walks from the end down so that each cell copies from one not yet overwritten;
            // Delete walks the other way for the same reason.
            for (int line = end - 1; line > at; --line)
                cell(line, i) = cell(line - 1, i);
            ClearCell(cell(at, i));
        } else {
            for (int line = at; line < end - 1; ++line)
                cell(line, i) = cell(line + 1, i);
            ClearCell(cell(end - 1, i));
        }
    }
}

// Inserts or deletes the row or column at the cursor of a cell-mode
// selection. The coil column is neither; an insertion that would push used
// cells off the end asks first.
void ShiftAtCursor(Lines lines, Shift shift)
{
    EditGuard guard;
    ProjectData& p = Project();
    const size_t n = RequireCellMode(p);
    const bool rows = lines == Lines::Rows;
    const int at = rows ? p.selection.y : p.selection.x;
    if (!rows && at == kCoilColumn)
        Refuse();
    if (shift == Shift::Insert) {
        const Network& net = p.networks.at(n);
        // Asks only on insertion and only when the last row or column is used; a No refuses before
        // anything is copied.
        const bool declined = rows ? UsesLastRow(net) && !Ask(msg::DeleteLastRowQuestion, msg::InsertRowAnyway)
                                : UsesLastColumn(net) && !Ask(msg::DeleteLastColumnQuestion, msg::InsertColumnAnyway);
        if (declined)
            Refuse();
    }
    EditNetworkCopy(p, n, [&](Network& net, const Network&) { ShiftLines(net, lines, at, shift); });
}

}  // namespace

void DeleteRow() { ShiftAtCursor(Lines::Rows, Shift::Delete); }
void InsertRow() { ShiftAtCursor(Lines::Rows, Shift::Insert); }
void DeleteColumn() { ShiftAtCursor(Lines::Columns, Shift::Delete); }
void InsertColumn() { ShiftAtCursor(Lines::Columns, Shift::Insert); }

void ChangeReference(LadderLocation location, std::u16string_view currentText, std::u16string_view newText)
{
    EditGuard guard;
    ProjectData& p = Project();
    // The location is decoded into network, x, y and node; the node is used only for function
    // blocks.
    const size_t n = LocationNetwork(location);
    const int x = static_cast<int>(LocationX(location)), y = static_cast<int>(LocationY(location));
    const size_t node = LocationNode(location);
    if (n >= p.networks.size() || x >= kColumns || y >= kRows)
        Refuse();
    const Cell& cell = p.networks.at(n).cell(x, y);
    const ReferenceRanges ranges = Ranges(p);
    auto wanted = ParseParameter(newText, ranges);
    if (!wanted)
        Refuse();

    if (IsContact(cell.kind) || IsCoil(cell.kind)) {
        const Reference r = ReferenceOfBit(cell.ref, ranges.discreteInputs);
        // Refuses when the dialog's text no longer names what the cell holds.
        if (!StillShows(currentText, ElementReferenceText(cell, p), Parameter{r.kind, r.number}, ranges))
            Refuse();
        const bool input = wanted->kind == ReferenceKind::DiscreteInput;
        if (!(wanted->kind == ReferenceKind::Coil || (input && IsContact(cell.kind))))
            Refuse();
        const BitAddress bit = BitAddressOf({wanted->kind, wanted->value}, ranges.discreteInputs);
        EditNetworkCopy(p, n, [&](Network& net, const Network&) { net.cell(x, y).ref = bit; });
        return;
    }

    if (cell.kind != ElementKind::FunctionBlock)
        Refuse();
    const FunctionDefinition* def = FunctionOf(cell);
    // Unlike the other checks, an unknown code throws with its message text.
    if (!def)
        throw ErrorText(Text(msg::UndefinedCode));
    if (node >= cell.params.size() || node >= def->nodes.size() || def->nodes[node].allowed == 0)
        Refuse();
    // When the stored code does not decode, the shown text is empty and only an empty currentText
    // passes StillShows.
    auto shown = ParameterFromCode(cell.params[node], ranges);
    const std::u16string shownText = shown ? ParameterText(shown->kind, shown->value, ranges) : std::u16string();
    if (!StillShows(currentText, shownText, shown, ranges))
        Refuse();
    if (!CheckParameter(def->nodes[node].allowed, wanted->kind, wanted->value))
        Refuse();
    std::vector<uint32_t> params = cell.params;
    params[node] = ParameterToCode(wanted->kind, wanted->value, ranges);
    // A new value can add or drop an extension word, so the function word is rebuilt from the new
    // count, keeping its low byte.
    const uint32_t words = BlockWords(params);
    if (words > static_cast<uint32_t>(kMaxBlockWords))
        Refuse();
    EditNetworkCopy(p, n, [&](Network& net, const Network&) {
        Cell& c = net.cell(x, y);
        c.params = params;
        c.functionWord = FunctionWord(words, c.functionWord & 0xFF);
    });
}

void EditNetworkComment(std::u16string_view text)
{
    EditGuard guard;
    ProjectData& p = Project();
    const CellSelection& s = p.selection;
    // end is exclusive, so first + 1 means exactly one network is selected.
    if (!s.NetworkMode() || s.end != s.first + 1 || static_cast<size_t>(s.first) >= p.networks.size())
        Refuse();
    const size_t n = static_cast<size_t>(s.first);
    // Only the comment changes: the cells are as they were, so no translation is needed.
    auto copy = std::make_shared<Network>(p.networks.at(n));
    copy->comment = SplitComment(text);
    if (copy->SameAs(p.networks.at(n)))
        Refuse();
    CommitChange(p, static_cast<uint32_t>(n), 1, {std::move(copy)});
}

void DeleteNetwork()
{
    EditGuard guard;
    ProjectData& p = Project();
    const CellSelection& s = p.selection;
    const size_t count = p.networks.size();
    // Cell mode deletes the cursor's network; network mode deletes the range from first up to end.
    size_t first = 0, end = 0;
    if (s.CellMode()) {
        first = static_cast<size_t>(s.first);
        end = first + 1;
    } else if (s.NetworkMode()) {
        first = static_cast<size_t>(s.first);
        end = static_cast<size_t>(s.end);
    } else {
        Refuse();
    }
    // In cell mode this also covers first past the last network, since end is first + 1.
    if (end > count)
        Refuse();
    // With nothing inserted, CommitChange appends an empty network when the deletion reaches the
    // end and leaves no empty network before it.
    CommitChange(p, static_cast<uint32_t>(first), static_cast<uint32_t>(end - first), {});
}

void InsertNetwork()
{
    EditGuard guard;
    ProjectData& p = Project();
    const CellSelection& s = p.selection;
    // A negative first means there is no selection; a position past the end is clamped so that the
    // network is appended.
    if (s.first < 0)
        Refuse();
    const size_t at = std::min(static_cast<size_t>(s.first), p.networks.size());
    CommitChange(p, static_cast<uint32_t>(at), 0, {EmptyNetwork()});
}

bool Undo()
{
    EditGuard guard;
    ProjectData& p = Project();
    // Returns false without touching the selection.
    if (!UndoChange(p))
        return false;
    WidenSelection(p);
    return true;
}

bool Redo()
{
    EditGuard guard;
    ProjectData& p = Project();
    if (!RedoChange(p))
        return false;
    WidenSelection(p);
    return true;
}

bool CanUndo() { return Project().history.CanUndo(); }
bool CanRedo() { return Project().history.CanRedo(); }

void WidenSelection(ProjectData& p)
{
    CellSelection& s = p.selection;
    if (!s.CellMode() || !s.ValidCells() || static_cast<size_t>(s.first) >= p.networks.size())
        return;
    const Network& net = p.networks.at(static_cast<size_t>(s.first));
    // Repeats until nothing grows, because extending the rows can bring cells of other blocks into
    // the range.
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = s.y1; y < s.y2; ++y)
            for (int x = s.x1; x < s.x2; ++x) {
                const Cell& c = net.cell(x, y);
                if (!IsFunctionCell(c.kind))
                    continue;
                // A function cell's kind minus 32 is its distance below the top cell: a body cell
                // of kind value 34 at y = 5 gives top = 3.
                const int top = y - static_cast<int>(static_cast<uint32_t>(c.kind) - 32);
                if (top < 0 || net.cell(x, top).kind != ElementKind::FunctionBlock)
                    continue;
                const FunctionDefinition* def = FunctionOf(net.cell(x, top));
                if (!def)
                    throw ErrorText(Text(msg::UndefinedCode));
                // bottom is exclusive, uses a height of at least 1 and is clamped to kRows.
                const int bottom = std::min(top + std::max(def->height, 1), kRows);
                if (top < s.y1) {
                    s.y1 = top;
                    changed = true;
                }
                if (bottom > s.y2) {
                    s.y2 = bottom;
                    changed = true;
                }
            }
    }
}

// Reads without an EditGuard and returns nullopt instead of refusing.
std::optional<ElementQuery> QueryElement(LadderLocation location)
{
    const ProjectData& p = Project();
    const size_t n = LocationNetwork(location);
    const int x = static_cast<int>(LocationX(location)), y = static_cast<int>(LocationY(location));
    if (n >= p.networks.size() || x >= kColumns || y >= kRows)
        return std::nullopt;
    const Cell& c = p.networks.at(n).cell(x, y);
    if (!IsContact(c.kind) && !IsCoil(c.kind))
        return std::nullopt;
    return ElementQuery{c.kind, ElementReferenceText(c, p)};
}

std::optional<FunctionQuery> QueryFunction(LadderLocation location)
{
    const ProjectData& p = Project();
    const size_t n = LocationNetwork(location);
    const int x = static_cast<int>(LocationX(location)), y = static_cast<int>(LocationY(location));
    if (n >= p.networks.size() || x >= kColumns || y >= kRows)
        return std::nullopt;
    const Cell& c = p.networks.at(n).cell(x, y);
    if (c.kind != ElementKind::FunctionBlock)
        return std::nullopt;
    FunctionQuery q;
    q.code = c.functionWord & 0xFF;
    q.pulse = c.pulseSlot != -1;
    const FunctionDefinition* def = FunctionOf(c);
    const ReferenceRanges ranges = Ranges(p);
    // Without a catalogue entry, each stored parameter gets an empty text.
    const size_t nodes = def ? def->nodes.size() : c.params.size();
    for (size_t k = 0; k < nodes; ++k) {
        std::u16string text;
        // Text only for nodes that take a value and whose stored code decodes; all others stay
        // empty.
        if (def && def->nodes[k].allowed != 0 && k < c.params.size())
            if (auto v = ParameterFromCode(c.params[k], ranges))
                text = ParameterText(v->kind, v->value, ranges);
        q.parameterTexts.push_back(std::move(text));
    }
    return q;
}

namespace {
// The same test as RequireCellMode, returned as a bool instead of a refusal.
bool HasCursor(const ProjectData& p)
{
    const CellSelection& s = p.selection;
    return s.CellMode() && s.ValidCells() && static_cast<size_t>(s.first) < p.networks.size();
}
}  // namespace

// Each getter checks again, so each one answers -1 on its own when there is no cursor.
int32_t CursorNetwork() { return HasCursor(Project()) ? Project().selection.first : -1; }
int32_t CursorX() { return HasCursor(Project()) ? Project().selection.x : -1; }
int32_t CursorY() { return HasCursor(Project()) ? Project().selection.y : -1; }

int32_t CursorCodeLength()
{
    const ProjectData& p = Project();
    if (!HasCursor(p))
        return -1;
    // Counts the code words of the cursor's network.
    return static_cast<int32_t>(p.networks.at(static_cast<size_t>(p.selection.first)).code.size());
}

std::optional<LadderLocation> CursorLocation()
{
    const ProjectData& p = Project();
    if (!HasCursor(p))
        return std::nullopt;
    const CellSelection& s = p.selection;
    // No node is given, so the location is built with node 0.
    return MakeLocation(static_cast<uint32_t>(s.first), static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y));
}

}  // namespace korvex
