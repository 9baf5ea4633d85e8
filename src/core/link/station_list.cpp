/*
 * Parses a comma-separated list of station numbers and low-high ranges into a sorted list without
 * repeats: "7,1-3,2" becomes 1, 2, 3, 7.
 */
#include "core/link/station_list.h"

#include <algorithm>
#include <sstream>

namespace korvex {
namespace {

bool StationNumber(const std::string& text, int& out)
{
    // At most three digits are accepted, so stoi cannot overflow, and "256" through "999" are
    // rejected by the bound below.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return out <= 255;
}

}  // namespace

bool ParseStationList(const std::string& text, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> stations;
    std::stringstream in(text);
    std::string item;
    // getline yields no empty last item after a trailing comma, so "1," is rejected here. An empty
    // item inside, as in "1,,2", fails in StationNumber.
    if (text.empty() || text.back() == ',')
        return false;
    while (std::getline(in, item, ',')) {
        const size_t dash = item.find('-');
        int low = 0, high = 0;
        if (dash == std::string::npos) {
            if (!StationNumber(item, low))
                return false;
            high = low;
        } else if (!StationNumber(item.substr(0, dash), low) || !StationNumber(item.substr(dash + 1), high) ||
                   high < low) {
            return false;
        }
        for (int s = low; s <= high; ++s)
            stations.push_back(static_cast<uint8_t>(s));
    }
    std::sort(stations.begin(), stations.end());
    stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
    out = std::move(stations);
    return true;
}

}  // namespace korvex
