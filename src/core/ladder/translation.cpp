/*
 * Translates a network between its cell grid and its code words in both directions, and tidies
 * grids before that. Encode walks the columns left to right and each column's rows top to bottom.
 * For each column it writes a header word, with one bit per row that holds something and bits 7
 * and up for vertical links, followed by that column's element words. Decode reads the same layout
 * back into cells. Inner failures are thrown as CodeError carrying a short code. EncodeNetwork and
 * DecodeNetwork turn these into ErrorText, first clearing the code or resetting the network so
 * that no half-translated state survives. NormaliseNetwork rebuilds block bodies and coil wires,
 * then encodes and decodes so the grid matches what the code can hold.
 */
#include "core/ladder/translation.h"

#include <array>

#include "core/common/error_text.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/ladder_messages.h"
#include "core/ladder/parameter_code.h"

namespace korvex {
namespace {

// Thrown inside the translation with the bare error code; the public
// functions turn it into the full text.
struct CodeError {
    // Every code thrown is a string literal, so the view stays valid after the throw.
    std::u16string_view code;
};

// The module blocks whose node 0 is a drop-rack-slot number.
bool IsModuleBlock(uint32_t code) { return code == 0x48 || code == 0x49; }

// The high word of a two-word operand. Its low bits carry the upper address or value bits, and it
// is recognised with the mask 0xFC00.
constexpr uint16_t kExtension = 0xD800;
constexpr uint16_t kLineWord = 0xDC00;

// One column's words while encoding: at most 7 rows, each at most a pulse
// word plus a 7-word block, so 56 words always fit.
struct ColumnWords {
    // 64 slots leave room above the 56 counted above. push does no bounds check and relies on that
    // limit.
    std::array<uint16_t, 64> words;
    size_t count = 0;
    void push(uint16_t w) { words[count++] = w; }
};

// Element word base and width of the address bits a kind carries.
bool ElementForm(ElementKind kind, uint16_t& base, uint32_t& mask)
{
    // Returns false for kinds that have no bit-element word. The 13-bit address forms use mask
    // 0x1FFF. The pulse coils use 11 bits, because their top five bits identify them.
    switch (kind) {
    case ElementKind::OpenContact: base = 0x0000; mask = 0x1FFF; return true;
    case ElementKind::CloseContact: base = 0x2000; mask = 0x1FFF; return true;
    case ElementKind::SetCoil: base = 0x4000; mask = 0x1FFF; return true;
    case ElementKind::ResetCoil: base = 0x6000; mask = 0x1FFF; return true;
    case ElementKind::Coil: base = 0x8000; mask = 0x1FFF; return true;
    case ElementKind::UpPulseCoil: base = 0xC800; mask = 0x07FF; return true;
    case ElementKind::DownPulseCoil: base = 0xD000; mask = 0x07FF; return true;
    default: return false;
    }
}

// (Extension and) element word of a contact or coil.
void EmitBitElement(const Cell& cell, ColumnWords& out)
{
    uint16_t base = 0;
    uint32_t mask = 0;
    // The zero defaults stay in place if ElementForm fails, but only contacts and coils are passed
    // in here.
    ElementForm(cell.kind, base, mask);
    const uint32_t b = cell.ref;
    // The 13-bit forms need an extension from bit 13 up, the 11-bit forms from bit 11 up.
    const uint32_t needs = mask == 0x1FFF ? 0xE000u : 0xF800u;
    if (b & needs)
        out.push(static_cast<uint16_t>(kExtension | ((b >> 11) & 0x1F)));
    out.push(static_cast<uint16_t>(base | (b & mask)));
}

// The value of a constant parameter code, as ParameterFromCode reads it.
uint32_t ConstantValue(uint32_t p)
{
    // Mirrors the constant branch of ParameterFromCode, in one word or two.
    uint32_t value = p & 0x1FFF;
    if (p > 0xFFFF)
        value |= ((p >> 16) & 7) << 13;
    return value;
}

// Nodes in the order their words stand: node N-1 first, then 0 .. N-2.
size_t EmissionNode(size_t position, size_t nodes) { return position == 0 ? nodes - 1 : position - 1; }

void EmitFunctionBlock(const Cell& cell, ColumnWords& out)
{
    // The catalogue entry is chosen by the low byte alone. The word count already stored in
    // functionWord is ignored.
    const uint32_t code = cell.functionWord & 0xFF;
    const FunctionDefinition* entry = FindFunction(code);
    if (!entry)
        throw CodeError{u"_6"};
    const size_t nodes = entry->nodes.size();
    if (cell.params.size() != nodes)
        throw CodeError{u"_9"};
    // The space is checked before every node, so a two-word parameter always fits in the 16 slots.
    std::array<uint16_t, 16> params{};
    size_t count = 0;
    for (size_t k = 0; k < nodes; ++k) {
        const size_t node = EmissionNode(k, nodes);
        const uint32_t p = cell.params[node];
        if (count + 2 > params.size())
            throw CodeError{u"_8"};
        // Node 0 of a module block is packed into one word from its constant value, whatever form
        // its code has.
        if (node == 0 && IsModuleBlock(code)) {
            params[count++] = PackDropRackSlot(ConstantValue(p));
        } else if (p > 0xFFFF) {
            // Extension word first, then the low word: the order in which PlaceFunctionBlock reads
            // them.
            params[count++] = static_cast<uint16_t>(p >> 16);
            params[count++] = static_cast<uint16_t>(p & 0xFFFF);
        } else {
            params[count++] = static_cast<uint16_t>(p);
        }
    }
    // One block word plus the parameter words. More than kMaxBlockWords (7) fails here, before
    // anything is pushed.
    const size_t words = 1 + count;
    if (words > static_cast<size_t>(kMaxBlockWords))
        throw CodeError{u"_8"};
    if (cell.pulseSlot != -1)
        out.push(static_cast<uint16_t>(0xC000 | (static_cast<uint16_t>(cell.pulseSlot) & 0x7FF)));
    // The word count is always recounted, so the PLC never skips by a stale one.
    out.push(static_cast<uint16_t>(0xE000 | (words << 9) | code));
    // Example: block code 0x10 with three one-word parameters gives words = 4, so the block word
    // 0xE000 | (4 << 9) | 0x10 = 0xE810 is followed by the three parameters.
    for (size_t i = 0; i < count; ++i)
        out.push(params[i]);
}

void Encode(Network& n)
{
    std::array<uint16_t, kColumns> headers;
    headers.fill(kEmptyColumnHeader);
    std::array<ColumnWords, kColumns> lists;
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            const Cell& c = n.cell(x, y);
            const uint16_t rowBit = static_cast<uint16_t>(1u << y);
            // Row 6 has no row below it, so its vlink is never encoded; the header has link bits
            // for rows 0 to 5 only.
            if (c.vlink && y < kRows - 1)
                headers[x] |= static_cast<uint16_t>(1u << (7 + y));
            switch (c.kind) {
            case ElementKind::Empty: break;
            case ElementKind::OpenContact:
            case ElementKind::CloseContact:
                EmitBitElement(c, lists[x]);
                headers[x] |= rowBit;
                break;
            case ElementKind::UpPulseCoil:
            case ElementKind::DownPulseCoil:
            case ElementKind::SetCoil:
            case ElementKind::ResetCoil:
            case ElementKind::Coil:
                if (x != kCoilColumn) {
                    static constexpr std::u16string_view codes[] = {u"_0", u"_1", u"_2", u"_3", u"_4"};
                    // The error code is picked by the kind's offset from UpPulseCoil, so the five
                    // coil kinds must stay numbered 3 to 7.
                    throw CodeError{codes[static_cast<int>(c.kind) - static_cast<int>(ElementKind::UpPulseCoil)]};
                }
                // When cell (9, y) is a wire, the coil word has already been written at the column
                // where that wire starts. Otherwise it is written in column 10 itself.
                if (n.cell(9, y).kind == ElementKind::CoilWire)
                    break;  // already emitted where its wire starts
                EmitBitElement(c, lists[kCoilColumn]);
                headers[kCoilColumn] |= rowBit;
                break;
            case ElementKind::CoilWire: {
                // Only the first wire cell of a run writes the coil. Later wire cells leave their
                // header bit clear, and PlaceBitElement fills them in again on decoding.
                if (x > 0 && n.cell(x - 1, y).kind == ElementKind::CoilWire)
                    break;
                const Cell& coil = n.cell(kCoilColumn, y);
                if (!IsCoil(coil.kind))
                    throw CodeError{u"_5"};
                EmitBitElement(coil, lists[x]);
                headers[x] |= rowBit;
                break;
            }
            case ElementKind::HorizontalLine:
                lists[x].push(kLineWord);
                headers[x] |= rowBit;
                break;
            case ElementKind::FunctionBlock:
                EmitFunctionBlock(c, lists[x]);
                headers[x] |= rowBit;
                break;
            case ElementKind::FunctionBody1:
            // Body rows set their header bit but write no words; Decode steps past them by the
            // block's height.
            case ElementKind::FunctionBody2: headers[x] |= rowBit; break;
            default: throw CodeError{u"_7"};
            }
        }
    }
    int last = 0;
    // Empty columns at the right are left out. last starts at 0, so column 0's header is always
    // written, even for an empty grid. Example: if only column 3 is used, the mark is followed by
    // the headers of columns 0 to 3.
    for (int x = 0; x < kColumns; ++x)
        if (headers[x] != kEmptyColumnHeader)
            last = x;
    // The code is rebuilt only after the whole grid has been walked, so an error leaves the old
    // words to EncodeNetwork, which clears them.
    n.code.clear();
    n.code.push_back(kNetworkMark);
    for (int x = 0; x <= last; ++x) {
        n.code.push_back(headers[x]);
        n.code.insert(n.code.end(), lists[x].words.begin(),
                      lists[x].words.begin() + static_cast<long>(lists[x].count));
    }
}

// Bounds-checked reading of the code words.
class Reader {
public:
    // Holds a reference: the code vector must outlive the reader and must not change while it is
    // in use.
    explicit Reader(const std::vector<uint16_t>& code) : code_(code) {}
    bool more() const { return pos_ < code_.size(); }
    uint16_t next(std::u16string_view errorCode)
    {
        // Running out of words throws the caller's code, so a cut-off code reports which word was
        // missing.
        if (pos_ >= code_.size())
            throw CodeError{errorCode};
        return code_[pos_++];
    }
    // Not bounds-checked; it is used only for the mark word, which has already been checked.
    void skip() { ++pos_; }

private:
    const std::vector<uint16_t>& code_;
    size_t pos_ = 0;
};

bool IsBitElementWord(uint16_t w)
{
    // The five 13-bit forms are identified by their top three bits, and the two pulse coils by
    // their top five. Pulse prefixes (0xC000), extensions, line words and block words are not bit
    // elements.
    const uint16_t top3 = w & 0xE000;
    if (top3 == 0x0000 || top3 == 0x2000 || top3 == 0x4000 || top3 == 0x6000 || top3 == 0x8000)
        return true;
    const uint16_t top5 = w & 0xF800;
    return top5 == 0xC800 || top5 == 0xD000;
}

// Places a contact or coil word (with an optional extension) at (x, y).
void PlaceBitElement(Network& n, int x, int y, uint16_t w, int extension)
{
    // extension is -1 when there is no extension word. Otherwise its five bits become ref bits 11
    // to 15, ORed over the element word's own bits.
    ElementKind kind;
    uint32_t ref;
    switch (w & 0xE000) {
    case 0x0000: kind = ElementKind::OpenContact; break;
    case 0x2000: kind = ElementKind::CloseContact; break;
    case 0x4000: kind = ElementKind::SetCoil; break;
    case 0x6000: kind = ElementKind::ResetCoil; break;
    case 0x8000: kind = ElementKind::Coil; break;
    default: kind = (w & 0xF800) == 0xC800 ? ElementKind::UpPulseCoil : ElementKind::DownPulseCoil; break;
    }
    if (kind == ElementKind::UpPulseCoil || kind == ElementKind::DownPulseCoil)
        ref = w & 0x07FFu;
    else
        ref = w & 0x1FFFu;
    if (extension >= 0)
        ref |= (static_cast<uint32_t>(extension) & 0x1F) << 11;
    if (IsContact(kind)) {
        Cell& c = n.cell(x, y);
        c.Reset();
        c.kind = kind;
        c.ref = ref;
        return;
    }
    // A coil stands in the code where its wire starts and in the grid in column 10.
    for (int wx = x; wx < kCoilColumn; ++wx) {
        Cell& wire = n.cell(wx, y);
        wire.Reset();
        wire.kind = ElementKind::CoilWire;
    }
    Cell& coil = n.cell(kCoilColumn, y);
    coil.Reset();
    coil.kind = kind;
    coil.ref = ref;
}

// Reads a function block whose word `w` has been read; returns its height.
int PlaceFunctionBlock(Network& n, int x, int y, uint16_t w, int pulse, Reader& in)
{
    // Parameters are read in emission order and stored back in node order. The height is checked
    // against the bottom of the grid before any cell is written.
    const uint32_t code = w & 0xFF;
    const FunctionDefinition* entry = FindFunction(code);
    if (!entry)
        throw CodeError{u"_6"};
    const int height = entry->height;
    if (height < 1 || y + height > kRows)
        throw CodeError{u"_A"};
    const size_t nodes = entry->nodes.size();
    std::vector<uint32_t> params(nodes, kNoValueCode);
    size_t words = 1;
    for (size_t k = 0; k < nodes; ++k) {
        const size_t node = EmissionNode(k, nodes);
        uint32_t p = in.next(u"_7");
        ++words;
        // A word from 0xD800 to 0xDBFF is an extension, and it is joined with the next word into
        // one code.
        if ((p & 0xFC00) == kExtension) {
            p = (p << 16) | in.next(u"_7");
            ++words;
        }
        // The decoded drop-rack-slot number stays below 8192, so it equals its own
        // decimal-constant code and encodes back through ConstantValue.
        if (node == 0 && IsModuleBlock(code))
            p = UnpackDropRackSlot(static_cast<uint16_t>(p & 0xFFFF));
        params[node] = p;
    }
    if (words > static_cast<size_t>(kMaxBlockWords))
        throw CodeError{u"_B"};
    for (int k = 0; k < height; ++k) {
        Cell& c = n.cell(x, y + k);
        c.Reset();
        c.kind = static_cast<ElementKind>(static_cast<uint32_t>(ElementKind::FunctionBlock) + static_cast<uint32_t>(k));
    }
    Cell& top = n.cell(x, y);
    // The word count stored is the number of words actually read, extensions included.
    top.functionWord = static_cast<uint16_t>(0xE000 | (words << 9) | code);
    top.pulseSlot = static_cast<int16_t>(pulse);
    top.params = std::move(params);
    return height;
}

void ClearCells(Network& n)
{
    for (Cell& c : n.cells) {
        c.Reset();
        // Unlike Cell::Reset, this also clears vlink.
        c.vlink = 0;
    }
}

void Decode(Network& n)
{
    // Starts from a blank grid, so any cell the code does not name stays empty.
    ClearCells(n);
    if (n.code.empty())
        throw CodeError{u"_0"};
    if (n.code[0] != kNetworkMark)
        throw CodeError{u"_1"};
    Reader in(n.code);
    in.skip();
    // The column loop ends early when the words run out, so columns left out at the right stay
    // empty.
    for (int x = 0; x < kColumns && in.more(); ++x) {
        const uint16_t header = in.next(u"_2");
        // The header's top three bits must match those of kEmptyColumnHeader.
        if ((header & 0xE000) != kEmptyColumnHeader)
            throw CodeError{u"_2"};
        for (int y = 0; y < kRows - 1; ++y)
            if (header & (1u << (7 + y)))
                n.cell(x, y).vlink = 1;
        int y = 0;
        while (y < kRows) {
            if (!(header & (1u << y))) {
                ++y;
                continue;
            }
            uint16_t w = in.next(u"_3");
            int pulse = -1;
            // Several pulse words in a row are accepted; the last one wins.
            while ((w & 0xF800) == 0xC000) {
                pulse = w & 0x7FF;
                w = in.next(u"_3");
            }
            if ((w & 0xFC00) == kExtension) {
                const uint16_t element = in.next(u"_4");
                if (!IsBitElementWord(element))
                    throw CodeError{u"_5"};
                PlaceBitElement(n, x, y, element, w & 0x1F);
                ++y;
            } else if (IsBitElementWord(w)) {
                PlaceBitElement(n, x, y, w, -1);
                ++y;
            } else if ((w & 0xFC00) == kLineWord) {
                Cell& c = n.cell(x, y);
                c.Reset();
                c.kind = ElementKind::HorizontalLine;
                ++y;
            } else if ((w & 0xF000) == 0xE000) {
                // Advancing by the block's height skips the body rows, whose header bits are set
                // but which have no words.
                y += PlaceFunctionBlock(n, x, y, w, pulse, in);
            } else {
                throw CodeError{u"_8"};
            }
        }
    }
    // Words left over after the eleventh column are an error.
    if (in.more())
        throw CodeError{u"_9"};
    n.UpdateUsedRows();
    n.columns = kColumns;
}

std::u16string TranslateText(const MessageText& head, std::u16string_view code)
{
    // The heading, then CR LF, then a four-space indent, the label and the bare code.
    return Text(head) + u"\r\n" + u"    " + Text(msg::TranslateErrorCode) + std::u16string(code);
}

void ThrowUndefined() { throw ErrorText(Text(msg::UndefinedCode)); }

// Steps shared by the strip and the normalise passes.
void StripCommon(Network& n)
{
    // Bottom-row and coil-column vlinks are dropped. Coils outside column 10 and contacts inside
    // it are cleared.
    for (int x = 0; x < kColumns; ++x)
        n.cell(x, kRows - 1).vlink = 0;
    for (int y = 0; y < kRows; ++y)
        n.cell(kCoilColumn, y).vlink = 0;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            Cell& c = n.cell(x, y);
            if ((x < kCoilColumn && IsCoil(c.kind)) || (x == kCoilColumn && IsContact(c.kind)))
                c.Reset();
        }
    }
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            Cell& c = n.cell(x, y);
            if (c.kind != ElementKind::FunctionBlock)
                continue;
            const FunctionDefinition* entry = FindFunction(c.functionWord & 0xFF);
            // An unknown block code throws ErrorText directly rather than CodeError.
            if (!entry)
                ThrowUndefined();
            // A block too tall for the grid is removed.
            if (y + entry->height > kRows)
                c.Reset();
        }
    }
}

template <typename F>
void ForEachBlock(Network& n, F&& f)
{
    // The FindFunction result is used without a check, so StripCommon must run first, as it throws
    // on unknown codes.
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            if (n.cell(x, y).kind == ElementKind::FunctionBlock)
                f(x, y, FindFunction(n.cell(x, y).functionWord & 0xFF)->height);
}

}  // namespace

std::u16string EncodeErrorText(std::u16string_view code) { return TranslateText(msg::TranslateEditToCode, code); }

std::u16string DecodeErrorText(std::u16string_view code) { return TranslateText(msg::TranslateCodeToEdit, code); }

void EncodeNetwork(Network& network)
{
    try {
        Encode(network);
    } catch (const CodeError& e) {
        // Clearing the code means a failed encode leaves no stale words. Exceptions other than
        // CodeError pass through with the code untouched.
        network.code.clear();
        throw ErrorText(EncodeErrorText(e.code));
    }
}

void DecodeNetwork(Network& network)
{
    try {
        Decode(network);
    } catch (const CodeError& e) {
        // A failed decode leaves an empty network instead of a half-filled grid.
        ResetNetwork(network);
        throw ErrorText(DecodeErrorText(e.code));
    }
}

void ResetNetwork(Network& network)
{
    ClearCells(network);
    // A code that Decode reads back as one empty column, giving an empty grid.
    network.code.assign({kNetworkMark, kEmptyColumnHeader});
    network.usedRows = 1;
    network.columns = kColumns;
}

void StripNetwork(Network& n)
{
    // Leaves only block tops and coils. Body rows and wires are removed, and NormaliseNetwork can
    // rebuild them.
    StripCommon(n);
    ForEachBlock(n, [&](int x, int y, int height) {
        for (int k = 1; k < height; ++k)
            n.cell(x, y + k).Reset();
    });
    for (Cell& c : n.cells)
        if (c.kind == ElementKind::CoilWire)
            c.Reset();
}

void NormaliseNetwork(Network& n)
{
    StripCommon(n);
    // Bodies and wires are rebuilt from the blocks and coils, so stale ones
    // (from a network that was not stripped) cannot survive into the code.
    for (Cell& c : n.cells)
        if (c.kind == ElementKind::CoilWire || c.kind == ElementKind::FunctionBody1 ||
            c.kind == ElementKind::FunctionBody2)
            c.Reset();
    ForEachBlock(n, [&](int x, int y, int height) {
        for (int k = 1; k < height; ++k) {
            Cell& body = n.cell(x, y + k);
            body.Reset();
            body.kind = static_cast<ElementKind>(static_cast<uint32_t>(ElementKind::FunctionBlock) + static_cast<uint32_t>(k));
        }
    });
    // The wire starts just after the nearest conducting cell left of column 10. Example: a contact
    // in column 2 with nothing after it gives from = 3, so columns 3 to 9 become wire. If column 9
    // conducts, no wire is added. If nothing conducts, the whole row up to the coil becomes wire.
    for (int y = 0; y < kRows; ++y) {
        if (!IsCoil(n.cell(kCoilColumn, y).kind))
            continue;
        int from = 0;
        for (int c = kCoilColumn - 1; c >= 0; --c) {
            if (n.ConductsRight(c, y)) {
                from = c + 1;
                break;
            }
        }
        for (int x = from; x < kCoilColumn; ++x) {
            Cell& wire = n.cell(x, y);
            wire.Reset();
            wire.kind = ElementKind::CoilWire;
            // Reset keeps vlink, so it is cleared here.
            wire.vlink = 0;
        }
    }
    // The decode rebuilds the cells from the fresh code. An error from either step reaches the
    // caller as ErrorText.
    EncodeNetwork(n);
    DecodeNetwork(n);
}

}  // namespace korvex
