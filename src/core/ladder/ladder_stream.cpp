/*
 * Implements LadderStream, a byte buffer with a read position and a sticky failure flag, and the
 * cell, grid and network records built on it. Writes append little-endian bytes, and reads go
 * through Take, which either hands out the next n bytes or sets the flag. Sized values are a
 * 32-bit count followed by the items, and their readers check the count against the bytes left
 * through ReadCount before allocating. ReadCell builds into a local and copies out only while the
 * stream is good.
 */
#include "core/ladder/ladder_stream.h"

namespace korvex {

void LadderStream::Reset()
{
    buffer_.clear();
    position_ = 0;
    failed_ = false;
}

void LadderStream::WriteU8(uint8_t v)
{
    // Once failed, writes are dropped too, so a failed stream's buffer stops growing.
    if (failed_)
        return;
    buffer_.push_back(v);
}

void LadderStream::WriteU16(uint16_t v)
{
    if (failed_)
        return;
    buffer_.push_back(static_cast<uint8_t>(v));
    buffer_.push_back(static_cast<uint8_t>(v >> 8));
}

void LadderStream::WriteU32(uint32_t v)
{
    if (failed_)
        return;
    for (int shift = 0; shift < 32; shift += 8)
        buffer_.push_back(static_cast<uint8_t>(v >> shift));
}

void LadderStream::WriteWords(const std::vector<uint16_t>& words)
{
    WriteU32(static_cast<uint32_t>(words.size()));
    for (uint16_t w : words)
        WriteU16(w);
}

void LadderStream::WriteLongs(const std::vector<uint32_t>& values)
{
    WriteU32(static_cast<uint32_t>(values.size()));
    for (uint32_t v : values)
        WriteU32(v);
}

void LadderStream::WriteString(std::u16string_view text)
{
    WriteU32(static_cast<uint32_t>(text.size()));
    for (char16_t c : text)
        WriteU16(static_cast<uint16_t>(c));
}

void LadderStream::WriteStrings(const std::vector<std::u16string>& lines)
{
    WriteU32(static_cast<uint32_t>(lines.size()));
    for (const auto& line : lines)
        WriteString(line);
}

const uint8_t* LadderStream::Take(size_t n)
{
    if (failed_)
        return nullptr;
    // Failing sets the flag but leaves position_ where it was.
    if (remaining() < n) {
        failed_ = true;
        return nullptr;
    }
    const uint8_t* p = buffer_.data() + position_;
    position_ += n;
    return p;
}

void LadderStream::Read(uint8_t& out)
{
    if (const uint8_t* p = Take(1))
        out = p[0];
}

void LadderStream::Read(uint16_t& out)
{
    // p[0] is the low byte: bytes 34 12 give 0x1234.
    if (const uint8_t* p = Take(2))
        out = static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void LadderStream::Read(uint32_t& out)
{
    if (const uint8_t* p = Take(4))
        out = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
              (static_cast<uint32_t>(p[3]) << 24);
}

void LadderStream::Read(int16_t& out)
{
    // Starting from out's own bits means a failed read converts the same value back, leaving out
    // unchanged.
    uint16_t v = static_cast<uint16_t>(out);
    Read(v);
    out = static_cast<int16_t>(v);
}

void LadderStream::Read(int32_t& out)
{
    uint32_t v = static_cast<uint32_t>(out);
    Read(v);
    out = static_cast<int32_t>(v);
}

bool LadderStream::ReadCount(size_t itemBytes, uint32_t& count)
{
    // E.g. 10 bytes left and itemBytes 4 allow a count of up to 2; a count of 3 fails.
    uint32_t n = 0;
    Read(n);
    if (failed_)
        return false;
    // Counts come from outside: never allocate for more than the bytes still there.
    if (n > remaining() / itemBytes) {
        failed_ = true;
        return false;
    }
    count = n;
    return true;
}

void LadderStream::Read(std::vector<uint16_t>& out)
{
    uint32_t n = 0;
    if (!ReadCount(2, n))
        return;
    // ReadCount has ensured 2 bytes per item remain, so no item read can run short.
    std::vector<uint16_t> v(n);
    for (auto& w : v)
        Read(w);
    out = std::move(v);
}

void LadderStream::Read(std::vector<uint32_t>& out)
{
    uint32_t n = 0;
    if (!ReadCount(4, n))
        return;
    std::vector<uint32_t> v(n);
    for (auto& x : v)
        Read(x);
    out = std::move(v);
}

void LadderStream::Read(std::u16string& out)
{
    uint32_t n = 0;
    if (!ReadCount(2, n))
        return;
    // Same bound as for words: every UTF-16 unit is present once the count passed.
    std::u16string text(n, u'\0');
    for (auto& c : text) {
        uint16_t unit = 0;
        Read(unit);
        c = static_cast<char16_t>(unit);
    }
    out = std::move(text);
}

void LadderStream::Read(std::vector<std::u16string>& out)
{
    uint32_t n = 0;
    // Every string carries at least its 4-byte length.
    if (!ReadCount(4, n))
        return;
    std::vector<std::u16string> lines;
    // The reservation is bounded by ReadCount to the remaining bytes divided by 4.
    lines.reserve(n);
    // Stops at the first string that fails; out is then left untouched.
    for (uint32_t i = 0; i < n && !failed_; ++i) {
        std::u16string line;
        Read(line);
        lines.push_back(std::move(line));
    }
    if (!failed_)
        out = std::move(lines);
}

void WriteCell(LadderStream& s, const Cell& cell)
{
    // Field order must match ReadCell: kind, functionWord, pulseSlot, ref, params, vlink.
    s.WriteU32(static_cast<uint32_t>(cell.kind));
    s.WriteU16(cell.functionWord);
    s.WriteI16(cell.pulseSlot);
    s.WriteU32(cell.ref);
    s.WriteLongs(cell.params);
    s.WriteU8(cell.vlink);
}

void ReadCell(LadderStream& s, Cell& cell)
{
    Cell c;
    uint32_t kind = 0;
    s.Read(kind);
    // Any 32-bit kind is accepted here; PastedCell drops kinds it does not know.
    c.kind = static_cast<ElementKind>(kind);
    s.Read(c.functionWord);
    s.Read(c.pulseSlot);
    s.Read(c.ref);
    s.Read(c.params);
    s.Read(c.vlink);
    if (!s.failed())
        cell = std::move(c);
}

void WriteGrid(LadderStream& s, const std::vector<Cell>& cells)
{
    s.WriteU32(static_cast<uint32_t>(cells.size()));
    for (const Cell& c : cells)
        WriteCell(s, c);
}

std::vector<Cell> ReadGrid(LadderStream& s)
{
    uint32_t count = 0;
    s.Read(count);
    // A count of 0 is a valid empty grid and leaves the stream good.
    if (s.failed() || count == 0)
        return {};
    if (count != static_cast<uint32_t>(kCells)) {
        // Any other size is not a grid of ours; reading on would misplace every cell.
        s.Fail();
        return {};
    }
    // A cell that fails to read keeps its default value, and so does every cell after it, since
    // the flag is sticky.
    std::vector<Cell> cells(kCells);
    for (Cell& c : cells)
        ReadCell(s, c);
    return cells;
}

void WriteNetwork(LadderStream& s, const Network& network)
{
    WriteGrid(s, network.cells);
    s.WriteWords(network.code);
    s.WriteStrings(network.comment);
    s.WriteI32(network.usedRows);
    s.WriteI32(network.columns);
}

void ReadNetwork(LadderStream& s, Network& network)
{
    std::vector<Cell> cells = ReadGrid(s);
    // A network always has its full grid.
    if (cells.size() != static_cast<size_t>(kCells)) {
        s.Fail();
        return;
    }
    network.cells = std::move(cells);
    // Unlike ReadCell, the remaining fields go straight into `network`, so a failure here can
    // leave it partly updated.
    s.Read(network.code);
    s.Read(network.comment);
    s.Read(network.usedRows);
    s.Read(network.columns);
}

}  // namespace korvex
