// Station lists and the scan of a line of several simulated PLCs: who
// answers, what each reports, and that the link is left as it was.

#include <gtest/gtest.h>

#include "core/link/station_list.h"
#include "core/link/station_scan.h"
#include "core/plcconfig/config_table.h"
#include "link/sim_fixture.h"

using namespace korvex;

TEST(StationList, Parsing)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<uint8_t> stations;
    } cases[] = {
        {"1,2,5", true, {1, 2, 5}},
        {"1-3", true, {1, 2, 3}},
        {"5,1-2,2", true, {1, 2, 5}},
        {"7", true, {7}},
        {"250-255", true, {250, 251, 252, 253, 254, 255}},
        {"0", true, {0}},
        {"", false, {}},
        {"1,", false, {}},
        {",1", false, {}},
        {"3-1", false, {}},
        {"1-", false, {}},
        {"256", false, {}},
        {"1-300", false, {}},
        {"a", false, {}},
        {"1;2", false, {}},
        {" 1", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out{99};
        EXPECT_EQ(ParseStationList(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.stations : std::vector<uint8_t>{99}) << c.text;
    }
}

class StationScanTest : public test::SimLinkTest {};

TEST_F(StationScanTest, FindsTheAnsweringStationsAndLeavesTheLinkAsItWas)
{
    sim::SimOptions o;
    o.station = 1;
    o.otherStations = {2, 5};
    o.program = {0xF000, 0xA000};
    StartPlc(o);
    plc().Station(5)->WithState([](sim::PlcState& s) { s.config[cfg::RunState] = 1; });
    Settings().station = 9;
    std::vector<uint8_t> asked;
    std::vector<uint8_t> told;
    ScanRequest request;
    request.stations = {1, 2, 3, 4, 5, 6};
    request.progress = [&](size_t index, uint8_t station) {
        EXPECT_EQ(index, asked.size());
        asked.push_back(station);
        return true;
    };
    request.found = [&](const StationReport& r) { told.push_back(r.station); };
    const std::vector<StationReport> found = ScanStations(request);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(asked, request.stations);
    EXPECT_EQ(told, (std::vector<uint8_t>{1, 2, 5}));
    EXPECT_FALSE(found[0].running);
    EXPECT_TRUE(found[2].running);
    EXPECT_EQ(found[0].typeName, "KORVEX-SIM 5.1");
    EXPECT_EQ(StationReportLine(found[2]).rfind("station   5: running, ", 0), 0u) << StationReportLine(found[2]);
    // The link's station and waits are its own again, and the port is closed.
    EXPECT_EQ(Settings().station, 9);
    EXPECT_FALSE(Port().IsOpen());
    EXPECT_TRUE(IsLinkIdle());
    // A silent station is asked once, without the retries of a transfer:
    // one request each for 3, 4 and 6.
    EXPECT_EQ(plc().Stats().ignored, 3u);

    // Told to stop, the scan ends before the next station.
    asked.clear();
    request.progress = [&](size_t, uint8_t station) {
        asked.push_back(station);
        return station < 2;
    };
    EXPECT_EQ(ScanStations(request).size(), 1u);
    EXPECT_EQ(asked, (std::vector<uint8_t>{1, 2}));
}

TEST_F(StationScanTest, APortThatDoesNotOpenIsAnError)
{
    Settings().device = "/nonexistent/tty";
    ScanRequest request;
    request.stations = {1};
    EXPECT_THROW(ScanStations(request), ErrorText);
    EXPECT_TRUE(IsLinkIdle());
}
