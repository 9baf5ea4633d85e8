#include "core/project/startup.h"

#include <memory>
#include <mutex>

#include "core/common/project_data.h"
#include "core/common/view_options.h"
#include "core/link/link_state.h"
#include "core/link/package.h"
#include "core/project/link_settings.h"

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
    // The empty program: one empty network, whose code is the two words above.
    auto empty = std::make_shared<Network>();
    empty->code = {0xF000, 0xA000};
    p.networks.clear();
    p.networks.push_back(std::move(empty));
}

void InitialiseCore()
{
    ResetCoreState();
    // Catalogues and the operation-name table are loaded here, in this order:
    // function blocks, modules, operation names.
    BuildOperationNameTable();
    ResetToNewProject();
}

void ShutdownCore() { SaveLinkSettings(); }

}  // namespace korvex
