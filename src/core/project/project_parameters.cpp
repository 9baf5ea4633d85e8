/*
 * Binds the parameter conversions to the open project's configuration table; the ranges are
 * rebuilt from the table on every call, so they follow whatever table the project holds at that
 * moment.
 */
#include "core/project/project_parameters.h"

#include "core/project/project_data.h"

namespace korvex {

ReferenceRanges ProjectRanges() { return ReferenceRanges::From(Project().configTable); }

ParameterCode ParameterToCode(ReferenceKind kind, uint32_t value)
{
    return ParameterToCode(kind, value, ProjectRanges());
}

std::optional<Parameter> ParameterFromCode(ParameterCode code) { return ParameterFromCode(code, ProjectRanges()); }

std::optional<Parameter> ParseParameter(std::u16string_view text) { return ParseParameter(text, ProjectRanges()); }

std::u16string ParameterText(ReferenceKind kind, uint32_t value) { return ParameterText(kind, value, ProjectRanges()); }

}  // namespace korvex
