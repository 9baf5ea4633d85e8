#pragma once
// Writing one reference while online: a value or a force of a bit, or the
// registers a typed value gives in a display format. Each register or bit
// written is one Write Reference package.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ladder/model.h"

namespace korvex {

using WriteItem = std::array<uint16_t, 3>;

// The packages a write sends, in order; empty when nothing is written: the
// reference is not 0xxxx, 1xxxx, 3xxxx, 4xxxx or P within the configured
// counts, the text does not give a value, or the value would run past the
// last register of its kind.
//   An empty text never writes, whatever the format: a force is asked for
//   with ReferenceForceItems alone, never by leaving a value out.
//   Bits: "1"/"ON" set the value bit, "0"/"OFF" clear it (exact letters).
//   Registers: the text in the display format `choice`.
std::vector<WriteItem> ReferenceWriteItems(std::u16string_view reference, std::u16string_view text, uint8_t choice,
                                           const ReferenceRanges& ranges);
// The force bit of a bit reference with `choice` as its new state: 0
// ("Enable Force") forces, 1 ("Disable Force") releases; 2 ("Unknowable")
// and any register write nothing.
std::vector<WriteItem> ReferenceForceItems(std::u16string_view reference, uint8_t choice,
                                           const ReferenceRanges& ranges);

// The workers, on the calling thread: command mode, the packages, command
// mode left; each write made is reported as "Write 00005 = ON" (the force
// by its choice's name), a failure as "Write Reference Failed." with its
// reason. False when it failed or had nothing to write.
bool WriteReferenceWorker(const std::u16string& reference, const std::u16string& text, uint8_t choice);
bool ForceReferenceWorker(const std::u16string& reference, uint8_t choice);
// Start them on a link thread while online and no command runs; false (and
// nothing started) when there is nothing to write.
bool StartWriteReference(std::u16string reference, std::u16string text, uint8_t choice);
bool StartForceReference(std::u16string reference, uint8_t choice);

}  // namespace korvex
