/*
 * Turns cached monitor words into trend points and keeps them per row. ReadRow reads a row's words
 * through RequestReference and converts them by display format with NumericValue; IsNumeric uses
 * the same conversion on zero words to tell which rows can be plotted. Recorder keeps one series
 * per row key, keeps a series' samples across Watch calls while its reference and format stay the
 * same, takes one point per cache stamp, trims by tick age and writes every sample as CSV.
 */
#include "ui/panes/status/trend_recorder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <ctime>

#include "core/common/text_conv.h"
#include "core/link/display_format.h"
#include "core/link/monitor_cache.h"
#include "core/link/status_pages.h"

namespace trend {
namespace {

using korvex::DisplayFormat;

float IeeeOf(uint32_t bits) { return std::bit_cast<float>(bits); }

// localtime_r fills the fields from whole seconds and ms % 1000 adds the milliseconds after the
// seconds.
std::string WallText(int64_t ms)
{
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}

std::string Utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';  // references and format names are ASCII
    return out;
}

}  // namespace

// Gives nullopt for an unknown format, Ascii, Pointer or too few words. Two-word formats take r[0]
// as the high word and the Swap ones r[1]: words {0x0001, 0x0002} give 65538 for LongDec and
// 131073 for LongDecSwap.
std::optional<double> NumericValue(int format, std::span<const uint16_t> r)
{
    if (format < 0 || format >= korvex::kDisplayFormatCount)
        return std::nullopt;
    const auto f = static_cast<DisplayFormat>(format);
    if (f == DisplayFormat::Ascii || f == DisplayFormat::Pointer)
        return std::nullopt;
    const size_t need = static_cast<size_t>(korvex::DisplayFormatRegisters(f));
    // r.empty() also refuses a format that needs no register, since r[0] is read below.
    if (r.size() < need || r.empty())
        return std::nullopt;
    const uint32_t hiLo = need > 1 ? (uint32_t{r[0]} << 16 | r[1]) : 0;
    const uint32_t swapped = need > 1 ? (uint32_t{r[1]} << 16 | r[0]) : 0;
    switch (f) {
    case DisplayFormat::Dec:
    case DisplayFormat::Hex:
    case DisplayFormat::Bin: return r[0];
    case DisplayFormat::SignedDec:
    // Reinterpreted as 16-bit signed: 0xFFFF gives -1.
    case DisplayFormat::SignedHex: return static_cast<int16_t>(r[0]);
    case DisplayFormat::LongDec:
    case DisplayFormat::LongHex: return hiLo;
    case DisplayFormat::LongSignedDec:
    case DisplayFormat::LongSignedHex: return static_cast<int32_t>(hiLo);
    case DisplayFormat::LongDecSwap:
    case DisplayFormat::LongHexSwap: return swapped;
    case DisplayFormat::LongSignedDecSwap:
    case DisplayFormat::LongSignedHexSwap: return static_cast<int32_t>(swapped);
    case DisplayFormat::FloatIeee: return IeeeOf(hiLo);
    case DisplayFormat::FloatIeeeSwap: return IeeeOf(swapped);
    case DisplayFormat::Float: return korvex::PlcFloatToFloat(hiLo);
    case DisplayFormat::FloatSwap: return korvex::PlcFloatToFloat(swapped);
    default: return std::nullopt;
    }
}

// Bit kinds always plot as 0 or 1; for word kinds only the format matters, tried on two zero
// words, so any accepted format needing at most two registers passes.
bool IsNumeric(korvex::ReferenceKind kind, int format)
{
    if (!korvex::IsStatusKind(kind))
        return false;
    if (korvex::IsBitKind(kind))
        return true;
    const uint16_t zeros[2] = {0, 0};
    return NumericValue(format, zeros).has_value();
}

// Returns the default-constructed Reading for a reference without a monitor index, a format out of
// range, or words that would run past the end of their kind's cache. A word row is fresh only if
// every word is fresh and passes IsFresh against now; its stamp is that of the first word.
Reading ReadRow(const korvex::Parameter& ref, int format, uint32_t now)
{
    Reading reading;
    const auto index = korvex::MonitorIndex(ref.kind, ref.value);
    if (!index)
        return reading;
    if (korvex::IsBitKind(ref.kind)) {
        const korvex::MonitorValue v = korvex::RequestReference(*index);
        reading.stamp = korvex::MonitorRecord(*index).stamp;
        reading.fresh = v.fresh;
        // Bit rows read one word and mask the bit chosen by ref.value; their freshness is v.fresh
        // alone, without the IsFresh age check.
        reading.value = (v.value & korvex::BitMask(ref.value)) ? 1 : 0;
        return reading;
    }
    if (format < 0 || format >= korvex::kDisplayFormatCount)
        return reading;
    const int count = korvex::DisplayFormatRegisters(static_cast<DisplayFormat>(format));
    std::vector<uint16_t> words;
    // A format with no registers starts stale, so it never gives a fresh reading.
    bool fresh = count > 0;
    for (int k = 0; k < count; ++k) {
        const size_t i = *index + static_cast<size_t>(k);
        if (i >= korvex::MonitorKindEnd(*index))
            return reading;
        const korvex::MonitorValue v = korvex::RequestReference(i);
        fresh = fresh && v.fresh && korvex::IsFresh(korvex::MonitorRecord(i).stamp, now);
        words.push_back(v.value);
    }
    const auto value = NumericValue(format, words);
    reading.stamp = korvex::MonitorRecord(*index).stamp;
    reading.fresh = fresh && value.has_value();
    reading.value = value.value_or(0);
    return reading;
}

// Builds a new map from rows: a key whose reference and format match keeps its samples and last
// stamp, any other starts empty, and keys missing from rows are dropped.
void Recorder::Watch(const std::map<SeriesKey, std::pair<std::u16string, int>>& rows)
{
    std::map<SeriesKey, Series> next;
    for (const auto& [key, row] : rows) {
        auto it = series_.find(key);
        if (it != series_.end() && it->second.reference == row.first && it->second.format == row.second)
            next.emplace(key, std::move(it->second));
        else
            next.emplace(key, Series{row.first, row.second, 0, {}});
    }
    series_ = std::move(next);
}

bool Recorder::Offer(const SeriesKey& key, const Reading& reading, int64_t wallMs)
{
    auto it = series_.find(key);
    // A zero stamp is refused, as is the stamp last taken, so one cache answer gives at most one
    // point.
    if (it == series_.end() || !reading.fresh || reading.stamp == 0 || reading.stamp == it->second.lastStamp)
        return false;
    it->second.lastStamp = reading.stamp;
    it->second.samples.push_back({wallMs, reading.stamp, reading.value});
    return true;
}

void Recorder::Trim(uint32_t nowStamp, uint32_t keepMs)
{
    // Unsigned subtraction gives the right age across a tick wrap: stamp 0xFFFFFF00 and now 0x100
    // are 512 ms apart. Popping from the front relies on samples being appended in stamp order.
    for (auto& [key, s] : series_)
        while (!s.samples.empty() && nowStamp - s.samples.front().stamp > keepMs)
            s.samples.pop_front();
}

void Recorder::Clear()
{
    for (auto& [key, s] : series_)
        s.samples.clear();
}

size_t Recorder::SampleCount() const
{
    size_t n = 0;
    for (const auto& [key, s] : series_)
        n += s.samples.size();
    return n;
}

// One line per sample, series in key order and samples in the order taken; the format field is
// quoted and left empty for bit references.
std::string Recorder::Csv() const
{
    std::string out = "Time,Reference,Format,Value\n";
    char number[64];
    for (const auto& [key, s] : series_) {
        const std::string ref = Utf8(s.reference);
        // Bits have no display format.
        const bool bit = !s.reference.empty() && (s.reference[0] == u'0' || s.reference[0] == u'1');
        const std::string format = bit ? std::string() : Utf8(std::u16string(korvex::DisplayFormatName(s.format)));
        for (const Sample& sample : s.samples) {
            std::snprintf(number, sizeof number, "%.9g", sample.value);
            out += WallText(sample.wallMs) + ',' + ref + ",\"" + format + "\"," + number + '\n';
        }
    }
    return out;
}

}  // namespace trend
