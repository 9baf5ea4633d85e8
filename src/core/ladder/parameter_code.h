#pragma once
// Function-block parameters three ways: the ParameterCode that the code
// words carry, the text the user types and reads ("40001", "#100", "#00FFH",
// "P0003", "L0012"), and the allowed-value flags of a catalogue node that say
// which of them a node accepts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ladder/model.h"

namespace korvex {

// A parameter as the code words carry it; above 0xFFFF it is two words, the
// high one an extension word 0xD8xx.
using ParameterCode = uint32_t;
// The code of a node that takes no value.
inline constexpr ParameterCode kNoValueCode = 0x9000;

struct Parameter {
    ReferenceKind kind = ReferenceKind::None;
    uint32_t value = 0;
    bool operator==(const Parameter&) const = default;
};

// Allowed-value flags of a node (the PARAi letters of the catalogue).
namespace allow {
inline constexpr uint32_t Coil = 0x0001;             // letter 0
inline constexpr uint32_t DiscreteInput = 0x0002;    // letter 1
inline constexpr uint32_t InputRegister = 0x0004;    // letter 3
inline constexpr uint32_t HoldingRegister = 0x0008;  // letter 4
inline constexpr uint32_t RangeMask = 0x00F0;        // constant range kind 1..11 (letters A..K)
inline constexpr int RangeShift = 4;
inline constexpr uint32_t PNumber = 0x0100;          // letter P
inline constexpr uint32_t LMask = 0x3000;            // L kinds 1..3 (letters L, M, N)
inline constexpr int LShift = 12;
inline constexpr uint32_t DropRackSlotRange = 11;    // range kind K
}  // namespace allow

// ORs the flags of the letters; anything else (lower case, '2', 'O', ...) is skipped.
uint32_t AllowedFlagsFromLetters(std::u16string_view letters);
// What a node accepts, as shown to the user: 0x0048 gives "4xxxx,#0-9999,#0-270FH".
std::u16string AllowedValuesText(uint32_t allowed);

// Start of the register area in function-block data memory: 512 words of
// bits when inputs and coils together fit 8192 bits, else 768.
uint32_t BitWordsBase(const ReferenceRanges& ranges);

// Kind and value to code. Values are taken as given (checked beforehand by
// ParseParameter and CheckParameter); kind None gives kNoValueCode.
ParameterCode ParameterToCode(ReferenceKind kind, uint32_t value, const ReferenceRanges& ranges);
// Code back to kind and value; nullopt for codes that name no parameter
// (kNoValueCode among them).
std::optional<Parameter> ParameterFromCode(ParameterCode code, const ReferenceRanges& ranges);

// The configuration check of a parsed value: data references within the
// configured counts, P numbers up to 15, L numbers 1..150; constants pass.
bool PassesConfiguration(const Parameter& p, const ReferenceRanges& ranges);
// Text to kind and value, including the configuration check.
std::optional<Parameter> ParseParameter(std::u16string_view text, const ReferenceRanges& ranges);
// Whether a node with these allowed-value flags accepts the parameter.
bool CheckParameter(uint32_t allowed, ReferenceKind kind, uint32_t value);
// The text form; empty when the value fails the configuration check.
std::u16string ParameterText(ReferenceKind kind, uint32_t value, const ReferenceRanges& ranges);

// Node 0 of the module blocks holds a drop-rack-slot number written in
// decimal digits (drop x 100 + rack x 10 + slot); the code word packs it as
// drop << 5 | (rack - 1) << 3 | (slot - 1).
uint16_t PackDropRackSlot(uint32_t drs);
uint32_t UnpackDropRackSlot(uint16_t word);

}  // namespace korvex
