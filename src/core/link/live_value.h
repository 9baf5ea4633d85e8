#pragma once
// The live value of a reference as the status pages and the ladder view
// show it, read from the monitoring caches (marking what it reads while a
// view collects requests): "ON"/"OFF" for bits, the display format's text
// for registers, the moving stale bar while any record it needs is stale,
// and nothing while the link is not online.

#include <cstdint>
#include <string>

#include "core/ladder/parameter_code.h"

namespace korvex {

// Value column text. `format` is the row's display format (ignored for bits).
std::u16string LiveValueText(const Parameter& ref, int format, bool online, uint32_t now,
                             const ReferenceRanges& ranges);
// Status column text: the force state of a bit ("Enable Force" when forced,
// "Disable Force", "Unknowable" while stale or offline), the format name of
// a register.
std::u16string LiveStatusText(const Parameter& ref, int format, bool online);

}  // namespace korvex
