#include "core/link/write_reference.h"

#include <algorithm>
#include <mutex>

#include "core/common/project_data.h"
#include "core/link/display_format.h"
#include "core/link/link_modes.h"
#include "core/link/monitor_messages.h"
#include "core/link/package_builders.h"
#include "core/link/status_pages.h"

namespace korvex {

std::vector<WriteItem> ReferenceWriteItems(std::u16string_view reference, std::u16string_view text, uint8_t choice,
                                           const ReferenceRanges& ranges)
{
    const auto ref = ParseStatusReference(reference, ranges);
    if (!ref)
        return {};
    const uint32_t n = ref->value;
    if (IsBitKind(ref->kind)) {
        const auto m = static_cast<uint16_t>(1u << ((n - 1) % 16));
        const bool coil = ref->kind == ReferenceKind::Coil;
        uint16_t target;
        bool state;
        if (text.empty()) {
            if (choice > 1)
                return {};
            target = coil ? static_cast<uint16_t>(0x8000 | ((n - 1) & 0x3FFF))
                          : static_cast<uint16_t>(0xE000 | ((n - 1) & 0x0FFF));
            state = choice == 1;
        } else {
            if (text == u"1" || text == u"ON")
                state = true;
            else if (text == u"0" || text == u"OFF")
                state = false;
            else
                return {};
            target = coil ? static_cast<uint16_t>((n - 1) & 0x3FFF) : static_cast<uint16_t>(0xC000 | ((n - 1) & 0x0FFF));
        }
        return {{target, state ? m : static_cast<uint16_t>(~m), static_cast<uint16_t>(~m)}};
    }
    std::vector<uint16_t> words;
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
    const uint32_t last = ref->kind == ReferenceKind::PNumber ? 15 : std::min(ranges.Limit(ref->kind), capacity);
    if (n + words.size() - 1 > last)
        return {};
    std::vector<WriteItem> items;
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t r = n + static_cast<uint32_t>(i);
        uint16_t target = 0;
        switch (ref->kind) {
        case ReferenceKind::InputRegister: target = static_cast<uint16_t>(0xD000 | ((r - 1) & 0x0FFF)); break;
        case ReferenceKind::HoldingRegister: target = static_cast<uint16_t>(0x4000 | ((r - 1) & 0x3FFF)); break;
        default: target = static_cast<uint16_t>(0xF000 | r); break;
        }
        items.push_back({target, words[i], 0x0000});
    }
    return items;
}

bool WriteReferenceWorker(const std::u16string& reference, const std::u16string& text, uint8_t choice)
{
    std::vector<WriteItem> items;
    {
        std::lock_guard lock(DataLock());
        items = ReferenceWriteItems(reference, text, choice, ReferenceRanges::From(Project().configTable));
    }
    if (items.empty())
        return false;
    try {
        EnterCommand();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        return false;
    }
    bool ok = true;
    try {
        for (const WriteItem& item : items)
            pkg::WriteReference(item);
    } catch (const ErrorText& e) {
        ReportFailure(ComposeFailure(msg::WriteReferenceFailed, e));
        ok = false;
    }
    try {
        ExitCommand();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        ok = false;
    }
    return ok;
}

bool StartWriteReference(std::u16string reference, std::u16string text, uint8_t choice)
{
    return StartCommandWorker(LinkCondition::Online, [reference = std::move(reference), text = std::move(text),
                                                       choice] { WriteReferenceWorker(reference, text, choice); });
}

}  // namespace korvex
