// The clipboard stream: primitive encodings, the sticky error flag, the
// layout of cell and network data, and bytes that are not ours.

#include <gtest/gtest.h>

#include "core/ladder/ladder_clipboard.h"
#include "core/ladder/ladder_stream.h"

using namespace korvex;

namespace {

// Each int is narrowed to a byte, so expected streams can be written as small numbers.
std::vector<uint8_t> Bytes(std::initializer_list<int> v)
{
    std::vector<uint8_t> out;
    for (int b : v)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    // Reads four bytes at `at` as a little-endian 32-bit value, lowest byte first.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Puts the stream's 32-bit little-endian length in front of it, the framing PutLadderClipboard
// uses: its block is four bytes longer than that length.
std::vector<uint8_t> WithLength(const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> block;
    const uint32_t n = static_cast<uint32_t>(stream.size());
    // Shifts of 0, 8, 16 and 24 emit the length lowest byte first.
    for (int s = 0; s < 32; s += 8)
        block.push_back(static_cast<uint8_t>(n >> s));
    block.insert(block.end(), stream.begin(), stream.end());
    return block;
}

}  // namespace

TEST(LadderStream, PrimitivesAreLittleEndian)
{
    LadderStream s;
    s.WriteU32(0x11223344);
    s.WriteU16(0xA1B2);
    s.WriteU8(0x7F);
    s.WriteI32(-1);
    s.WriteI16(-2);
    // Word and long vectors are written as a 32-bit count followed by the elements.
    s.WriteWords({0x0102, 0xF000});
    s.WriteLongs({0xDEADBEEF});
    // A string is its UTF-16 unit count, then each unit in two bytes; the empty string in the list
    // writes only a zero count.
    s.WriteString(u"A中");
    s.WriteStrings({u"x", u""});
    EXPECT_EQ(s.bytes(), Bytes({0x44, 0x33, 0x22, 0x11, 0xB2, 0xA1, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF,
                                2,    0,    0,    0,    0x02, 0x01, 0x00, 0xF0, 1,    0,    0,    0,    0xEF,
                                0xBE, 0xAD, 0xDE, 2,    0,    0,    0,    0x41, 0x00, 0x2D, 0x4E, 2,    0,
                                0,    0,    1,    0,    0,    0,    0x78, 0x00, 0,    0,    0,    0}));

    // A stream built from bytes reads from the start of them.
    LadderStream r(s.bytes());
    uint32_t a = 0;
    uint16_t b = 0;
    uint8_t c = 0;
    int32_t d = 0;
    int16_t e = 0;
    std::vector<uint16_t> words;
    std::vector<uint32_t> longs;
    std::u16string text;
    std::vector<std::u16string> lines;
    r.Read(a);
    r.Read(b);
    r.Read(c);
    r.Read(d);
    r.Read(e);
    r.Read(words);
    r.Read(longs);
    r.Read(text);
    r.Read(lines);
    EXPECT_FALSE(r.failed());
    // Nothing is left over, so each write has a matching read of the same size.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(a, 0x11223344u);
    EXPECT_EQ(b, 0xA1B2);
    EXPECT_EQ(c, 0x7F);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(e, -2);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0102, 0xF000}));
    EXPECT_EQ(longs, (std::vector<uint32_t>{0xDEADBEEF}));
    EXPECT_EQ(text, u"A中");
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"x", u""}));
}

TEST(LadderStream, ErrorIsStickyAndLeavesTargetsAlone)
{
    LadderStream r(Bytes({1, 2, 3}));
    uint32_t big = 77;
    r.Read(big);  // three bytes cannot make four
    EXPECT_TRUE(r.failed());
    // The failed read leaves its target as it was.
    EXPECT_EQ(big, 77u);
    uint8_t small = 9;
    r.Read(small);  // a byte is there, but the stream has failed
    EXPECT_EQ(small, 9);
    r.WriteU32(5);  // writes do nothing either
    // The failed stream keeps its three bytes and appends nothing.
    EXPECT_EQ(r.bytes().size(), 3u);

    // Reset clears both the failure and the bytes; Rewind goes back to the start so the byte just
    // written can be read.
    r.Reset();
    EXPECT_FALSE(r.failed());
    EXPECT_TRUE(r.bytes().empty());
    r.WriteU8(4);
    r.Rewind();
    r.Read(small);
    EXPECT_EQ(small, 4);
}

TEST(LadderStream, CountsLargerThanTheDataAreRefused)
{
    enum Reader { Words, Text, Lines };
    struct Case {
        const char* what;
        Reader reader;
        std::vector<uint8_t> bytes;
    };
    // Each count is larger than the data after it: 0xFFFFFFFF words or lines, 0x7FFFFFFF
    // characters, or one line of two characters with only one there.
    const Case cases[] = {
        {"3 words promised, 2 there", Words, Bytes({3, 0, 0, 0, 1, 0, 2, 0})},
        {"4 G words", Words, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0})},
        {"2 G characters", Text, Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0})},
        {"4 G lines", Lines, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
        {"line cut short", Lines, Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0x41, 0})},
    };
    for (const auto& c : cases) {
        LadderStream r(c.bytes);
        // Targets are filled first, so a partial read into them would show.
        std::vector<uint16_t> words{7};
        std::u16string text = u"keep";
        std::vector<std::u16string> lines{u"keep"};
        switch (c.reader) {
        case Words: r.Read(words); break;
        case Text: r.Read(text); break;
        case Lines: r.Read(lines); break;
        }
        EXPECT_TRUE(r.failed()) << c.what;
        EXPECT_EQ(words, std::vector<uint16_t>{7}) << c.what;
        EXPECT_EQ(text, u"keep") << c.what;
        EXPECT_EQ(lines, std::vector<std::u16string>{u"keep"}) << c.what;
    }
}

TEST(LadderStream, CellIsSeventeenBytesPlusFourPerParameter)
{
    Cell c;
    c.kind = ElementKind::FunctionBlock;
    // The low bits of the function word are the code, as PutBlock builds it from 0xE000 | code.
    c.functionWord = 0xE605;
    c.pulseSlot = -1;
    c.ref = 0;
    c.params = {0x4000, 0x9000};
    c.vlink = 1;
    LadderStream s;
    WriteCell(s, c);
    // Kind (4 bytes), function word (2), pulse slot (2), ref (4), parameter count (4), vlink (1)
    // make 17; the two parameters add 8, giving 25.
    EXPECT_EQ(s.bytes(), Bytes({32, 0, 0, 0, 0x05, 0xE6, 0xFF, 0xFF, 0, 0, 0, 0, 2, 0, 0, 0, 0x00, 0x40, 0, 0, 0x00,
                                0x90, 0, 0, 1}));
    LadderStream r(s.bytes());
    Cell back;
    ReadCell(r, back);
    EXPECT_EQ(back, c);

    // Cut anywhere inside: the cell stays as it was.
    for (size_t cut = 0; cut < s.bytes().size(); ++cut) {
        LadderStream part(std::span<const uint8_t>(s.bytes().data(), cut));
        Cell untouched;
        // vlink is set away from its default, so a read that stopped at the last byte and wrote
        // the fields before it would be caught.
        untouched.vlink = 1;
        Cell keep = untouched;
        ReadCell(part, untouched);
        EXPECT_TRUE(part.failed());
        EXPECT_EQ(untouched, keep) << cut;
    }
}

TEST(LadderClipboard, OneContactCopiedAtTwoOne)
{
    ClipboardData data;
    data.selection.x = 2;
    data.selection.y = 1;
    data.selection.x1 = 2;
    data.selection.y1 = 1;
    data.selection.x2 = 3;
    data.selection.y2 = 2;
    // With 11 cells per row, index 13 is row 1, column 2, the top-left cell of the selection.
    data.grid.assign(kCells, Cell{});
    data.grid[13].kind = ElementKind::OpenContact;
    data.grid[13].ref = 2048;
    const auto block = PutLadderClipboard(data);

    // The first four bytes give the length of the rest of the block.
    const uint32_t length = U32At(block, 0);
    ASSERT_EQ(block.size(), 4 + length);
    // Six selection values, the grid count, 77 cells of 17 bytes (13 bytes of
    // fields plus the parameter count), the network count.
    EXPECT_EQ(length, 24u + 4 + 77 * 17 + 4);
    // Selection values follow in the order x, y, x1, y1, x2, y2.
    const int32_t expect[6] = {2, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<int32_t>(U32At(block, 4 + 4 * i)), expect[i]);
    EXPECT_EQ(U32At(block, 28), 77u);
    for (int i = 0; i < kCells; ++i) {
        // Cells start at 32: the length (4), the selection (24) and the grid count (4).
        const size_t at = 32 + 17 * static_cast<size_t>(i);
        EXPECT_EQ(U32At(block, at), i == 13 ? 1u : 0u) << i;        // kind
        EXPECT_EQ(U32At(block, at + 8), i == 13 ? 2048u : 0u) << i;  // ref
        // A default cell has pulse slot -1, so byte 6 of every cell is 0xFF.
        EXPECT_EQ(block[at + 6], 0xFF);                              // pulseSlot -1
    }
    // The network count follows the last cell; it is zero when copying cells.
    EXPECT_EQ(U32At(block, 32 + 77 * 17), 0u);

    ClipboardData back = GetLadderClipboard(block);
    EXPECT_TRUE(back.IsCellData());
    EXPECT_EQ(back.selection, data.selection);
    EXPECT_EQ(back.grid, data.grid);
    EXPECT_TRUE(back.networks.empty());
}

TEST(LadderClipboard, NetworksRoundTrip)
{
    ClipboardData data;
    Network a;
    a.cell(0, 0).kind = ElementKind::OpenContact;
    a.cell(0, 0).vlink = 1;
    // Code words and comment lines round-trip as written, including a non-ASCII line.
    a.code = {0xF000, 0xA081, 0x0000};
    a.comment = {u"Pump start", u"第二行"};
    a.usedRows = 2;
    Network b;
    b.code = {0xF000, 0xA000};
    data.networks = {a, b};
    const auto block = PutLadderClipboard(data);
    // Network data starts with six -1 and an empty grid.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(U32At(block, 4 + 4 * i), 0xFFFFFFFFu);
    // With a grid count of zero no cells follow, so the network count sits right at offset 32.
    EXPECT_EQ(U32At(block, 28), 0u);
    EXPECT_EQ(U32At(block, 32), 2u);

    ClipboardData back = GetLadderClipboard(block);
    EXPECT_FALSE(back.IsCellData());
    EXPECT_TRUE(back.IsNetworkData());
    ASSERT_EQ(back.networks.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.networks[i].cells, data.networks[i].cells);
        EXPECT_EQ(back.networks[i].code, data.networks[i].code);
        EXPECT_EQ(back.networks[i].comment, data.networks[i].comment);
        EXPECT_EQ(back.networks[i].usedRows, data.networks[i].usedRows);
        // Neither network sets its column count, yet each reads back with 11 columns.
        EXPECT_EQ(back.networks[i].columns, 11);
    }
}

TEST(LadderClipboard, DataCutShortInsideTheGridKeepsUnreadCellsDefault)
{
    ClipboardData data;
    data.selection = {-1, -1, 0, 0, 0, 0, 11, 7};
    data.grid.assign(kCells, Cell{});
    for (Cell& c : data.grid)
        c.kind = ElementKind::HorizontalLine;
    // Every cell is a horizontal line, so cells read before the cut can be told from default ones.
    auto block = PutLadderClipboard(data);
    // Keep the selection, the count and ten whole cells plus part of the eleventh.
    std::vector<uint8_t> stream(block.begin() + 4, block.begin() + 4 + 28 + 10 * 17 + 5);
    // The framing is made to match the shortened stream, so only the grid itself is cut.
    ClipboardData back = GetLadderClipboard(WithLength(stream));
    EXPECT_EQ(back.selection.x2, 11);
    ASSERT_EQ(back.grid.size(), 77u);
    for (int i = 0; i < kCells; ++i)
        EXPECT_EQ(back.grid[static_cast<size_t>(i)].kind, i < 10 ? ElementKind::HorizontalLine : ElementKind::Empty);
    // A grid cut short still counts as cell data.
    EXPECT_TRUE(back.IsCellData());
}

TEST(LadderClipboard, HostileBlocksGiveNothingUsable)
{
    ClipboardData cells;
    cells.selection = {-1, -1, 1, 1, 1, 1, 2, 2};
    cells.grid.assign(kCells, Cell{});
    ClipboardData nets;
    nets.networks.resize(1);
    // One default network, the base block for the corrupted cases below.
    const auto good = PutLadderClipboard(nets);

    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        bool cellData;
        bool networkData;
    };
    // Each case is either badly framed, cut short or carries a grid count other than 0 or 77; none
    // may yield cell or network data.
    std::vector<Case> cases = {
        {"empty", {}, false, false},
        {"short length", Bytes({1, 0}), false, false},
        {"length beyond block", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}), false, false},
        {"selection cut short", WithLength(Bytes({1, 0, 0, 0, 1, 0})), false, false},
        // A selection and a grid count other than 0 or 77.
        {"grid of 5", WithLength(Bytes({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 5, 0,
                                        0, 0})),
         false, false},
    };
    {
        // The network count says 1000 but one network follows.
        auto b = good;
        // Bytes 32 and 33 hold the low half of the network count: 0x03E8 is 1000.
        b[4 + 28] = 0xE8;
        b[4 + 29] = 0x03;
        cases.push_back({"network count beyond data", b, false, false});
    }
    {
        // The last network is cut short: no networks at all.
        auto b = good;
        // Three bytes come off the end, and the low byte of the length is lowered by three so the
        // framing still matches.
        b.resize(b.size() - 3);
        b[0] = static_cast<uint8_t>(b[0] - 3);
        cases.push_back({"network cut short", b, false, false});
    }
    {
        // A well-formed cell block, the one case expected to give cell data.
        auto b = PutLadderClipboard(cells);
        cases.push_back({"valid cells", b, true, false});
    }
    for (const auto& c : cases) {
        ClipboardData d = GetLadderClipboard(c.block);
        EXPECT_EQ(d.IsCellData(), c.cellData) << c.what;
        EXPECT_EQ(d.IsNetworkData(), c.networkData) << c.what;
        if (!c.cellData) {
            // Where no cell data is given, the result has either no grid or a selection that marks
            // no cells.
            EXPECT_TRUE(d.grid.empty() || d.selection.NoCells()) << c.what;
        }
    }
}
