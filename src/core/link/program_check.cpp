#include "core/link/program_check.h"

#include <algorithm>
#include <mutex>

#include "core/common/project_data.h"
#include "core/link/link_modes.h"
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

void ProgramCheck::Start()
{
    {
        std::lock_guard lock(DataLock());
        project_ = PlcFormOf(Project().ladderCode);
    }
    plc_.clear();
    haveLength_ = false;
    length_ = 0;
    block_ = 1;
    matches_ = false;
    state_ = State::Reading;
}

void ProgramCheck::Finish(bool matches)
{
    matches_ = matches;
    state_ = State::Done;
    plc_.clear();
    plc_.shrink_to_fit();
}

void ProgramCheck::Step()
{
    if (!Active())
        return;
    if (!haveLength_) {
        std::vector<uint8_t> table;
        pkg::ReadConfigTable(table, 0);
        if (table.size() < 2 * (cfg::UsedLadderMemory + 1))
            return Finish(false);
        length_ = WordAt(table, cfg::UsedLadderMemory);
        haveLength_ = true;
        if (length_ != project_.size())
            return Finish(false);
        if (length_ == 0)
            return Finish(true);
        return;
    }
    std::vector<uint8_t> data;
    pkg::ReadLadderCode(data, block_, pkg::CommandDelay());
    if (data.size() < 2)
        return Finish(false);  // an empty answer while words remain: never read forever
    for (size_t i = 0; i + 1 < data.size(); i += 2)
        plc_.push_back(WordAt(data, i / 2));
    // Compare as the words come, so a difference ends the check early.
    const size_t upto = std::min(plc_.size(), length_);
    if (!std::equal(plc_.begin(), plc_.begin() + static_cast<std::ptrdiff_t>(upto), project_.begin()))
        return Finish(false);
    if (plc_.size() >= length_)
        return Finish(true);
    if (block_ == 0xFFFF)
        return Finish(false);
    ++block_;
}

bool PlcProgramMatchesProject()
{
    ProgramCheck check;
    check.Start();
    while (check.Active())
        check.Step();
    return check.Matches();
}

}  // namespace korvex
