#include "core/link/program_check.h"

#include <mutex>

#include "core/common/project_data.h"
#include "core/link/link_modes.h"
#include "core/link/monitor_messages.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/plcconfig/config_table.h"

namespace korvex {

std::vector<uint16_t> PlcFormOf(std::vector<uint16_t> code)
{
    // Decided on the project's words, so a changed word never makes the next pair.
    const std::vector<uint16_t> original = code;
    for (size_t i = 0; i + 1 < original.size(); ++i)
        if ((original[i] & 0xF800) == 0xC000 && (original[i + 1] & 0xF000) == 0xE000)
            code[i + 1] = static_cast<uint16_t>(code[i + 1] + 0x200);
    return code;
}

bool PlcProgramMatchesProject()
{
    std::vector<uint16_t> project;
    {
        std::lock_guard lock(DataLock());
        project = PlcFormOf(Project().ladderCode);
    }
    std::vector<uint8_t> table;
    pkg::ReadConfigTable(table, 0);
    if (table.size() < 2 * (cfg::UsedLadderMemory + 1))
        return false;
    const size_t length = WordAt(table, cfg::UsedLadderMemory);
    if (length != project.size())
        return false;
    std::vector<uint16_t> plc;
    for (uint16_t block = 1; plc.size() < length; ++block) {
        std::vector<uint8_t> data;
        pkg::ReadLadderCode(data, block, pkg::CommandDelay());
        if (data.size() < 2)
            return false;  // an empty answer while words remain: never read forever
        for (size_t i = 0; i + 1 < data.size(); i += 2)
            plc.push_back(WordAt(data, i / 2));
        if (block == 0xFFFF)
            return false;
    }
    plc.resize(length);
    return plc == project;
}

void CheckPlcProgram()
{
    if (!PlcProgramMatchesProject())
        ReportLine(msg::ProgramDiffers);
}

}  // namespace korvex
