/*
 * Turns a network's highlight words into per-row and per-cell flags. Word w[0] is the index c of
 * the left-rail word, and walking left from it, word c - j gives column j's input bits in its high
 * byte and word c - j - 1 its ON bits in its low byte. A second pass copies input and output marks
 * to the two rows above.
 */
#include "core/link/highlight.h"

namespace korvex {
namespace {

// Power entering cell k also means power leaving the cell to its left, and the link between them.
void InputTest(PageHighlight& h, int k, int r, uint16_t v)
{
    if (!((v >> (8 + r)) & 1))
        return;
    h.cells[static_cast<size_t>(r * kColumns + k)] |= highlight::Input;
    if (k >= 1)
        h.cells[static_cast<size_t>(r * kColumns + k - 1)] |= highlight::Output | highlight::Link;
}

}  // namespace

std::optional<PageHighlight> DecodeHighlight(std::span<const uint16_t> w, const Network& net)
{
    const size_t n = w.size();
    // Rejecting w[0] >= n keeps every index c - j in range, and the loop below stops before it
    // would read w[0] as data.
    if (n < 2 || w[0] >= n)
        return std::nullopt;
    const int c = w[0];
    PageHighlight h;
    h.rows.fill(highlight::Live);
    h.cells.fill(highlight::Live);
    for (int r = 0; r < kRows; ++r) {
        if ((w[static_cast<size_t>(c)] >> (8 + r)) & 1)
            h.rows[static_cast<size_t>(r)] |= highlight::Rail;
        // Example: words {3, a, b, d} give c = 3. Column 0 reads its input from d and ON from b,
        // column 1 reads its input from b and ON from a, and column 2 is not reached.
        for (int j = 0; j <= kCoilColumn && c - j >= 2; ++j) {
            const uint16_t in = w[static_cast<size_t>(c - j)];
            const bool on = (w[static_cast<size_t>(c - j - 1)] >> r) & 1;
            // A coil wire stretches to the coil column: every cell from here on takes this input
            // word, and the ON mark lands on the coil cell.
            if (net.cell(j, r).kind == ElementKind::CoilWire) {
                for (int k = j; k <= kCoilColumn; ++k)
                    InputTest(h, k, r, in);
                if (on)
                    h.cells[static_cast<size_t>(r * kColumns + kCoilColumn)] |= highlight::On;
                break;
            }
            InputTest(h, j, r, in);
            if (on)
                h.cells[static_cast<size_t>(r * kColumns + j)] |= highlight::On;
        }
    }
    // Rows of a block are drawn from its top cell.
    const PageHighlight base = h;
    for (int r = 0; r < kRows; ++r)
        for (int x = 0; x < kColumns; ++x) {
            const uint16_t v = base.cell(x, r);
            auto above = [&](int k) -> uint16_t& { return h.cells[static_cast<size_t>((r - k) * kColumns + x)]; };
            if (v & highlight::Input) {
                // 0x0008 and 0x0010 are Input shifted by one and two rows, marking power at rows 1
                // and 2 of the element drawn from a cell above.
                if (r >= 1)
                    above(1) |= 0x0008;
                if (r >= 2)
                    above(2) |= 0x0010;
            }
            if (v & highlight::Output) {
                if (r >= 1)
                    above(1) |= 0x0040;
                if (r >= 2)
                    above(2) |= 0x0080;
            }
        }
    return h;
}

}  // namespace korvex
