// Any bytes as a project file: the whole read and both imports. A file the
// reader accepts must be written and read back to the same tables.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/common/error_text.h"
#include "core/files/project_file.h"
#include "core/project/project_data.h"

namespace {

bool SameTables(const korvex::ProjectTables& a, const korvex::ProjectTables& b)
{
    return a.projectHeader == b.projectHeader && a.configTable == b.configTable &&
           a.latchCoilTable == b.latchCoilTable && a.pulseTable == b.pulseTable && a.ladderCode == b.ladderCode &&
           a.systemMap == b.systemMap && a.userMap == b.userMap && a.referenceComments == b.referenceComments &&
           a.networkComments == b.networkComments && a.statusPages == b.statusPages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvex;
    const std::span<const uint8_t> bytes(data, size);
    for (ProjectReadMode mode :
         {ProjectReadMode::Whole, ProjectReadMode::ReferenceComments, ProjectReadMode::StatusPages}) {
        ProjectTables t;
        ResetProjectTables(t);
        const ProjectTables before = t;
        try {
            ReadProjectBytes(bytes, t, mode);
        } catch (const ErrorText&) {
            if (!SameTables(t, before))
                __builtin_trap();  // a failed read must leave the tables alone
            continue;
        }
        if (mode != ProjectReadMode::Whole)
            continue;
        std::vector<uint8_t> image;
        try {
            image = SerialiseProject(t);
        } catch (const ErrorText&) {
            continue;  // text the code page reads but cannot write back is refused, not lost
        }
        ProjectTables again;
        ResetProjectTables(again);
        ReadProjectBytes(image, again);
        if (!SameTables(t, again))
            __builtin_trap();
    }
    return 0;
}
