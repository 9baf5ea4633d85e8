#include "core/session/startup.h"

#include <memory>
#include <mutex>

#include "core/common/link_state.h"
#include "core/common/view_options.h"
#include "core/edit/change_engine.h"
#include "core/edit/memory_registration.h"
#include "core/iomap/map_image.h"
#include "core/iomap/map_operations.h"
#include "core/ladder/function_catalogue.h"
#include "core/link/monitor_cache.h"
#include "core/link/online_changes.h"
#include "core/link/package.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"
#include "core/settings/module_catalogue.h"

namespace korvex {

void ResetCoreState()
{
    {
        std::lock_guard lock(DataLock());
        ProjectData& p = Project();
        NewProjectTables(p);
        p.networks.clear();
    }
    ResetViewOptions();
    ResetLinkFlags();
    LoadLinkSettings();
}

void ResetToNewProject()
{
    std::lock_guard lock(DataLock());
    ProjectData& p = Project();
    NewProjectTables(p);
    FillEmptyMap(p.systemMap);
    FillEmptyMap(p.userMap);
    // The empty program (0xF000, 0xA000) is built and registered like any
    // loaded one, so the memory counters count its two words.
    RebuildProgram(p);
    ReloadMapEditor();
    SetLastPage(-1);
}

void InitialiseCore()
{
    ResetCoreState();
    // Catalogues and the operation-name table are loaded here, in this order:
    // function blocks, modules, operation names.
    LoadFunctionCatalogue();
    LoadModuleCatalogue();
    BuildOperationNameTable();
    // Edits made while online reach the PLC through the online-change service.
    SetOnlineChangeHook([](ChangeJournal journal) { StartUpdateChangesToPlc(std::move(journal)); });
    ResetToNewProject();
}

void ShutdownCore() { SaveLinkSettings(); }

}  // namespace korvex
