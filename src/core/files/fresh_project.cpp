/*
 * Puts the tables in the New or Open state with empty system and user maps, and afterwards
 * rebuilds the program and reloads the map editor.
 */
#include "core/files/fresh_project.h"

#include "core/edit/memory_registration.h"
#include "core/iomap/map_image.h"
#include "core/iomap/map_operations.h"

namespace korvex {

void SetNewState(ProjectTables& t, bool withCode)
{
    if (withCode)
        NewProjectTables(t);
    else
        ResetProjectTables(t);
    FillEmptyMap(t.systemMap);
    FillEmptyMap(t.userMap);
}

void RebuildDerivedData()
{
    RebuildProgram(Project());
    ReloadMapEditor();
}

}  // namespace korvex
