#pragma once
// Translation between a network's cell grid and its PLC code words, and the
// two passes every edit runs so that the grid always equals what its code
// decodes to.
//
// Code of one network: 0xF000, then per column (0 up to the last one that
// holds anything) a header 0xA000 | vlink bits << 7 | occupied-row bits,
// followed by the element words of that column top to bottom.

#include <cstdint>
#include <string_view>

#include "core/ladder/model.h"

namespace korvex {

inline constexpr uint16_t kNetworkMark = 0xF000;
inline constexpr uint16_t kEmptyColumnHeader = 0xA000;

// Error codes of ours, beyond the written ones. Decoding: "_A" a function
// block that would run below row 6, "_B" a function block longer than 7
// words. Encoding: "_8" a function block longer than 7 words, "_9" a block
// whose parameter count differs from its catalogue entry.

// Rebuilds `code` from the cells. On failure `code` is empty and
// "Translate Error (Edit To Code)." with the error code is thrown.
void EncodeNetwork(Network& network);
// Rebuilds the cells, usedRows and columns from `code`. Never reads past the
// words or writes outside the grid. On failure the network is reset to the
// empty network and "Translate Error (Code To Edit)." with the code is thrown.
void DecodeNetwork(Network& network);

// Before an edit: removes misplaced elements, over-tall blocks, block bodies
// and coil wires. Throws "Undefined Code." for a block without catalogue entry.
void StripNetwork(Network& network);
// After an edit: puts back block bodies and coil wires, then encodes and
// decodes. Throws "Undefined Code." or a translation error.
void NormaliseNetwork(Network& network);

// 77 default cells with vlink clear and the code of an empty network
// (0xF000, 0xA000); the comment stays.
void ResetNetwork(Network& network);

// The texts thrown by the translation for an error code ("_0" ...).
std::u16string EncodeErrorText(std::u16string_view code);
std::u16string DecodeErrorText(std::u16string_view code);

}  // namespace korvex
