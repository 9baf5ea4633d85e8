/*
 * Holds the single process-wide project object and puts its file-backed tables back into the state
 * of a new project.
 */
#include "core/project/project_data.h"

#include "core/common/common_messages.h"
#include "core/common/message_table.h"

namespace korvex {

ProjectData& Project()
{
    static ProjectData data;
    return data;
}

void ResetProjectTables(ProjectTables& t)
{
    t.modified = false;
    t.filePath.clear();
    t.projectHeader.fill(0);
    t.configTable = NewConfigTable();
    // assign fills the existing vectors in place, so the containers themselves are kept while
    // their contents are replaced.
    t.latchCoilTable.assign(kLatchCoilWords, 0);
    t.pulseTable.assign(kPulseTableWords, 0);
    t.ladderCode.clear();
    t.ladderCode.reserve(kLadderCodeReserve);
    t.systemMap.assign(kMapWords, 0);
    t.userMap.assign(kMapWords, 0);
    t.referenceComments.clear();
    t.networkComments.clear();
    t.statusPages.clear();
    // A reset project still has one empty status page, named by the StatusPage1 message text.
    t.statusPages[Text(msg::StatusPage1)] = {};
    t.coilCounts.assign(kCoilCounters, 0);
}

void NewProjectTables(ProjectTables& t)
{
    ResetProjectTables(t);
    t.ladderCode.push_back(0xF000);
    t.ladderCode.push_back(0xA000);
}

}  // namespace korvex
