#pragma once
// The differences between two projects, in the lines of the project text
// form: networks added, removed and changed (lined up by content), and the
// lines of every other table that differ. Used by `korvex-cli diff`, by the
// comparison with the PLC and by the program check made when going online.

#include <string>
#include <vector>

#include "core/compare/network_alignment.h"
#include "core/files/project_text.h"
#include "core/project/project_data.h"

namespace korvex {

struct NetworkDifference {
    NetworkPairing pairing;
    // The lines only the first has ("-") and only the second has ("+"); for
    // an added or removed network, all of its lines.
    std::vector<std::string> removed;
    std::vector<std::string> added;
};

struct LineDifference {
    std::string section;  // "" for top-level lines, else the map or page the line belongs to
    std::string before;   // empty: the line was added
    std::string after;    // empty: the line was removed
};

struct ProjectDifference {
    std::vector<NetworkDifference> networks;
    std::vector<LineDifference> lines;
    bool Empty() const { return networks.empty() && lines.empty(); }
};

struct DiffScope {
    // Networks equal in code but not in comment differ; comment tables compared.
    bool comments = true;
    // Header, pulse table and status pages compared (the PLC holds none of them).
    bool fileOnly = true;
};

ProjectDifference DiffProjects(const ProjectTables& first, const ProjectTables& second, DiffScope scope = {});

// The report, one line each: "+ network 3", "- network 5", "~ network 7"
// (or "~ network 7 -> 8" when the numbers differ) followed by the cell
// lines "  - ..." and "  + ...", then "- LINE" / "+ LINE" for the tables,
// under a "map user" or page head line where they belong. The values of the
// password words are shown as kMaskedPassword unless `showPassword`: a
// changed password still shows as a changed line.
std::vector<std::string> DiffReport(const ProjectDifference& difference, bool showPassword = false);

// The networks of a program's code words, split at each network mark.
std::vector<std::vector<uint16_t>> SplitNetworks(const std::vector<uint16_t>& code);

}  // namespace korvex
