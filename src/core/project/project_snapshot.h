#pragma once
// A full copy of the file-backed project tables and the coil usage counts,
// taken before an operation that replaces them and put back when it fails.

#include "core/project/project_data.h"

namespace korvex {

class ProjectSnapshot {
public:
    // Copies every member of ProjectTables out of `project`.
    void Take(const ProjectData& project) { tables_ = project; }
    // Copies them back; the network list and the editing state are not touched.
    void Restore(ProjectData& project) const { static_cast<ProjectTables&>(project) = tables_; }
    const ProjectTables& tables() const { return tables_; }

private:
    ProjectTables tables_;
};

// The one snapshot of the operations that replace the project (New, Open,
// upload, download, update of the I/O map); each of them overwrites it.
ProjectSnapshot& Snapshot();

}  // namespace korvex
