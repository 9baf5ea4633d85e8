/*
 * Answers one request package against a simulated PLC's state. AnswerPackage takes the function
 * code from byte 0 and payload words from byte 2 on, then checks the payload length for that code.
 * A valid request changes the PlcState and gets an Answer built as code, marker byte and
 * high-byte-first words; a malformed one gets exception 3 and an unknown code gets exception 1.
 * Helpers handle ladder code blocks, map blocks sent in halves, reference words chosen by their
 * top bits, and a clock kept as an offset from real or injected time.
 */
#include "plcsim/plc_machine.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "core/link/package.h"
#include "plcsim/sim_program.h"
#include "plcsim/sim_rack.h"

namespace korvex::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// A map write carries exactly this many words after its block number, which is what WriteMapBlock
// checks with 1 + kMapBlockWords.
constexpr size_t kMapBlockWords = 83;  // 166 data bytes
constexpr size_t kMaxProgramWords = 0xFFFF;  // what the memory counters can count

// Wire payload words (high byte first) and back.
std::vector<uint16_t> WordsOf(const Bytes& pkg, size_t from = 2)
{
    // Bytes are paired from index 2, so the code and marker are skipped and an odd trailing byte
    // is dropped; {code, marker, 0x12, 0x34} gives {0x1234}.
    std::vector<uint16_t> w;
    for (size_t i = from; i + 1 < pkg.size(); i += 2)
        w.push_back(static_cast<uint16_t>((pkg[i] << 8) | pkg[i + 1]));
    return w;
}

Answer Ok(uint8_t code, const std::vector<uint16_t>& words = {}, bool wordMarker = false)
{
    // The marker is the byte count 2*n cut to 8 bits, or the word count n when wordMarker is set;
    // three words give marker 6, or 3 with wordMarker.
    Answer a;
    a.package = {code, static_cast<uint8_t>(wordMarker ? words.size() : (2 * words.size()) & 0xFF)};
    for (uint16_t w : words) {
        a.package.push_back(static_cast<uint8_t>(w >> 8));
        a.package.push_back(static_cast<uint8_t>(w & 0xFF));
    }
    return a;
}

Answer Exception(uint8_t code)
{
    // An exception answer has an empty package; only the flag and the code carry it.
    Answer a;
    a.exception = true;
    a.exceptionCode = code;
    return a;
}

// Exception 3 is the answer for every length or range check that fails in this file.
Answer Bad() { return Exception(3); }

int64_t Now(const MachineConfig& c)
{
    // An injected clock in the config lets tests fix the time; otherwise the Unix time in seconds
    // is used.
    if (c.now)
        return c.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Week day 1 (Monday) .. 7 (Sunday).
int WeekDay(const std::tm& t) { return t.tm_wday == 0 ? 7 : t.tm_wday; }

// Image word of the bit with index i (from 0) in a table of `words` words.
uint16_t* BitWord(std::vector<uint16_t>& table, size_t i)
{
    // Bit i lives in word i/16, so bit 35 is in word 2; a bit past the table gives null.
    size_t w = i / 16;
    return w < table.size() ? &table[w] : nullptr;
}

// The data word a reference request word names; null for nothing.
uint16_t* ReferenceWord(DataImage& img, uint16_t r)
{
    // The top nibble C, D, E or F selects input bits, input registers, input force bits or P
    // registers with a 12-bit index. Any other value falls through to the 14-bit ranges below:
    // 0x0000..0x3FFF coil bits, 0x4000..0x7FFF holding registers, 0x8000..0xBFFF coil force bits.
    // For example, 0x4005 gives holdingRegisters[5] and 0xC013 gives the inputs word holding bit
    // 19.
    switch (r & 0xF000) {
    case 0xC000: return BitWord(img.inputs, r & 0x0FFF);
    case 0xE000: return BitWord(img.inputForce, r & 0x0FFF);
    case 0xD000: return &img.inputRegisters[r & 0x0FFF];
    case 0xF000: return (r & 0x0FFF) < kPRegisters ? &img.pRegisters[r & 0x0FFF] : nullptr;
    default: break;
    }
    if (r < 0x4000)
        return BitWord(img.coils, r & 0x3FFF);
    if (r < 0x8000)
        return &img.holdingRegisters[r & 0x3FFF];
    return BitWord(img.coilForce, r & 0x3FFF);  // 0x8000 .. 0xBFFF
}

std::vector<uint16_t> DefaultHighlight()
{
    // Word 0 points at the last word; nothing carries power.
    std::vector<uint16_t> w(13, 0);
    w[0] = 12;
    return w;
}

Answer WriteLadderBlock(PlcState& s, const std::vector<uint16_t>& w)
{
    // Block numbers start at 1; block n starts at word (n-1)*kCodeBlockWords, and block 0 is
    // refused.
    if (w.empty() || w[0] == 0)
        return Bad();
    const size_t offset = (w[0] - 1) * kCodeBlockWords;
    // An offset equal to the program size appends; any larger offset would leave a gap.
    if (offset > s.program.size())
        return Bad();  // blocks come in order
    std::vector<uint16_t> code(w.begin() + 1, w.end());
    // The last block is one that ends with two kNetworkMark words and has less than a full block
    // of code before them; the two marks are not stored.
    const bool last = code.size() >= 2 && code.size() - 2 < kCodeBlockWords &&
                      code[code.size() - 1] == kNetworkMark && code[code.size() - 2] == kNetworkMark;
    if (last)
        code.resize(code.size() - 2);
    if (offset + code.size() > kMaxProgramWords)
        return Bad();
    // A repeated block overwrites itself, so a retried write cannot double the code.
    s.program.resize(offset);
    s.program.insert(s.program.end(), code.begin(), code.end());
    // The program counters are refreshed after every change to program in this file.
    s.UpdateProgramCounters();
    return Ok(op::WriteLadderCode);
}

Answer ReadMapBlock(PlcState& s, uint16_t block)
{
    // Blocks 0..31 read the system map and 32..63 the user map, two blocks per unit. An even block
    // sends the block number, a 0 word and words 0..81; an odd one sends the block number and
    // words 82 to the end of the unit. For example, block 35 is the second half of user unit 1.
    if (block >= 64)
        return Bad();
    const bool user = block >= 32;
    const size_t unit = (block % 32) / 2;
    const auto& map = user ? s.userMap : s.systemMap;
    std::vector<uint16_t> w = {block};
    if (block % 2 == 0) {
        w.push_back(0);
        for (size_t i = 0; i < 82; ++i)
            w.push_back(map[unit * kDropWords + i]);
    } else {
        for (size_t i = 82; i < kDropWords; ++i)
            w.push_back(map[unit * kDropWords + i]);
    }
    return Ok(op::ReadMap, w);
}

Answer WriteMapBlock(PlcState& s, const std::vector<uint16_t>& w)
{
    // Only the user map can be written, so the block number must be below 32. An even block skips
    // w[1] and copies w[2..83] into words 0..81; an odd block copies from w[1] into words 82
    // onward.
    if (w.size() != 1 + kMapBlockWords || w[0] >= 32)
        return Bad();
    const size_t unit = w[0] / 2;
    if (w[0] % 2 == 0) {
        for (size_t i = 0; i < 82; ++i)
            s.userMap[unit * kDropWords + i] = w[2 + i];
    } else {
        for (size_t i = 82; i < kDropWords; ++i)
            s.userMap[unit * kDropWords + i] = w[1 + i - 82];
    }
    return Ok(op::WriteMap);
}

Answer GetTime(PlcState& s, const MachineConfig& c)
{
    // The PLC clock is the current time plus the offset SetTime stored; gmtime_r gives the fields
    // in UTC, so the host time zone plays no part.
    const std::time_t t = static_cast<std::time_t>(Now(c) + s.clockOffsetSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    Answer a = Ok(op::GetTime);
    // Eight payload bytes: second, minute, hour, day, month, week day and two-digit year in BCD,
    // then the reserved byte kept from the last SetTime.
    a.package = {op::GetTime, 8,
                 ToBcd(tm.tm_sec),
                 ToBcd(tm.tm_min),
                 ToBcd(tm.tm_hour),
                 ToBcd(tm.tm_mday),
                 ToBcd(tm.tm_mon + 1),
                 ToBcd(WeekDay(tm)),
                 ToBcd(tm.tm_year % 100),
                 s.clockReserved};
    return a;
}

Answer SetTime(PlcState& s, const MachineConfig& c, const Bytes& pkg)
{
    // Ten bytes: code, marker, seven BCD fields and the reserved byte.
    if (pkg.size() != 10)
        return Bad();
    int v[7];
    for (int i = 0; i < 7; ++i)
        if ((v[i] = FromBcd(pkg[2 + i])) < 0)
            return Bad();
    // The week day v[5] is only checked as BCD; GetTime works it out again from the date.
    if (v[0] > 59 || v[1] > 59 || v[2] > 23 || v[3] < 1 || v[3] > 31 || v[4] < 1 || v[4] > 12)
        return Bad();
    std::tm tm{};
    tm.tm_sec = v[0];
    tm.tm_min = v[1];
    tm.tm_hour = v[2];
    tm.tm_mday = v[3];
    tm.tm_mon = v[4] - 1;
    // tm_year counts from 1900, so the two-digit year always lands in 2000..2099.
    tm.tm_year = 100 + v[6];
    // Only the difference from the current time is kept, so the set clock keeps running; setting a
    // time 100 s ahead stores 100.
    s.clockOffsetSeconds = static_cast<int64_t>(timegm(&tm)) - Now(c);
    s.clockReserved = pkg[9];
    return Ok(op::SetTime);
}

}  // namespace

// Tens go in the high nibble and units in the low one, so 59 gives 0x59; the % 10 on the tens
// keeps 123 to 0x23.
uint8_t ToBcd(int value) { return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }

int FromBcd(uint8_t bcd)
{
    // A nibble above 9 is not BCD and gives -1; 0x59 gives 59, while 0x5A gives -1.
    if ((bcd >> 4) > 9 || (bcd & 0xF) > 9)
        return -1;
    return (bcd >> 4) * 10 + (bcd & 0xF);
}

// For WriteLatchCoil the marker counts words, so marker 65 means 130 bytes, which matches that
// case's length check. InsertLadderCode adds 3 to its marker; every other code's marker is the
// byte count.
size_t RequestPayloadLength(uint8_t code, uint8_t marker)
{
    if (code == op::WriteLatchCoil)
        return 2u * marker;
    if (code == op::InsertLadderCode)
        return marker + 3u;
    return marker;
}

Answer AnswerPackage(PlcState& s, const MachineConfig& c, const Bytes& pkg)
{
    // Without at least the code and marker bytes there is nothing to dispatch on.
    if (pkg.size() < 2)
        return Bad();
    const uint8_t code = pkg[0];
    const std::vector<uint16_t> w = WordsOf(pkg);
    const size_t payload = pkg.size() - 2;
    switch (code) {
    case op::ReadConfigTable: {
        // Eight payload bytes are a login: each of the four words is byte-swapped and compared
        // with config[9..12], and any mismatch logs out. Either way the whole table is returned;
        // an empty payload just reads it.
        if (payload == 8) {
            bool match = true;
            for (int i = 0; i < 4; ++i)
                match = match && static_cast<uint16_t>((w[i] << 8) | (w[i] >> 8)) == s.config[9 + i];
            s.loggedIn = match;
        } else if (payload != 0) {
            return Bad();
        }
        return Ok(code, std::vector<uint16_t>(s.config.begin(), s.config.end()));
    }
    case op::WriteConfigTable: {
        if (payload != 2 * kConfigWords)
            return Bad();
        const uint16_t run = s.config[14];  // the run state is the PLC's own
        std::copy(w.begin(), w.end(), s.config.begin());
        s.config[14] = run;
        return Ok(code);
    }
    case op::ReadLatchCoil: {
        // The latch is read in pages of 64 words; the answer is the page number and its 64 words,
        // with a word-count marker.
        if (payload != 2 || w[0] >= kLatchWords / 64)
            return Bad();
        std::vector<uint16_t> out = {w[0]};
        out.insert(out.end(), s.latch.begin() + 64 * w[0], s.latch.begin() + 64 * (w[0] + 1));
        return Ok(code, out, true);
    }
    case op::WriteLatchCoil: {
        // 130 bytes are the page word and 64 data words.
        if (payload != 130 || w[0] >= kLatchWords / 64)
            return Bad();
        std::copy(w.begin() + 1, w.end(), s.latch.begin() + 64 * w[0]);
        return Ok(code, {}, true);
    }
    case op::ReadLadderCode: {
        if (payload != 2 || w[0] == 0)
            return Bad();
        std::vector<uint16_t> out = {w[0]};
        // A block beyond the program's end clamps both bounds to the size and answers with the
        // block number alone.
        const size_t from = std::min(s.program.size(), (w[0] - 1) * kCodeBlockWords);
        const size_t to = std::min(s.program.size(), from + kCodeBlockWords);
        out.insert(out.end(), s.program.begin() + static_cast<std::ptrdiff_t>(from),
                   s.program.begin() + static_cast<std::ptrdiff_t>(to));
        return Ok(code, out);
    }
    case op::WriteLadderCode:
        if (payload % 2)
            return Bad();
        return WriteLadderBlock(s, w);
    case op::ReadMap:
        if (payload != 2)
            return Bad();
        return ReadMapBlock(s, w[0]);
    case op::WriteMap: return WriteMapBlock(s, w);
    case op::RunPlc:
    case op::StopPlc:
        if (payload != 0)
            return Bad();
        // config[14] holds the run state: 1 for run, 0 for stop.
        s.config[14] = code == op::RunPlc ? 1 : 0;
        return Ok(code);
    case op::WriteFlash: {
        // Protected flash answers with the word 0xAAAA and keeps its old contents.
        if (c.flashProtected)
            return Ok(code, {0xAAAA});
        s.flash = s.RamImage();
        // A flash that could not be kept is no flash: the check will say so.
        if (!c.stateFile.empty() && !WriteStateFile(c.stateFile, s.flash))
            s.flash.written = false;
        return Ok(code);
    }
    case op::CheckFlash: {
        if (c.flashProtected)
            return Ok(code, {0x3333});
        // The check word is 0x0000 when flash matches RAM, 0x1111 when they differ and 0x3333 when
        // the flash is protected.
        return Ok(code, {s.flash == s.RamImage() ? uint16_t{0x0000} : uint16_t{0x1111}});
    }
    case op::LeavePlc: s.loggedIn = false; return Ok(code);
    case op::ClearLadderCode:
        s.program.clear();
        s.UpdateProgramCounters();
        return Ok(code);
    case op::UpdateMap: s.userMap = s.systemMap; return Ok(code);
    case op::DeleteLadderCode: {
        // The payload is start, end and a record count (6 bytes) plus two words per record, so two
        // records need 14 bytes. Words [start, end) are erased.
        if (w.size() < 3 || payload != 6 + 4u * w[2])
            return Bad();
        OnlineChange change;
        change.start = w[0];
        change.end = w[1];
        for (size_t i = 0; i < w[2]; ++i)
            change.records.push_back(static_cast<uint32_t>(w[3 + 2 * i]) << 16 | w[4 + 2 * i]);
        if (change.start > change.end || change.end > s.program.size())
            return Bad();
        s.program.erase(s.program.begin() + change.start, s.program.begin() + change.end);
        s.UpdateProgramCounters();
        s.changes.push_back(std::move(change));
        return Ok(code);
    }
    case op::InsertLadderCode: {
        if (w.empty())
            return Bad();
        // The layout is n, then n two-word records, then start, count and the code words; the
        // payload must be 6 + 4n + 2*count bytes, so n=1 with 3 code words needs 16 bytes.
        const size_t n = w[0];
        if (w.size() < 1 + 2 * n + 2)
            return Bad();
        OnlineChange change;
        change.insert = true;
        for (size_t i = 0; i < n; ++i)
            change.records.push_back(static_cast<uint32_t>(w[1 + 2 * i]) << 16 | w[2 + 2 * i]);
        change.start = w[1 + 2 * n];
        const size_t count = w[2 + 2 * n];
        if (payload != 6 + 4 * n + 2 * count || change.start > s.program.size() ||
            s.program.size() + count > kMaxProgramWords)
            return Bad();
        change.code.assign(w.begin() + static_cast<std::ptrdiff_t>(3 + 2 * n), w.end());
        // The link sends the words as the project holds them; we keep ours.
        ToPlcForm(change.code);
        s.program.insert(s.program.begin() + change.start, change.code.begin(), change.code.end());
        s.UpdateProgramCounters();
        s.changes.push_back(std::move(change));
        return Ok(code);
    }
    case op::ReadReference: {
        if (payload % 2)
            return Bad();
        std::vector<uint16_t> out;
        // A reference that names nothing reads as 0 instead of failing the whole request.
        for (uint16_t r : w) {
            const uint16_t* p = ReferenceWord(s.image, r);
            out.push_back(p ? *p : 0);
        }
        return Ok(code, out);
    }
    case op::WriteReference: {
        if (payload != 6)
            return Bad();
        uint16_t* p = ReferenceWord(s.image, w[0]);
        if (!p)
            return Bad();
        *p = static_cast<uint16_t>((*p & w[2]) | (w[1] & ~w[2]));
        return Ok(code);
    }
    case op::GetLadderCurrentPage: {
        if (payload != 2)
            return Bad();
        // A page with no stored highlight answers with the default 13 words.
        auto it = s.highlight.find(w[0]);
        return Ok(code, it != s.highlight.end() ? it->second : DefaultHighlight());
    }
    case op::SetLadderCurrentPage:
        if (payload != 2)
            return Bad();
        s.currentPage = w[0];
        return Ok(code, {}, true);
    case op::GetTime:
        if (payload != 0)
            return Bad();
        return GetTime(s, c);
    case op::SetTime: return SetTime(s, c, pkg);
    case op::SetTerminateTimeout:
        if (payload != 2)
            return Bad();
        s.terminateTimeout = w[0];
        return Ok(code);
    // Any function code not handled above gets exception 1.
    default: return Exception(1);
    }
}

}  // namespace korvex::sim
