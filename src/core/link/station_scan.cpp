/*
 * Scans a list of station numbers on the link's line by asking each station once for its
 * configuration table, and turns each full answer into a StationReport. ScanStations borrows the
 * link's station setting and the port's first-byte waits for the scan, then puts both back at the
 * end. ReportOf reads the report fields by word index, and StationReportLine formats one report as
 * a line of text.
 */
#include "core/link/station_scan.h"

#include "core/common/text_conv.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/plcconfig/config_table.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

StationReport ReportOf(uint8_t station, const std::vector<uint8_t>& table)
{
    StationReport r;
    r.station = station;
    // WordAt takes word indices; the caller has checked that the table holds kConfigTableWords
    // words, so the loop's indices stay within it.
    auto word = [&](int i) { return WordAt(table, static_cast<size_t>(i)); };
    r.running = word(cfg::RunState) != 0;
    r.networks = word(cfg::NetworkCount);
    r.usedMemory = word(cfg::UsedLadderMemory);
    r.totalMemory = word(cfg::TotalLadderMemory);
    r.coils = word(cfg::Coils);
    r.discreteInputs = word(cfg::DiscreteInputs);
    r.inputRegisters = word(cfg::InputRegisters);
    r.holdingRegisters = word(cfg::HoldingRegisters);
    ConfigTable t{};
    for (int i = 0; i < kConfigTableWords; ++i)
        t[static_cast<size_t>(i)] = word(i);
    r.typeName = TypeNameOf(t);
    return r;
}

}  // namespace

std::string StationReportLine(const StationReport& r)
{
    auto text = [](const MessageText& m) { return ToUtf8(Text(m)); };
    char number[8];
    // The number is right-aligned in three places, so the lines for stations 1 and 255 line up.
    std::snprintf(number, sizeof number, "%3d", r.station);
    std::string line = text(msg::ScanStation) + number + ": " + text(r.running ? msg::ScanRunning : msg::ScanStopped) +
                       ", " + std::to_string(r.networks) + text(msg::ScanNetworks) + ", " + text(msg::ScanMemory) +
                       std::to_string(r.usedMemory) + "/" + std::to_string(r.totalMemory) + text(msg::ScanWords) +
                       ", " + text(msg::ScanCounts) + std::to_string(r.coils) + "/" +
                       std::to_string(r.discreteInputs) + "/" + std::to_string(r.inputRegisters) + "/" +
                       std::to_string(r.holdingRegisters);
    if (!r.typeName.empty())
        line += ", " + r.typeName;
    return line;
}

std::vector<StationReport> ScanStations(const ScanRequest& request)
{
    EnterCommand();
    const uint8_t station = Settings().station;
    const PortParams before = Port().Params();
    // A wait of 0 or less means the default: kScanWaitNetwork for a network device, kScanWaitTty
    // otherwise. The same value is set for both waits.
    const int wait = request.waitMs > 0 ? request.waitMs : (Port().IsNetwork() ? kScanWaitNetwork : kScanWaitTty);
    Port().SetFirstByteWaits(wait, wait);
    std::vector<StationReport> found;
    for (size_t i = 0; i < request.stations.size(); ++i) {
        const uint8_t s = request.stations[i];
        if (request.progress && !request.progress(i, s))
            break;
        // Each request goes to the station held in Settings(), so that setting is changed for each
        // station and restored after the loop.
        Settings().station = s;
        std::vector<uint8_t> table;
        try {
            // One question, no retries: a silent station is the usual answer here.
            ExchangePackage(table, op::ReadConfigTable, 0, 4, 0);
        } catch (const ErrorText&) {
            // A station that does not answer is skipped, not treated as an error.
            continue;
        }
        // A short answer cannot fill every table word that ReportOf reads, so it is skipped too.
        if (table.size() < kConfigTableWords * 2u)
            continue;
        found.push_back(ReportOf(s, table));
        if (request.found)
            request.found(found.back());
    }
    Settings().station = station;
    Port().SetFirstByteWaits(before.timeWait, before.netTimeWait);
    ExitCommand();
    return found;
}

}  // namespace korvex
