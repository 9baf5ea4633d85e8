/*
 * Turns a reference into the text of its value and status columns, reading the monitor cache
 * through RequestReference so that each record read is also marked wanted during a collecting
 * repaint. Bits test their mask in the value word (ON/OFF) or in the force word. Registers gather
 * as many consecutive records of the same kind as the display format needs and pass them to the
 * formatting functions, with the stale bar as the fallback.
 */
#include "core/link/live_value.h"

#include <algorithm>
#include <vector>

#include "core/link/display_format.h"
#include "core/link/monitor_cache.h"
#include "core/link/monitor_messages.h"
#include "core/link/status_pages.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

// Ascii: the marked records, then whatever follows while it is fresh, up to
// the first register holding a zero byte.
std::vector<uint16_t> FreshAsciiRegisters(size_t first)
{
    const size_t end = MonitorKindEnd(first);
    // The marked count comes from the asciiCount setting, a negative count acting as zero, and
    // never passes the kind's end; e.g. first 24576 with asciiCount 3 reads records 24576 to
    // 24578.
    const size_t marked = std::min(end, first + static_cast<size_t>(std::max(Settings().asciiCount, 0)));
    const uint32_t now = TickCount();
    std::vector<uint16_t> fresh;
    bool stillFresh = true;
    for (size_t i = first; i < marked; ++i) {
        const MonitorValue v = RequestReference(i);
        // Once one marked record is stale, the later marked ones are still requested, so they stay
        // wanted, but they are no longer added.
        if (stillFresh && v.fresh)
            fresh.push_back(v.value);
        else
            stillFresh = false;
    }
    // The text has ended when any collected register has a zero low byte or a zero high byte.
    auto ended = [&] {
        return std::any_of(fresh.begin(), fresh.end(), [](uint16_t w) { return !(w & 0xFF) || !(w >> 8); });
    };
    // Records past the marked ones are read straight from MonitorRecord, so they are not marked
    // wanted; each is taken only while fresh, and none after a terminating register.
    for (size_t i = marked; stillFresh && i < end && !ended(); ++i) {
        const MonitorEntry& e = MonitorRecord(i);
        if (!IsFresh(e.stamp, now))
            break;
        fresh.push_back(e.value);
    }
    return fresh;
}

}  // namespace

std::u16string LiveValueText(const Parameter& ref, int format, bool online, uint32_t now,
                             const ReferenceRanges& ranges)
{
    if (!online)
        return {};
    const auto index = MonitorIndex(ref.kind, ref.value);
    if (!index)
        return {};
    const std::u16string stale = StaleBar(now);
    if (IsBitKind(ref.kind)) {
        const MonitorValue v = RequestReference(*index);
        if (!v.fresh)
            return stale;
        return Text(v.value & BitMask(ref.value) ? msg::ValueOn : msg::ValueOff);
    }
    // An out-of-range format is clamped to 0 or to the last format.
    const auto f = static_cast<DisplayFormat>(std::clamp(format, 0, kDisplayFormatCount - 1));
    if (f == DisplayFormat::Ascii)
        return ShowAsciiValue(FreshAsciiRegisters(*index)).value_or(stale);
    const int count = DisplayFormatRegisters(f);
    std::vector<uint16_t> words;
    bool fresh = true;
    for (int k = 0; k < count; ++k) {
        const size_t i = *index + static_cast<size_t>(k);
        // E.g. a two-register format on the last holding register has no partner record, so the
        // value shows as stale.
        if (i >= MonitorKindEnd(*index)) {
            fresh = false;  // no next register of the same kind
            break;
        }
        const MonitorValue v = RequestReference(i);
        fresh = fresh && v.fresh;
        words.push_back(v.value);
    }
    if (!fresh)
        return stale;
    if (f == DisplayFormat::Pointer)
        return ShowPointerValue(words[0], ranges).value_or(Text(msg::InvalidPointer));
    return ShowRegisterValue(f, words).value_or(stale);
}

std::u16string LiveStatusText(const Parameter& ref, int format, bool online)
{
    if (!IsBitKind(ref.kind))
        return std::u16string(DisplayFormatName(std::clamp(format, 0, kDisplayFormatCount - 1)));
    const auto index = MonitorIndex(ref.kind, ref.value);
    if (!online || !index)
        return Text(msg::Unknowable);
    const MonitorValue v = RequestReference(*index);
    if (!v.fresh)
        return Text(msg::Unknowable);
    return Text(v.second & BitMask(ref.value) ? msg::DisableForce : msg::EnableForce);
}

}  // namespace korvex
