/*
 * Builds the state a fresh download leaves: the project's tables copied into the PLC's arrays, the
 * ladder code in the PLC's form, refreshed program counters, and the run state set.
 */
#include "plcsim/project_power_on.h"

#include <algorithm>

#include "core/link/transfer_blocks.h"
#include "core/plcconfig/config_table.h"
#include "plcsim/sim_program.h"

namespace korvex::sim {

PlcState PowerOnState(const ProjectTables& project)
{
    PlcState s;
    // copy_n with min cuts a project table longer than the PLC's array; a shorter one leaves the
    // rest as a new PlcState holds it.
    std::copy_n(project.configTable.begin(), std::min(project.configTable.size(), s.config.size()), s.config.begin());
    // The code as a download sends it, so the PLC runs what it would get.
    s.program = CodeForPlc(project.ladderCode);
    ToPlcForm(s.program);
    std::copy_n(project.latchCoilTable.begin(), std::min(project.latchCoilTable.size(), s.latch.size()),
                s.latch.begin());
    std::copy_n(project.systemMap.begin(), std::min(project.systemMap.size(), s.systemMap.size()),
                s.systemMap.begin());
    std::copy_n(project.userMap.begin(), std::min(project.userMap.size(), s.userMap.size()), s.userMap.begin());
    s.UpdateProgramCounters();
    // Set after the configuration table is copied, which would otherwise overwrite it.
    s.config[cfg::RunState] = 1;
    return s;
}

}  // namespace korvex::sim
