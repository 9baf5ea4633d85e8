#pragma once
// "Cut", "Copy" and "Paste" of the ladder editor on clipboard blocks (a
// 32-bit byte count and the stream data); the windows move the blocks to and
// from the system clipboard.

#include <cstdint>
#include <span>
#include <vector>

namespace korvex {

// The block for the selection: the selected area's cells in cell mode, the
// selected networks in network mode. Refuses (empty ErrorText) when nothing
// valid is selected.
std::vector<uint8_t> CopySelection();

// Fills `block` as CopySelection does, then takes out what was copied: in
// cell mode the area's cells are cleared (a cell operation), in network mode
// the networks are deleted and the selection cleared. The block stays filled
// when the removal is refused.
void CutSelection(std::vector<uint8_t>& block);

// Pastes a block: cells so that the saved area's top-left cell lands on the
// cursor, or networks before the first selected network (at the end when
// none is selected), which then become the selection. Bytes from elsewhere
// are checked: cells that could not have come from a program of ours are
// skipped, networks are decoded and normalised afresh. A block that holds
// nothing to paste is refused.
void Paste(std::span<const uint8_t> block);

}  // namespace korvex
