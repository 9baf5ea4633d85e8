#pragma once
// The samples behind the trend view of a status page: per watched row, the
// numeric value of its reference each time the monitoring loop brought a
// new answer for it. A reading whose answer stamp equals the last one taken
// is the same cycle seen again and adds nothing, so a series holds one
// sample per monitor cycle however often the view repaints.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ladder/parameter_code.h"

namespace trend {

struct Sample {
    int64_t wallMs = 0;  // wall clock when taken (for the export)
    uint32_t stamp = 0;  // the monitor answer's stamp (tick count)
    double value = 0;
};

// A watched row: its place on the page, its reference text and format.
struct SeriesKey {
    int row = 0;
    int group = 0;
    bool operator<(const SeriesKey& o) const { return row != o.row ? row < o.row : group < o.group; }
    bool operator==(const SeriesKey&) const = default;
};

struct Series {
    std::u16string reference;
    int format = 0;
    uint32_t lastStamp = 0;
    std::deque<Sample> samples;
};

// The number a display format shows for the registers n, n + 1 (bits: 0 or
// 1 from the value word); nullopt for the text formats ("Ascii",
// "Pointer") and when too few registers are given.
std::optional<double> NumericValue(int format, std::span<const uint16_t> registers);
// Whether a row of that reference kind and format can be drawn as a line.
bool IsNumeric(korvex::ReferenceKind kind, int format);

// A reading of one row from the monitoring caches: the value when every
// record it needs is fresh, and the stamp of its first record. Marks the
// records wanted while the caches collect requests.
struct Reading {
    bool fresh = false;
    uint32_t stamp = 0;
    double value = 0;
};
Reading ReadRow(const korvex::Parameter& ref, int format, uint32_t now);

class Recorder {
public:
    // Watches exactly these rows from now on; a row whose reference or
    // format changed starts an empty series.
    void Watch(const std::map<SeriesKey, std::pair<std::u16string, int>>& rows);
    // Offers a reading; true when it became a sample.
    bool Offer(const SeriesKey& key, const Reading& reading, int64_t wallMs);
    // Drops samples older than `keepMs` before `nowStamp`.
    void Trim(uint32_t nowStamp, uint32_t keepMs);
    void Clear();

    const std::map<SeriesKey, Series>& series() const { return series_; }
    size_t SampleCount() const;

    // "Time,Reference,Format,Value" and one line per sample, in time order
    // per series; the time as ISO 8601 local time with milliseconds.
    std::string Csv() const;

private:
    std::map<SeriesKey, Series> series_;
};

}  // namespace trend
