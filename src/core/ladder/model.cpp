/*
 * Supplies the ladder model's helpers: classifying and lettering element kinds, clearing and
 * testing cells, working out which cells conduct and how many rows a network shows, splitting and
 * joining comments on CR LF, and converting data references between text, number and bit address.
 * Bit addresses put the discrete inputs first (0 to discreteInputs-1) and the coils after them, so
 * BitAddressOf, ReferenceOfBit and BitAddressText must all be given the same discreteInputs count.
 * NetworkList takes a fresh generation from one process-wide atomic counter on every change.
 * Copies share their source's generation; a moved-from list is emptied and given a new one.
 */
#include "core/ladder/model.h"

#include <atomic>
#include <stdexcept>

namespace korvex {

bool IsContact(ElementKind k) { return k == ElementKind::OpenContact || k == ElementKind::CloseContact; }

// CoilWire is not counted as a coil; it only marks the cells that lead to a coil.
bool IsCoil(ElementKind k)
{
    switch (k) {
    case ElementKind::UpPulseCoil:
    case ElementKind::DownPulseCoil:
    case ElementKind::SetCoil:
    case ElementKind::ResetCoil:
    case ElementKind::Coil: return true;
    default: return false;
    }
}

bool IsFunctionCell(ElementKind k)
{
    return k == ElementKind::FunctionBlock || k == ElementKind::FunctionBody1 || k == ElementKind::FunctionBody2;
}

char ElementLetter(ElementKind k)
{
    switch (k) {
    case ElementKind::OpenContact: return 'A';
    case ElementKind::CloseContact: return 'B';
    case ElementKind::UpPulseCoil: return 'U';
    case ElementKind::DownPulseCoil: return 'D';
    case ElementKind::SetCoil: return 'S';
    case ElementKind::ResetCoil: return 'R';
    case ElementKind::Coil: return 'O';
    case ElementKind::HorizontalLine: return 'H';
    case ElementKind::FunctionBlock: return 'F';
    default: return 0;
    }
}

// The inverse of ElementLetter, so each of the nine lettered kinds round-trips. Any other
// character, lower case included, gives nullopt.
std::optional<ElementKind> ElementFromLetter(char letter)
{
    switch (letter) {
    case 'A': return ElementKind::OpenContact;
    case 'B': return ElementKind::CloseContact;
    case 'U': return ElementKind::UpPulseCoil;
    case 'D': return ElementKind::DownPulseCoil;
    case 'S': return ElementKind::SetCoil;
    case 'R': return ElementKind::ResetCoil;
    case 'O': return ElementKind::Coil;
    case 'H': return ElementKind::HorizontalLine;
    case 'F': return ElementKind::FunctionBlock;
    default: return std::nullopt;
    }
}

// pulseSlot -1 means the cell has no pulse slot. vlink is left alone, so a caller that needs a
// fully blank cell must also clear vlink, as ClearCells does.
void Cell::Reset()
{
    kind = ElementKind::Empty;
    functionWord = 0;
    pulseSlot = -1;
    ref = 0;
    params.clear();
}

bool Cell::IsDefault() const
{
    // Checks exactly the values that Reset writes, so IsDefault is true straight after Reset
    // whatever vlink holds.
    return kind == ElementKind::Empty && functionWord == 0 && pulseSlot == -1 && ref == 0 && params.empty();
}

bool Network::ConductsRight(int x, int y) const
{
    // cell() does no bounds check: x must be 0..10 and y 0..6.
    const Cell& c = cell(x, y);
    if (IsContact(c.kind) || c.kind == ElementKind::HorizontalLine || IsFunctionCell(c.kind) || c.vlink)
        return true;
    // A vlink at (x, y-1) joins that cell to the one below it, so the lower cell conducts too. The
    // y > 0 test keeps row 0 from reading above the grid.
    return y > 0 && cell(x, y - 1).vlink;
}

void Network::UpdateUsedRows()
{
    int last = -1;
    for (int i = 0; i < kCells; ++i) {
        const Cell& c = cells[static_cast<size_t>(i)];
        // A vlink also makes the cell differ from a default one.
        if (!c.IsDefault() || c.vlink)
            last = i / kColumns;
    }
    // Leaves one spare row below the last used row. Example: the last non-default cell is in row
    // 2, giving usedRows 4; a cell in row 5 or 6 gives 7 (the cap); an all-default grid gives 1.
    usedRows = last < 0 ? 1 : std::min(last + 2, kRows);
}

bool Network::IsEmptyNetwork() const
{
    // Only a code of exactly these two words counts; a network with blank cells whose code was
    // never built is not empty.
    return comment.empty() && code.size() == 2 && code[0] == 0xF000 && code[1] == 0xA000;
}

std::u16string JoinComment(const std::vector<std::u16string>& lines)
{
    // No separator is added after the last line. Both an empty vector and a single empty line give
    // an empty string.
    std::u16string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += u"\r\n";
        text += lines[i];
    }
    return text;
}

std::vector<std::u16string> SplitComment(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    // Empty text yields no lines rather than one empty line, so an empty comment comes back as an
    // empty vector.
    if (text.empty())
        return lines;
    size_t pos = 0;
    for (;;) {
        // Only the CR LF pair splits lines; a lone CR or LF stays inside its line. A trailing CR
        // LF gives a final empty line, e.g. "a\r\n" gives {"a", ""}.
        size_t end = text.find(u"\r\n", pos);
        if (end == std::u16string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

ReferenceRanges ReferenceRanges::From(const ConfigTable& table)
{
    ReferenceRanges r;
    r.coils = table[cfg::Coils];
    r.discreteInputs = table[cfg::DiscreteInputs];
    r.inputRegisters = table[cfg::InputRegisters];
    r.holdingRegisters = table[cfg::HoldingRegisters];
    return r;
}

uint32_t ReferenceRanges::Limit(ReferenceKind kind) const
{
    // Non-data kinds give 0, so a check of the form n <= Limit rejects them whatever n is.
    switch (kind) {
    case ReferenceKind::Coil: return coils;
    case ReferenceKind::DiscreteInput: return discreteInputs;
    case ReferenceKind::InputRegister: return inputRegisters;
    case ReferenceKind::HoldingRegister: return holdingRegisters;
    default: return 0;
    }
}

namespace {
char16_t KindDigit(ReferenceKind kind)
{
    switch (kind) {
    case ReferenceKind::Coil: return u'0';
    case ReferenceKind::DiscreteInput: return u'1';
    case ReferenceKind::InputRegister: return u'3';
    case ReferenceKind::HoldingRegister: return u'4';
    default: return u'?';
    }
}
}  // namespace

std::u16string ReferenceText(ReferenceKind kind, uint32_t number)
{
    std::u16string digits;
    // Digits are prepended, most significant first. Example: coil 5 gives "0" + "0005" = "00005".
    // A number 0 skips the loop and pads to "0000". Numbers above 9999 are kept whole, not cut.
    for (uint32_t n = number; n > 0; n /= 10)
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    while (digits.size() < 4)
        digits.insert(digits.begin(), u'0');
    return std::u16string(1, KindDigit(kind)) + digits;
}

std::optional<Reference> ParseDataReference(std::u16string_view text, const ReferenceRanges& ranges)
{
    // At most nine digits after the kind digit keeps n below 10^9, so the 64-bit sum cannot
    // overflow before the range check.
    if (text.size() < 2 || text.size() > 10)
        return std::nullopt;
    Reference ref;
    switch (text[0]) {
    case u'0': ref.kind = ReferenceKind::Coil; break;
    case u'1': ref.kind = ReferenceKind::DiscreteInput; break;
    case u'3': ref.kind = ReferenceKind::InputRegister; break;
    case u'4': ref.kind = ReferenceKind::HoldingRegister; break;
    default: return std::nullopt;
    }
    uint64_t n = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(text[i] - u'0');
    }
    // Numbers start at 1. With the default ranges, "40000" fails, "30513" fails (512 input
    // registers) and "4000001" is holding register 1.
    if (n < 1 || n > ranges.Limit(ref.kind))
        return std::nullopt;
    ref.number = static_cast<uint32_t>(n);
    return ref;
}

BitAddress BitAddressOf(const Reference& ref, uint32_t discreteInputs)
{
    // Example with 2048 discrete inputs: input 16 gives bit 15 and coil 1 gives bit 2048. Any kind
    // other than DiscreteInput is computed as a coil.
    if (ref.kind == ReferenceKind::DiscreteInput)
        return ref.number - 1;
    return discreteInputs + ref.number - 1;
}

Reference ReferenceOfBit(BitAddress bit, uint32_t discreteInputs)
{
    // Example with 2048 inputs: bit 2047 gives input 2048 and bit 2048 gives coil 1.
    if (bit < discreteInputs)
        return {ReferenceKind::DiscreteInput, bit + 1};
    return {ReferenceKind::Coil, bit - discreteInputs + 1};
}

std::u16string BitAddressText(BitAddress bit, uint32_t discreteInputs)
{
    Reference r = ReferenceOfBit(bit, discreteInputs);
    return ReferenceText(r.kind, r.number);
}

uint64_t NetworkList::NextGeneration()
{
    // Shared by every list in the process. The pre-increment means the first value handed out is
    // 1.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

NetworkList::NetworkList(NetworkList&& other) noexcept
    : items_(std::move(other.items_)), generation_(other.generation_)
{
    // The source is cleared by hand because a moved-from vector is left valid but unspecified. Its
    // new generation keeps it from being taken for the same program as the destination.
    other.items_.clear();
    other.generation_ = NextGeneration();
}

NetworkList& NetworkList::operator=(NetworkList&& other) noexcept
{
    // Without this guard a self-move would clear the list's own items.
    if (this != &other) {
        items_ = std::move(other.items_);
        generation_ = other.generation_;
        other.items_.clear();
        other.generation_ = NextGeneration();
    }
    return *this;
}

void NetworkList::insert(size_t n, NetworkPtr network)
{
    // n == size() appends. A larger n throws before anything changes, so the generation stays the
    // same.
    if (n > items_.size())
        throw std::out_of_range("NetworkList::insert");
    items_.insert(items_.begin() + static_cast<long>(n), std::move(network));
    generation_ = NextGeneration();
}

void NetworkList::remove(size_t n)
{
    if (n >= items_.size())
        throw std::out_of_range("NetworkList::remove");
    items_.erase(items_.begin() + static_cast<long>(n));
    generation_ = NextGeneration();
}

void NetworkList::replace(size_t n, NetworkPtr network)
{
    // at() throws out_of_range for a bad n before the assignment, so the generation stays the same
    // on failure.
    items_.at(n) = std::move(network);
    generation_ = NextGeneration();
}

void NetworkList::push_back(NetworkPtr network)
{
    items_.push_back(std::move(network));
    generation_ = NextGeneration();
}

void NetworkList::clear()
{
    // An already empty list still gets a new generation.
    items_.clear();
    generation_ = NextGeneration();
}

}  // namespace korvex
