/*
 * Compares the program the PLC holds with the project's, word for word, after PlcFormOf turns the
 * project's words into the form a download leaves in the PLC. ProgramCheck is a small state
 * machine: Start copies the project's code and resets the state. Each Step reads first the
 * configuration table for the program length, then one ladder block per call. Finish records the
 * result and, on a mismatch read in full, the differing networks found by DifferingNetworks.
 * PlcProgramMatchesProject runs the same steps in one go.
 */
#include "core/link/program_check.h"

#include <algorithm>
#include <mutex>

#include "core/compare/compare_messages.h"
#include "core/compare/project_diff.h"
#include "core/link/link_modes.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"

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

std::vector<NetworkPairing> DifferingNetworks(const std::vector<uint16_t>& project, const std::vector<uint16_t>& plc)
{
    // Both programs are split into networks and each network is reduced to a key, so AlignNetworks
    // can pair equal networks and score the rest with the lambda below.
    const auto a = SplitNetworks(project);
    const auto b = SplitNetworks(plc);
    auto keys = [](const std::vector<std::vector<uint16_t>>& networks) {
        std::vector<uint64_t> k;
        for (const auto& n : networks)
            k.push_back(NetworkKey(n.data(), n.size()));
        return k;
    };
    // Alike: words equal at the same place.
    return AlignNetworks(keys(a), keys(b), [&](size_t i, size_t j) {
        size_t same = 0;
        // Word 0 of each network is left out of the count, and words past the shorter network
        // never count: networks of 5 and 3 words compare words 1 and 2 only.
        for (size_t w = 1; w < std::min(a[i].size(), b[j].size()); ++w)
            same += a[i][w] == b[j][w];
        return same;
    });
}

std::u16string DifferingNetworksText(const std::vector<NetworkPairing>& differences)
{
    std::u16string text = Text(msg::DifferingNetworks);
    for (size_t i = 0; i < differences.size(); ++i) {
        const NetworkPairing& d = differences[i];
        // An added network exists only in the PLC, so it is numbered by its PLC position (after);
        // every other kind uses the project's position (before).
        const std::string number = std::to_string(d.kind == NetworkPairing::Kind::Added ? d.after : d.before);
        if (i > 0)
            text += u", ";
        // The decimal digits are ASCII, so widening each char gives the same UTF-16 text.
        text += std::u16string(number.begin(), number.end());
        if (d.kind == NetworkPairing::Kind::Added)
            text += Text(msg::NetworkOnlyInPlc);
        else if (d.kind == NetworkPairing::Kind::Removed)
            text += Text(msg::NetworkOnlyInProject);
    }
    return text;
}

void ProgramCheck::Start()
{
    {
        std::lock_guard lock(DataLock());
        // The copy is taken under DataLock, so the project can be edited while the PLC is read
        // without changing what is compared.
        project_ = PlcFormOf(Project().ladderCode);
    }
    plc_.clear();
    haveLength_ = false;
    length_ = 0;
    block_ = 1;
    matches_ = false;
    differences_.clear();
    state_ = State::Reading;
}

void ProgramCheck::Finish(bool matches)
{
    matches_ = matches;
    // A program read to its end is lined up with the project's.
    if (!matches && haveLength_ && plc_.size() >= length_) {
        plc_.resize(length_);
        differences_ = DifferingNetworks(project_, plc_);
    }
    state_ = State::Done;
    // The PLC copy is only needed for the comparison, so its memory is released.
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
        // The table must hold the UsedLadderMemory word: with that word's index n, it needs at
        // least 2*(n+1) bytes.
        if (table.size() < 2 * (cfg::UsedLadderMemory + 1))
            return Finish(false);
        length_ = WordAt(table, cfg::UsedLadderMemory);
        haveLength_ = true;
        // An empty PLC program matches only an empty project, and no blocks are read.
        if (length_ == 0)
            return Finish(project_.empty());
        return;
    }
    std::vector<uint8_t> data;
    pkg::ReadLadderCode(data, block_, pkg::CommandDelay());
    if (data.size() < 2)
        return Finish(false);  // an empty answer while words remain: never read forever
    // Bytes are taken two at a time as words; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < data.size(); i += 2)
        plc_.push_back(WordAt(data, i / 2));
    // The whole program is read even after a difference, to name the networks.
    if (plc_.size() >= length_)
        return Finish(length_ == project_.size() &&
                      std::equal(project_.begin(), project_.end(), plc_.begin()));
    // block_ is 16-bit, so reaching the last block number ends the check instead of wrapping to 0.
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
