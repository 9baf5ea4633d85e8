#pragma once
// Parameters read and written with the ranges of the open project's
// configuration table. The caller holds DataLock where another thread may
// replace the table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ladder/parameter_code.h"

namespace korvex {

ReferenceRanges ProjectRanges();
ParameterCode ParameterToCode(ReferenceKind kind, uint32_t value);
std::optional<Parameter> ParameterFromCode(ParameterCode code);
std::optional<Parameter> ParseParameter(std::u16string_view text);
std::u16string ParameterText(ReferenceKind kind, uint32_t value);

}  // namespace korvex
