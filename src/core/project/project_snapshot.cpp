/*
 * Holds the single process-wide snapshot, created on first use.
 */
#include "core/project/project_snapshot.h"

namespace korvex {

ProjectSnapshot& Snapshot()
{
    static ProjectSnapshot snapshot;
    return snapshot;
}

}  // namespace korvex
