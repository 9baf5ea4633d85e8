/*
 * Gives each PLC operation its own request layout, check level, retry count and marker options,
 * and passes the package to ExchangePackage. The request size is checked before anything is sent,
 * which throws CreatePackageFailed, and the answer's shape is checked afterwards, which throws
 * PackageLengthError or PackageIndexError. Block reads answer with an echo of the block number
 * first, and TakeEcho checks and removes it. Commands without a payload go through EmptyRequest.
 * The ClockBlock and uint16_t overloads build a vector and call the vector versions.
 */
#include "core/link/package_builders.h"

#include "core/common/error_text.h"
#include "core/link/link_messages.h"
#include "core/link/package.h"
#include "core/settings/link_settings.h"

namespace korvex::pkg {
namespace {

// WriteConfigTable accepts exactly this many bytes.
constexpr size_t kConfigBytes = 128;
constexpr size_t kLatchBlockBytes = 130;  // echo word + 128 data bytes
constexpr size_t kMapBlockBytes = 168;    // echo word + 166 data bytes
constexpr size_t kClockBytes = 8;

[[noreturn]] void Fail(const MessageText& m) { throw ErrorText(Text(m)); }

// For operations whose answer holds only code and marker: any payload byte left is a length error.
void ExpectEmptyAnswer(const std::vector<uint8_t>& data)
{
    if (!data.empty())
        Fail(msg::PackageLengthError);
}

// The first word of an answer echoes the block; it must match and is removed.
void TakeEcho(std::vector<uint8_t>& data, uint16_t expected)
{
    // Read little-endian, the layout the request word had when PrependWord or AppendWord built it,
    // since ExchangePackage has already swapped the answer back.
    if (WordAt(data, 0) != expected)
        Fail(msg::PackageIndexError);
    data.erase(data.begin(), data.begin() + 2);
}

void PrependWord(std::vector<uint8_t>& data, uint16_t word)
{
    // The block number goes in front of the caller's bytes, low byte first like AppendWord.
    data.insert(data.begin(), {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)});
}

// Builders whose request is always empty own their vector.
void EmptyRequest(uint8_t code, int delayMs, int checkLevel, int retries)
{
    std::vector<uint8_t> data;
    data.reserve(512);
    ExchangePackage(data, code, delayMs, checkLevel, retries);
    ExpectEmptyAnswer(data);
}

}  // namespace

int CommandDelay() { return Settings().timeCommandSleep; }

void ReadConfigTable(std::vector<uint8_t>& data, int delayMs)
{
    // Sends the caller's bytes unchanged; no length is checked here, and check level 4 only ties
    // the answer's length to its marker.
    ExchangePackage(data, op::ReadConfigTable, delayMs, 4, 3);
}

void WriteConfigTable(std::vector<uint8_t>& data, int delayMs)
{
    // Checked before any exchange, so a table of the wrong size is never sent.
    if (data.size() != kConfigBytes)
        Fail(msg::CreatePackageFailed);
    ExchangePackage(data, op::WriteConfigTable, delayMs, 4, 3);
    ExpectEmptyAnswer(data);
}

void ReadLatchCoil(std::vector<uint8_t>& data, uint16_t blockIndex, int delayMs)
{
    if (!data.empty())
        Fail(msg::CreatePackageFailed);
    AppendWord(data, blockIndex);
    // The answer's marker counts words: 130 bytes carry 65, and TakeEcho then leaves the 128 data
    // bytes.
    ExchangePackage(data, op::ReadLatchCoil, delayMs, 4, 3, {.wordMarker = true});
    if (data.size() != kLatchBlockBytes)
        Fail(msg::PackageLengthError);
    TakeEcho(data, blockIndex);
}

void WriteLatchCoil(std::vector<uint8_t>& data, uint16_t blockIndex, int delayMs)
{
    // Prepended before the size check: 128 data bytes plus the 2-byte echo word make 130.
    PrependWord(data, blockIndex);
    if (data.size() != kLatchBlockBytes)
        Fail(msg::CreatePackageFailed);
    // The request marker is given in words, 65, rather than the default byte count of 130.
    ExchangePackage(data, op::WriteLatchCoil, delayMs, 4, 3,
                    {.wordMarker = true, .requestMarker = static_cast<int>(kLatchBlockBytes / 2)});
}

void ReadLadderCode(std::vector<uint8_t>& data, uint16_t blockNumber, int delayMs)
{
    // Cleared so that no leftover caller bytes are sent with the block number.
    data.clear();
    AppendWord(data, blockNumber);
    ExchangePackage(data, op::ReadLadderCode, delayMs, 4, 3);
    // At least the echo word must arrive; any number of code bytes may follow it.
    if (data.size() < 2)
        Fail(msg::PackageLengthError);
    TakeEcho(data, blockNumber);
}

void WriteLadderCode(std::vector<uint8_t>& data, uint16_t blockNumber, int delayMs)
{
    PrependWord(data, blockNumber);
    // Check level 3 checks the answer's code but not its marker, and the answer's content is not
    // checked afterwards.
    ExchangePackage(data, op::WriteLadderCode, delayMs, 3, 3);
}

void ReadMap(std::vector<uint8_t>& data, uint16_t blockIndex, int delayMs)
{
    if (!data.empty())
        Fail(msg::CreatePackageFailed);
    AppendWord(data, blockIndex);
    ExchangePackage(data, op::ReadMap, delayMs, 4, 3);
    // 168 bytes: the echo word plus the 166 map bytes.
    if (data.size() != kMapBlockBytes)
        Fail(msg::PackageLengthError);
    TakeEcho(data, blockIndex);
}

void WriteMap(std::vector<uint8_t>& data, uint16_t blockIndex, int delayMs)
{
    PrependWord(data, blockIndex);
    if (data.size() != kMapBlockBytes)
        Fail(msg::CreatePackageFailed);
    ExchangePackage(data, op::WriteMap, delayMs, 4, 3);
}

// RunPlc allows 4 retries, one more than the other empty commands.
void RunPlc(int delayMs) { EmptyRequest(op::RunPlc, delayMs, 3, 4); }

void StopPlc(int delayMs, int checkLevel, int retries) { EmptyRequest(op::StopPlc, delayMs, checkLevel, retries); }

void LeavePlc(int delayMs) { EmptyRequest(op::LeavePlc, delayMs, 4, 3); }

void ClearLadderCode(int delayMs) { EmptyRequest(op::ClearLadderCode, delayMs, 4, 3); }

void UpdateMap(int delayMs) { EmptyRequest(op::UpdateMap, delayMs, 4, 3); }

void WriteFlash(std::vector<uint8_t>& data)
{
    if (!data.empty())
        Fail(msg::CreatePackageFailed);
    // With no delay, check level 0 and no retries, a failed exchange returns with data empty and
    // passes the check below.
    ExchangePackage(data, op::WriteFlash, 0, 0, 0);
    if (data.size() == 2 && data[0] == 0xAA && data[1] == 0xAA)
        Fail(msg::FlashProtected);
}

void CheckFlash(std::vector<uint8_t>& data)
{
    if (!data.empty())
        Fail(msg::CreatePackageFailed);
    ExchangePackage(data, op::CheckFlash, 0, 4, 3);
    // Any answer other than exactly two bytes, including an empty one, returns without failure.
    if (data.size() != 2)
        return;
    // A status counts only when both bytes are equal: 11 11 fails as a write error, while 11 22
    // reaches UnknowErrorCode. Fail never returns, so the cases cannot fall through.
    if (data[0] == data[1]) {
        switch (data[0]) {
        case 0x00: return;
        case 0x11: Fail(msg::WritePlcFlashError);
        case 0x22: Fail(msg::ClearPlcFlashError);
        case 0x33: Fail(msg::FlashProtected);
        default: break;
        }
    }
    Fail(msg::UnknowErrorCode);
}

void DeleteLadderCode(uint16_t start, uint16_t end, const std::vector<uint32_t>& records)
{
    std::vector<uint8_t> data;
    data.reserve(512);
    AppendWord(data, start);
    AppendWord(data, end);
    AppendWord(data, static_cast<uint16_t>(records.size()));
    for (uint32_t r : records)
        AppendRecord(data, r);
    // Equal to the payload length modulo 256: three words (6 bytes) plus 4 bytes per record, so
    // two records give 14.
    const int marker = static_cast<int>((4 * records.size() + 6) % 256);
    // No retries: the package is sent once, and a failure is thrown after a single warning.
    ExchangePackage(data, op::DeleteLadderCode, 0, 4, 0, {.requestMarker = marker});
    ExpectEmptyAnswer(data);
}

void InsertLadderCode(const std::vector<uint32_t>& records, uint16_t position, const std::vector<uint16_t>& code)
{
    std::vector<uint8_t> data;
    data.reserve(512);
    AppendWord(data, static_cast<uint16_t>(records.size()));
    for (uint32_t r : records)
        AppendRecord(data, r);
    AppendWord(data, position);
    AppendWord(data, static_cast<uint16_t>(code.size()));
    for (uint16_t w : code)
        AppendWord(data, w);
    // Three less than the payload length, as the PLC expects it.
    const int marker = static_cast<int>((4 * records.size() + 2 * code.size() + 3) % 256);
    ExchangePackage(data, op::InsertLadderCode, 0, 4, 0, {.requestMarker = marker});
    ExpectEmptyAnswer(data);
}

void ReadReference(std::vector<uint8_t>& data)
{
    const size_t requestSize = data.size();
    ExchangePackage(data, op::ReadReference, 0, 4, 3);
    // The answer must have the request's byte count, one answer word for each request word.
    if (data.size() != requestSize)
        Fail(msg::PackageLengthError);
}

void WriteReference(const std::array<uint16_t, 3>& item)
{
    std::vector<uint8_t> data;
    for (uint16_t w : item)
        AppendWord(data, w);
    // Three words make a 6-byte payload, so the default marker is 6.
    ExchangePackage(data, op::WriteReference, 0, 4, 3);
    ExpectEmptyAnswer(data);
}

void GetLadderCurrentPage(std::vector<uint8_t>& data, uint16_t pageNumber, int delayMs)
{
    AppendWord(data, pageNumber);
    // Checked after the append, so data that was not empty on entry is rejected here.
    if (data.size() != 2)
        Fail(msg::CreatePackageFailed);
    // No retries; beyond check level 4, the answer's length is not checked.
    ExchangePackage(data, op::GetLadderCurrentPage, delayMs, 4, 0);
}

void SetLadderCurrentPage(uint16_t pageNumber, int delayMs)
{
    std::vector<uint8_t> data;
    AppendWord(data, pageNumber);
    // Check level 1: a failed exchange is retried and thrown, but the answer's code and marker are
    // not checked.
    ExchangePackage(data, op::SetLadderCurrentPage, delayMs, 1, 0, {.wordMarker = true});
}

void GetTime(std::vector<uint8_t>& data, int delayMs)
{
    if (!data.empty())
        Fail(msg::CreatePackageFailed);
    // swapWords off: the clock bytes travel in the order the block holds them.
    ExchangePackage(data, op::GetTime, delayMs, 4, 3, {.swapWords = false});
    if (data.size() != kClockBytes)
        Fail(msg::PackageLengthError);
}

void SetTime(std::vector<uint8_t>& data, int delayMs)
{
    if (data.size() != kClockBytes)
        Fail(msg::CreatePackageFailed);
    // Check level 1: the exchange must succeed, but nothing in the answer is checked.
    ExchangePackage(data, op::SetTime, delayMs, 1, 3, {.swapWords = false});
}

ClockBlock GetTime(int delayMs)
{
    std::vector<uint8_t> data;
    GetTime(data, delayMs);
    ClockBlock block{};
    // GetTime above has already thrown unless exactly kClockBytes arrived.
    std::copy(data.begin(), data.end(), block.begin());
    return block;
}

void SetTime(const ClockBlock& block, int delayMs)
{
    std::vector<uint8_t> data(block.begin(), block.end());
    SetTime(data, delayMs);
}

void SetTerminateTimeout(std::vector<uint8_t>& data, int delayMs)
{
    // Exactly one word, that is two bytes.
    if (data.size() != 2)
        Fail(msg::CreatePackageFailed);
    ExchangePackage(data, op::SetTerminateTimeout, delayMs, 4, 3);
    ExpectEmptyAnswer(data);
}

void SetTerminateTimeout(uint16_t value, int delayMs)
{
    std::vector<uint8_t> data;
    AppendWord(data, value);
    SetTerminateTimeout(data, delayMs);
}

}  // namespace korvex::pkg
