#pragma once
// How a register value is shown on a status page and how typed text becomes
// register words, for the nineteen display formats.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ladder/model.h"

namespace korvex {

enum class DisplayFormat : uint8_t {
    Dec = 0,
    Hex,
    SignedDec,
    SignedHex,
    LongDec,
    LongHex,
    LongSignedDec,
    LongSignedHex,
    LongDecSwap,
    LongHexSwap,
    LongSignedDecSwap,
    LongSignedHexSwap,
    FloatIeee,
    FloatIeeeSwap,
    Float,
    FloatSwap,
    Bin,
    Ascii,
    Pointer,
};
inline constexpr int kDisplayFormatCount = 19;

// The name in the Status column's choice list ("Dec", "Long Hex(Swap)", ...).
std::u16string_view DisplayFormatName(int format);
// Registers a format reads: 1, 2 for the 32-bit and float formats; 0 for Ascii (open-ended).
int DisplayFormatRegisters(DisplayFormat format);

// The PLC's own 32-bit float: bits 31..8 mantissa with its leading one,
// bit 7 sign, bits 6..0 exponent e where the IEEE exponent is e + 62.
float PlcFloatToFloat(uint32_t bits);
// nullopt when the value does not fit (IEEE exponent above 189, NaN, infinity).
std::optional<uint32_t> FloatToPlcFloat(float value);

// The shown text of a register format (not Ascii, not Pointer) from the
// registers n, n + 1; nullopt when too few registers are given.
std::optional<std::u16string> ShowRegisterValue(DisplayFormat format, std::span<const uint16_t> registers);

// "Ascii": low byte then high byte of each register until a zero byte; the
// bytes are code page 936 text. `fresh` are the consecutive fresh registers
// from n. nullopt (stale bar) when none is fresh or the bytes do not convert;
// "..." is appended when the fresh registers end before a zero byte.
std::optional<std::u16string> ShowAsciiValue(std::span<const uint16_t> fresh);

// The register words that a typed value writes from n upward, in writing
// order; nullopt when the text does not give a value of the format.
// Not for Pointer, which needs the configured counts (ParsePointerValue).
std::optional<std::vector<uint16_t>> ParseWrittenValue(DisplayFormat format, std::u16string_view text);

// "Pointer": register n as the parameter code of a data reference (0xxxx,
// 1xxxx, 3xxxx, 4xxxx as a function block would take it), shown as its
// text; nullopt for anything else (the caller shows "Invalid Pointer").
std::optional<std::u16string> ShowPointerValue(uint16_t word, const ReferenceRanges& ranges);
// Typed reference text to the register word; nullopt writes nothing.
std::optional<uint16_t> ParsePointerValue(std::u16string_view text, const ReferenceRanges& ranges);

// The moving bar of a stale value: one "+" among seven "-", a step every 200 ms.
std::u16string StaleBar(uint64_t nowMs);

}  // namespace korvex
