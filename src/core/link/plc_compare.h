#pragma once
// Compare With PLC: the PLC's configuration table, I/O maps, program and
// latch coils are read into memory and compared with a project's tables by
// the project diff. The open project is not touched: the log in's password
// is put back, nothing is replaced.

#include <optional>

#include "core/compare/project_diff.h"
#include "core/project/project_data.h"

namespace korvex {

// The PLC's tables over a copy of `reference`: the configuration words an
// upload takes, the maps, the program and the latch coils come from the
// PLC; whatever the PLC does not hold (comments, pages, header, the pulse
// table, the other configuration words) stays as in `reference`, so that
// only real differences show. The caller is in command mode. Throws ErrorText.
ProjectTables ReadPlcTables(const ProjectTables& reference);

// `reference` with what the PLC owns taken from `plc`: the configuration
// words a download never changes (PlcOwnsConfigWord) and the system I/O map
// (the modules the PLC found; a download writes only the user map).
ProjectTables WithPlcOwned(const ProjectTables& reference, const ProjectTables& plc);

// The command-mode worker, on the calling thread: log in, read, log off,
// compare. The steps and a failure are reported as the transfers report
// theirs; after "Compare With PLC OK." the PLC's type name and, where they
// differ from the reference, the PLC's own words and system map follow as
// information. Returns the differences (PLC second) without what the PLC
// owns, so a project just downloaded compares equal; nullopt on failure.
std::optional<ProjectDifference> CompareWithPlcWorker(const ProjectTables& reference);

// PLC > Compare With PLC...: with the link idle, compares the open project
// with the PLC on a link thread and reports the differences as output
// lines and a summary box. False (nothing happens) when the link is busy.
bool StartCompareWithPlc();

}  // namespace korvex
