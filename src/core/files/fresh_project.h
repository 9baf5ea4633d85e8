#pragma once
// The state a project is made or read into, and what is derived from it
// once its tables are in place. Shared by New, Open, the imports and the
// upload from the PLC.

#include "core/project/project_data.h"

namespace korvex {

// The New state of the tables: the empty maps included, and the empty
// network's two code words when `withCode` (New), without them for Open.
void SetNewState(ProjectTables& tables, bool withCode);
// After a successful New, Open or import: the ladder program is rebuilt from
// LadderCode and NetworkComments with its memory registration, and the I/O
// map editor reloads from UserMap. Throws on a program that does not load.
void RebuildDerivedData();

}  // namespace korvex
