/*
 * Turns a reference the user typed, read by ParseStatusReference under the project's ranges,
 * together with a value or a force choice, into WriteItem packages. The packages are then sent to
 * the PLC in command mode on a link thread. The two builders return an empty list for anything
 * they refuse, and SendItems turns an empty list into false without entering command mode. The
 * workers build the items under DataLock from the project's configuration table, then release the
 * lock before any link traffic. The Start functions refuse empty text, or a force choice above 1,
 * before a worker is started.
 */
#include "core/link/write_reference.h"

#include <algorithm>
#include <mutex>

#include "core/link/display_format.h"
#include "core/link/link_modes.h"
#include "core/link/monitor_messages.h"
#include "core/link/package_builders.h"
#include "core/link/status_pages.h"
#include "core/link/worker_steps.h"
#include "core/project/project_data.h"

namespace korvex {

namespace {

// Bit (n - 1) mod 16 of a word: n = 1 gives 0x0001, n = 16 gives 0x8000, and n = 17 gives 0x0001
// again.
uint16_t BitMask(uint32_t n) { return static_cast<uint16_t>(1u << ((n - 1) % 16)); }

// Sends the packages in command mode; "Write <ref> = <what>" in the output
// pane once they are all through, so the user sees what reached the PLC.
bool SendItems(const std::vector<WriteItem>& items, const std::u16string& reference, const std::u16string& shown)
{
    // No items means nothing is sent and no line is written.
    if (items.empty())
        return false;
    return RunInCommandMode([&] {
        Step(msg::WriteReferenceFailed, [&] {
            for (const WriteItem& item : items)
                pkg::WriteReference(item);
        });
        // Reached only when every item went through, because a throw from Step leaves the lambda
        // before this line.
        ReportLine(Text(msg::WriteReferenceDone) + reference + u" = " + shown);
    });
}

}  // namespace

std::vector<WriteItem> ReferenceForceItems(std::u16string_view reference, uint8_t choice,
                                           const ReferenceRanges& ranges)
{
    const auto ref = ParseStatusReference(reference, ranges);
    // Only bit references can be forced, and only with choice 0 or 1; anything else gives the
    // empty list.
    if (!ref || !IsBitKind(ref->kind) || choice > 1)
        return {};
    const uint32_t n = ref->value;
    const uint16_t m = BitMask(n);
    const uint16_t target = ref->kind == ReferenceKind::Coil ? static_cast<uint16_t>(0x8000 | ((n - 1) & 0x3FFF))
                                                             : static_cast<uint16_t>(0xE000 | ((n - 1) & 0x0FFF));
    // For n = 3, m = 0x0004: choice 1 sends 0x0004 and choice 0 sends 0xFFFB, and the third word
    // is 0xFFFB in both cases.
    return {{target, choice == 1 ? m : static_cast<uint16_t>(~m), static_cast<uint16_t>(~m)}};
}

std::vector<WriteItem> ReferenceWriteItems(std::u16string_view reference, std::u16string_view text, uint8_t choice,
                                           const ReferenceRanges& ranges)
{
    // An editor closed without a value, or a script's empty variable: never a write.
    if (text.empty())
        return {};
    const auto ref = ParseStatusReference(reference, ranges);
    if (!ref)
        return {};
    const uint32_t n = ref->value;
    if (IsBitKind(ref->kind)) {
        const uint16_t m = BitMask(n);
        const bool coil = ref->kind == ReferenceKind::Coil;
        bool state;
        // Only these four texts are accepted, and case matters: "on" is refused.
        if (text == u"1" || text == u"ON")
            state = true;
        else if (text == u"0" || text == u"OFF")
            state = false;
        else
            return {};
        // These targets differ from the force targets in ReferenceForceItems: a coil has no high
        // bits set, and the other bit kinds use 0xC000 where forcing uses 0xE000.
        const uint16_t target =
            coil ? static_cast<uint16_t>((n - 1) & 0x3FFF) : static_cast<uint16_t>(0xC000 | ((n - 1) & 0x0FFF));
        return {{target, state ? m : static_cast<uint16_t>(~m), static_cast<uint16_t>(~m)}};
    }
    std::vector<uint16_t> words;
    // The Pointer format yields exactly one word. The other formats below kDisplayFormatCount may
    // yield several words, for consecutive registers; a choice beyond them is refused.
    if (choice == static_cast<uint8_t>(DisplayFormat::Pointer)) {
        auto w = ParsePointerValue(text, ranges);
        if (!w)
            return {};
        words = {*w};
    } else if (choice < kDisplayFormatCount) {
        auto w = ParseWrittenValue(static_cast<DisplayFormat>(choice), text);
        if (!w)
            return {};
        words = std::move(*w);
    } else {
        return {};
    }
    // Every register written must exist: no partial write past the end of the kind.
    // (and the request word can address it).
    const uint32_t capacity = ref->kind == ReferenceKind::PNumber ? 15
                              : ref->kind == ReferenceKind::InputRegister ? 4096
                                                                          : 16384;
    // A holding register with Limit 2000 gives last = min(2000, 16384) = 2000. Three words at n =
    // 1999 reach 2001 and are refused, while three words at n = 1998 end at 2000 and are kept.
    const uint32_t last = ref->kind == ReferenceKind::PNumber ? 15 : std::min(ranges.Limit(ref->kind), capacity);
    if (n + words.size() - 1 > last)
        return {};
    std::vector<WriteItem> items;
    for (size_t i = 0; i < words.size(); ++i) {
        // Word i goes to register n + i, so the words fill consecutive registers.
        const uint32_t r = n + static_cast<uint32_t>(i);
        uint16_t target = 0;
        switch (ref->kind) {
        case ReferenceKind::InputRegister: target = static_cast<uint16_t>(0xD000 | ((r - 1) & 0x0FFF)); break;
        case ReferenceKind::HoldingRegister: target = static_cast<uint16_t>(0x4000 | ((r - 1) & 0x3FFF)); break;
        // Covers every non-bit kind other than the two register kinds; the number r is put into
        // the target word without the minus one.
        default: target = static_cast<uint16_t>(0xF000 | r); break;
        }
        // Register writes send a zero third word, where bit writes send ~m.
        items.push_back({target, words[i], 0x0000});
    }
    return items;
}

bool WriteReferenceWorker(const std::u16string& reference, const std::u16string& text, uint8_t choice)
{
    std::vector<WriteItem> items;
    {
        // The lock is held only while the items are built from the project's table, never during
        // the send.
        std::lock_guard lock(DataLock());
        items = ReferenceWriteItems(reference, text, choice, ReferenceRanges::From(Project().configTable));
    }
    return SendItems(items, reference, text);
}

bool ForceReferenceWorker(const std::u16string& reference, uint8_t choice)
{
    std::vector<WriteItem> items;
    {
        std::lock_guard lock(DataLock());
        items = ReferenceForceItems(reference, choice, ReferenceRanges::From(Project().configTable));
    }
    // The output line shows EnableForce for choice 0 and DisableForce for any other choice.
    return SendItems(items, reference, Text(choice == 0 ? msg::EnableForce : msg::DisableForce));
}

bool StartWriteReference(std::u16string reference, std::u16string text, uint8_t choice)
{
    // Empty text is refused here as well, before any worker thread is started.
    if (text.empty())
        return false;
    return StartCommandWorker(LinkCondition::Online, [reference = std::move(reference), text = std::move(text),
                                                       choice] { WriteReferenceWorker(reference, text, choice); });
}

bool StartForceReference(std::u16string reference, uint8_t choice)
{
    // Any choice other than 0 or 1 is refused before a worker is started.
    if (choice > 1)
        return false;
    return StartCommandWorker(LinkCondition::Online, [reference = std::move(reference), choice] {
        ForceReferenceWorker(reference, choice);
    });
}

}  // namespace korvex
