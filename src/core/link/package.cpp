/*
 * Wraps each operation's payload in a code and length marker, exchanges it as one frame through
 * the current transport, and checks, counts and retries the answer. Payload words are built
 * little-endian by AppendWord and AppendRecord; ExchangePackage swaps each word before sending and
 * swaps the answer back afterwards. The operation-name table is filled by BuildOperationNameTable
 * and read by OperationName for the warning lines. Transport() uses whatever SetTransport last
 * installed and falls back to the process-wide port.
 */
#include "core/link/package.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/common/error_text.h"
#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/common/view_options.h"
#include "core/link/frame.h"
#include "core/link/link_messages.h"
#include "core/project/ui_notify.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

// Pairs an operation code with its message, so the name table can be rebuilt from the current
// language.
struct NamedOperation {
    uint8_t code;
    const MessageText* name;
};

// A code absent from this list, such as op::SetTerminateTimeout, keeps an empty name in g_names.
const NamedOperation kOperations[] = {
    {op::ReadConfigTable, &msg::OpReadConfigTable},
    {op::WriteConfigTable, &msg::OpWriteConfigTable},
    {op::ReadLatchCoil, &msg::OpReadLatchCoil},
    {op::WriteLatchCoil, &msg::OpWriteLatchCoil},
    {op::ReadLadderCode, &msg::OpReadLadderCode},
    {op::WriteLadderCode, &msg::OpWriteLadderCode},
    {op::ReadMap, &msg::OpReadMap},
    {op::WriteMap, &msg::OpWriteMap},
    {op::RunPlc, &msg::OpRunPlc},
    {op::StopPlc, &msg::OpStopPlc},
    {op::WriteFlash, &msg::OpWriteFlash},
    {op::CheckFlash, &msg::OpCheckFlash},
    {op::LeavePlc, &msg::OpLeavePlc},
    {op::ClearLadderCode, &msg::OpClearLadderCode},
    {op::UpdateMap, &msg::OpUpdateMap},
    {op::DeleteLadderCode, &msg::OpDeleteLadderCode},
    {op::InsertLadderCode, &msg::OpInsertLadderCode},
    {op::ReadReference, &msg::OpReadReference},
    {op::WriteReference, &msg::OpWriteReference},
    {op::GetLadderCurrentPage, &msg::OpGetLadderCurrentPage},
    {op::SetLadderCurrentPage, &msg::OpSetLadderCurrentPage},
    {op::GetTime, &msg::OpGetTime},
    {op::SetTime, &msg::OpSetTime},
};

std::mutex g_namesMutex;
// Indexed directly by the 8-bit code, so every code has a slot; g_namesMutex guards it because a
// rebuild can run while OperationName reads.
std::array<std::u16string, 256> g_names;

// Atomic so SetTransport can exchange it while another thread calls Transport(); null selects
// Port().
std::atomic<FrameTransport*> g_transport{nullptr};

void Warn(int attempt, uint8_t code, const std::u16string& error)
{
    if (!View().showLinkWarnings)
        return;
    // Example: a second attempt (attempt 1) on code 0x1E gives "[0.1] [#1EH|" followed by the
    // name, "] " and the error text, after four spaces and the warning prefix.
    std::u16string line = u"    " + Text(msg::WarningPrefix) + u"[0." + DecimalText(attempt) + u"] [" +
                          OperationName(code) + u"] " + error;
    UiNotify(NotifyCode::OutputLine, line);
}

[[noreturn]] void Fail(const MessageText& m) { throw ErrorText(Text(m)); }

}  // namespace

void SwapWords(std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

void BuildOperationNameTable()
{
    static const char16_t kHex[] = u"0123456789ABCDEF";
    std::lock_guard lock(g_namesMutex);
    // Cleared first so that a rebuild leaves no text from the previous language.
    for (auto& n : g_names)
        n.clear();
    for (const auto& o : kOperations) {
        std::u16string text = u"#";
        // Two hex digits of the code: 0x1E gives "#1EH|" followed by the operation's name.
        text += kHex[o.code >> 4];
        text += kHex[o.code & 0xF];
        text += u"H|";
        text += Text(*o.name);
        g_names[o.code] = std::move(text);
    }
}

std::u16string OperationName(uint8_t code)
{
    std::lock_guard lock(g_namesMutex);
    return g_names[code];
}

FrameTransport& Transport()
{
    FrameTransport* t = g_transport.load();
    return t ? *t : Port();
}

FrameTransport* SetTransport(FrameTransport* transport) { return g_transport.exchange(transport); }

void AppendWord(std::vector<uint8_t>& bytes, uint16_t word)
{
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
}

uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t wordIndex)
{
    // Inverse of AppendWord: bytes 0x34, 0x12 at word 0 give 0x1234; the caller must hold at least
    // 2 * wordIndex + 2 bytes.
    return static_cast<uint16_t>(bytes[2 * wordIndex] | (bytes[2 * wordIndex + 1] << 8));
}

void AppendRecord(std::vector<uint8_t>& bytes, uint32_t record)
{
    // High word first; each word travels high byte first after the swap.
    AppendWord(bytes, static_cast<uint16_t>(record >> 16));
    // Example: 0x12345678 is stored as 34 12 78 56 and, after SwapWords, travels as 12 34 56 78.
    AppendWord(bytes, static_cast<uint16_t>(record & 0xFFFF));
}

void ExchangePackage(std::vector<uint8_t>& package, uint8_t code, int delayMs, int checkLevel, int retries,
                     const PackageOptions& options)
{
    // Every attempt changes the package (swap, marker, header, answer), so each retry restarts
    // from this copy.
    const std::vector<uint8_t> retryCopy = package;
    const uint8_t station = Settings().station;
    const AnswerShape shape{true, station, options.wordMarker};
    for (int attempt = 0;; ++attempt) {
        try {
            if (options.swapWords)
                SwapWords(package);
            // The default marker is the payload length: 4 bytes send 4, and 300 bytes send 44 (300
            // & 0xFF).
            const uint8_t marker = static_cast<uint8_t>(
                options.requestMarker >= 0 ? options.requestMarker : static_cast<int>(package.size() & 0xFF));
            package.insert(package.begin(), {code, marker});
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));

            const auto start = std::chrono::steady_clock::now();
            try {
                AddModbusHeader(package, station);
                AddCrc(package);
                Transport().ExchangeFrame(package, shape);
                RemoveCrc(package);
                RemoveModbusHeader(package, station);
            } catch (const ErrorText&) {
                // At check level 0 or below, a failed exchange returns with an empty vector, with
                // no warning, no retry and no message count.
                if (checkLevel <= 0) {
                    // A lost answer is tolerated here; nothing of it is trusted.
                    package.clear();
                    return;
                }
                throw;
            }
            LinkFlags& link = Link();
            // Counted as soon as an answer arrives and before the checks below, so an answer that
            // is rejected still counts.
            link.messageCounter.fetch_add(1);
            link.lastExchangeMs = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            std::chrono::steady_clock::now() - start)
                                                            .count());

            if (checkLevel >= 2 && package.size() < 2)
                Fail(msg::PackageLengthLessThan2);
            if (checkLevel >= 3 && package[0] != code)
                Fail(msg::PackageCodeError);
            if (checkLevel >= 4) {
                const size_t payload = package.size() - 2;
                // With wordMarker, a 130-byte answer payload must carry a marker of 65.
                const size_t marked = options.wordMarker ? 2u * package[1] : package[1];
                if (marked != payload)
                    Fail(msg::PackageMarkerError);
            }
            package.erase(package.begin(), package.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                                2, package.size())));
            if (options.swapWords)
                SwapWords(package);
            // Counts only the packages that succeeded after at least one failed attempt.
            if (attempt > 0)
                link.recoveries.fetch_add(1);
            return;
        } catch (const ErrorText& e) {
            Warn(attempt, code, e.text());
            // Up to retries + 1 attempts in all: with retries 3, warnings [0.0] to [0.3] can
            // appear before the last error is rethrown.
            if (attempt < retries) {
                package = retryCopy;
                continue;
            }
            throw;
        }
    }
}

}  // namespace korvex
