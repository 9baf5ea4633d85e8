/*
 * Parses the REFERENCE=VALUE text of the inputs file, applies settings to the data image through
 * InputsChannel, and watches that file for changes. Every discrete input and coil has a data bit
 * and a force bit, and a cleared force bit marks the bit as forced. SetInput leaves forced inputs
 * alone, while Force and Release flip the force bit. InputsFile::Check compares a stat stamp, then
 * the whole text, with what it saw last, and returns parsed settings only when the contents
 * differ. Poll applies those settings through the channel, so forced inputs keep their value.
 */
#include "plcsim/sim_inputs.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::sim {
namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// At most six digits are accepted, so v cannot overflow uint32_t before the max check. Leading
// zeros pass, so "1000001" is the same reference as "10001".
bool Digits(std::string_view s, uint32_t& out, uint32_t max)
{
    if (s.empty() || s.size() > 6)
        return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (v > max)
        return false;
    out = v;
    return true;
}

}  // namespace

std::vector<InputSetting> ParseInputSettings(std::string_view text)
{
    std::vector<InputSetting> out;
    // Each line stands alone. Text from '#' on is dropped before '=' is looked for, so "10001=1 #
    // pump" sets 10001 and a commented-out setting is ignored.
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view ref = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        // Lines that do not parse are skipped without any report. Duplicates are all kept, so when
        // they are applied in order the last one wins.
        if (ref.size() < 2 || (ref[0] != '1' && ref[0] != '3'))
            continue;
        InputSetting s;
        s.registerValue = ref[0] == '3';
        uint32_t number = 0, v = 0;
        const uint32_t capacity = s.registerValue ? kInputRegisters : kInputWords * 16;
        // Number 0 is refused because references are 1-based, and a discrete value must be 0 or 1.
        if (!Digits(ref.substr(1), number, capacity) || number == 0 ||
            !Digits(value, v, s.registerValue ? 0xFFFF : 1))
            continue;
        s.index = number - 1;
        s.value = static_cast<uint16_t>(v);
        out.push_back(s);
    }
    return out;
}

namespace {

// The data and force words of a bit; null beyond the image.
struct BitPlace {
    uint16_t* data = nullptr;
    uint16_t* force = nullptr;
    uint16_t mask = 0;
};

// Bit index i lives in word i / 16 under mask 1 << (i % 16); index 17, for example, is word 1 with
// mask 0x0002. Coils and inputs use their own data and force arrays.
BitPlace PlaceOf(DataImage& image, ForcedBit bit)
{
    auto& data = bit.coil ? image.coils : image.inputs;
    auto& force = bit.coil ? image.coilForce : image.inputForce;
    const size_t w = bit.index / 16;
    if (w >= data.size())
        return {};
    return {&data[w], &force[w], static_cast<uint16_t>(1u << (bit.index % 16))};
}

void Put(uint16_t& word, uint16_t mask, bool on)
{
    word = on ? static_cast<uint16_t>(word | mask) : static_cast<uint16_t>(word & ~mask);
}

}  // namespace

bool InputsChannel::SetInput(uint32_t index, bool on)
{
    const BitPlace p = PlaceOf(state_.image, {false, index});
    if (!p.data || !(*p.force & p.mask))
        return false;  // beyond the image, or forced (a clear force bit)
    Put(*p.data, p.mask, on);
    return true;
}

void InputsChannel::SetInputRegister(uint32_t index, uint16_t value)
{
    // Registers cannot be forced; an index past the array is dropped without notice.
    if (index < state_.image.inputRegisters.size())
        state_.image.inputRegisters[index] = value;
}

void InputsChannel::Apply(const InputSetting& s)
{
    if (s.registerValue)
        SetInputRegister(s.index, s.value);
    else
        SetInput(s.index, s.value != 0);
}

void InputsChannel::Apply(const std::vector<InputSetting>& settings)
{
    for (const auto& s : settings)
        Apply(s);
}

// A set force bit means the bit is free, and a cleared one means it is forced. Force writes the
// value and clears the force bit. Release sets the force bit again without touching the data, so
// the bit keeps its forced value until the field or the program next writes it.
void InputsChannel::Force(ForcedBit bit, bool on)
{
    const BitPlace p = PlaceOf(state_.image, bit);
    if (!p.data)
        return;
    Put(*p.data, p.mask, on);
    Put(*p.force, p.mask, false);
}

void InputsChannel::Release(ForcedBit bit)
{
    const BitPlace p = PlaceOf(state_.image, bit);
    if (p.data)
        Put(*p.force, p.mask, true);
}

bool InputsChannel::Forced(ForcedBit bit) const
{
    const BitPlace p = PlaceOf(state_.image, bit);
    return p.data && !(*p.force & p.mask);
}

bool InputsChannel::Bit(ForcedBit bit) const
{
    const BitPlace p = PlaceOf(state_.image, bit);
    return p.data && (*p.data & p.mask);
}

uint16_t InputsChannel::Value(const InputSetting& input) const
{
    if (input.registerValue)
        return input.index < state_.image.inputRegisters.size() ? state_.image.inputRegisters[input.index] : 0;
    // A discrete input reads 1 or 0 from its data word, whether the field or a force put it there.
    return Bit({false, input.index}) ? 1 : 0;
}

void ApplyInputSettings(PlcState& state, const std::vector<InputSetting>& settings)
{
    InputsChannel(state).Apply(settings);
}

std::optional<std::vector<InputSetting>> InputsFile::Check()
{
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; the regular-file check
    // below then refuses it.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // seen_, stamp_ and last_ stay as they were, so once the file opens again it is judged
        // against its last successful read.
        error_ = path_ + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = path_ + ": not a regular file";
        return std::nullopt;
    }
    // The stamp combines modification and change times in nanoseconds with size, inode and device,
    // so replacing the file by a rename also counts as a change.
    const Stamp stamp{int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                      int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, uint64_t(st.st_size),
                      uint64_t(st.st_ino), uint64_t(st.st_dev)};
    // The file system's clock moves in ticks: two writes within one tick keep
    // the stamp, so a file written in the last second is read again anyway.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    const bool settled = nowNs - stamp.modified > 1000000000;
    // The read is skipped only when all three conditions hold. A first call, or a file modified
    // within the last second, is read in full.
    if (seen_ && stamp == stamp_ && settled) {
        ::close(fd);
        return std::nullopt;
    }
    // Read up to one byte past the limit, so a file that grew past it is seen.
    ++reads_;
    std::string text;
    char buffer[65536];
    bool tooLarge = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (text.size() + size_t(n) > kInputsFileLimit) {
            tooLarge = true;
            break;
        }
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    // The stamp is recorded even for an oversized file, so an unchanged oversized file is not read
    // again once its settling second has passed.
    stamp_ = stamp;
    if (tooLarge) {
        error_ = path_ + ": larger than " + std::to_string(kInputsFileLimit) + " bytes, not read";
        seen_ = true;
        // Emptying last_ makes any later non-empty content that fits the limit count as new.
        last_.clear();
        return std::nullopt;
    }
    error_.clear();
    // The same text under a new stamp, as after touching the file or rewriting it unchanged,
    // applies nothing. A first read always parses, even an empty file.
    if (seen_ && text == last_)
        return std::nullopt;
    seen_ = true;
    last_ = std::move(text);
    return ParseInputSettings(last_);
}

bool InputsFile::Poll(PlcState& state)
{
    // False covers both an unchanged file and an unreadable one; Error() is empty after a
    // successful read and names the file when the read fails.
    auto settings = Check();
    if (!settings)
        return false;
    InputsChannel(state).Apply(*settings);
    return true;
}

}  // namespace korvex::sim
