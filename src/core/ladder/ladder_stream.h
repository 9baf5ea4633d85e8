#pragma once
// The little-endian byte stream that carries ladder cells and networks over
// the clipboard. Reads past the end set a sticky error flag; from then on
// every read and write does nothing and leaves its target unchanged, so a
// reader can parse a whole record and check the flag once at the end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ladder/model.h"

namespace korvex {

class LadderStream {
public:
    LadderStream() = default;
    // A stream positioned at the start of `bytes`, ready for reading.
    explicit LadderStream(std::span<const uint8_t> bytes) : buffer_(bytes.begin(), bytes.end()) {}

    // Empties the buffer, clears the error flag and rewinds.
    void Reset();
    void Rewind() { position_ = 0; }

    bool failed() const { return failed_; }
    // Marks the data as unusable, as a short read does.
    void Fail() { failed_ = true; }
    const std::vector<uint8_t>& bytes() const { return buffer_; }
    size_t position() const { return position_; }
    size_t remaining() const { return buffer_.size() - position_; }

    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteWords(const std::vector<uint16_t>& words);
    void WriteLongs(const std::vector<uint32_t>& values);
    void WriteString(std::u16string_view text);
    void WriteStrings(const std::vector<std::u16string>& lines);

    // Each read leaves `out` unchanged when the stream has failed or fails now.
    // A count that promises more data than the bytes that follow fails the
    // stream before anything is allocated.
    void Read(uint8_t& out);
    void Read(uint16_t& out);
    void Read(uint32_t& out);
    void Read(int16_t& out);
    void Read(int32_t& out);
    void Read(std::vector<uint16_t>& out);
    void Read(std::vector<uint32_t>& out);
    void Read(std::u16string& out);
    void Read(std::vector<std::u16string>& out);

    // Reads a count of items of at least `itemBytes` bytes each; false (and
    // the stream failed) when the bytes that follow cannot hold that many.
    bool ReadCount(size_t itemBytes, uint32_t& count);

private:
    // Takes n bytes for reading, or fails the stream and returns null.
    const uint8_t* Take(size_t n);

    std::vector<uint8_t> buffer_;
    size_t position_ = 0;
    bool failed_ = false;
};

// Cell: kind, functionWord, pulseSlot, ref, params, vlink: 13 bytes of
// fields, the 4-byte parameter count and 4 bytes per parameter.
void WriteCell(LadderStream& s, const Cell& cell);
// A cell is taken only when it was read completely; otherwise `cell` is unchanged.
void ReadCell(LadderStream& s, Cell& cell);

// Grid: a count (77 or 0), then the cells in row-major order.
void WriteGrid(LadderStream& s, const std::vector<Cell>& cells);
// 77 cells or none. With 77 announced, cells that cannot be read stay default
// cells; any other count than 0 or 77 fails the stream and gives no cells.
std::vector<Cell> ReadGrid(LadderStream& s);

// Network: grid, code, comment lines, usedRows, columns.
void WriteNetwork(LadderStream& s, const Network& network);
// Reads into `network`; check s.failed() before using it. A network without
// its 77 cells fails the stream.
void ReadNetwork(LadderStream& s, Network& network);

}  // namespace korvex
