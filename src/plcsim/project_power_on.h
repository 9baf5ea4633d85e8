#pragma once
// The simulated PLC as a download of a project leaves it, just powered on
// and running: the project's program in the PLC's form, its configuration
// table, I/O maps and latch table. Nothing else is kept from an earlier
// run: every coil, input and register starts at 0 (a latched coil starts
// OFF as well, the project holding no coil values), nothing is forced.

#include "core/project/project_data.h"
#include "plcsim/plc_state.h"

namespace korvex::sim {

PlcState PowerOnState(const ProjectTables& project);

}  // namespace korvex::sim
