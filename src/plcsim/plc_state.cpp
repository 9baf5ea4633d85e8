/*
 * Turns the PLC's memory into flash images and back, and keeps an image in a state file. The file
 * is the magic text followed by four blocks (configuration, program, latch and user map), each a
 * four-byte little-endian word count and then its words, low byte first. RamImage and LoadImage
 * move whole images between RAM and flash. UpdateProgramCounters keeps the configuration words
 * that describe the program in step with it.
 */
#include "plcsim/plc_state.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "core/common/error_text.h"
#include "core/common/safe_file_write.h"
#include "core/common/small_file.h"
#include "core/common/text_conv.h"

namespace korvex::sim {
namespace {

constexpr char kMagic[] = "KVXPLC1\n";

// For the single word 0x1234 this writes 03... no: it writes 01 00 00 00 34 12, the count first
// and then each word low byte first.
void PutWords(std::string& out, const uint16_t* w, size_t n)
{
    const uint32_t count = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
    for (size_t i = 0; i < n; ++i) {
        out.push_back(static_cast<char>(w[i] & 0xFF));
        out.push_back(static_cast<char>(w[i] >> 8));
    }
}

// pos must not exceed the string's size. A count above maxWords, or longer than the bytes left, is
// rejected; the check divides, so no product overflows. On failure w is untouched, but pos may
// have moved.
bool GetWords(const std::string& in, size_t& pos, std::vector<uint16_t>& w, size_t maxWords)
{
    if (in.size() - pos < 4)
        return false;
    uint32_t count = 0;
    for (int i = 0; i < 4; ++i)
        count |= static_cast<uint32_t>(static_cast<uint8_t>(in[pos + i])) << (8 * i);
    pos += 4;
    if (count > maxWords || (in.size() - pos) / 2 < count)
        return false;
    w.resize(count);
    for (uint32_t i = 0; i < count; ++i, pos += 2)
        w[i] = static_cast<uint16_t>(static_cast<uint8_t>(in[pos]) | (static_cast<uint8_t>(in[pos + 1]) << 8));
    return true;
}

}  // namespace

void PlcState::UpdateProgramCounters()
{
    // Words used are capped at 0xFFFF. Free words are config[0] less that, floored at zero, so
    // 8000 with 1200 used leaves 6800. config[13] counts the network marks.
    const uint16_t used = static_cast<uint16_t>(std::min<size_t>(program.size(), 0xFFFF));
    config[1] = used;
    config[2] = config[0] > used ? static_cast<uint16_t>(config[0] - used) : 0;
    config[13] = static_cast<uint16_t>(std::count(program.begin(), program.end(), kNetworkMark));
}

FlashImage PlcState::RamImage() const
{
    FlashImage f;
    f.written = true;
    f.config = config;
    f.config[14] = 0;  // the run state is not kept in flash
    f.program = program;
    f.latch = latch;
    f.userMap = userMap;
    return f;
}

void PlcState::LoadImage(const FlashImage& image)
{
    config = image.config;
    program = image.program;
    latch = image.latch;
    userMap = image.userMap;
    // The image also becomes the flash, so RAM and flash agree after a load.
    flash = image;
}

std::optional<FlashImage> ReadStateFile(const std::string& path)
{
    // A flash image is a little over 128 KiB; only a regular file is read.
    const SmallFileRead read = ReadSmallFile(path, 1u << 20, true);
    if (!read.bytes)
        return std::nullopt;
    const std::string& in = *read.bytes;
    const std::string magic(kMagic);
    // A missing magic, a short block or a block of the wrong size yields nullopt. Bytes after the
    // user map are not checked.
    if (in.compare(0, magic.size(), magic) != 0)
        return std::nullopt;
    size_t pos = magic.size();
    FlashImage image;
    std::vector<uint16_t> config;
    if (!GetWords(in, pos, config, kConfigWords) || config.size() != kConfigWords ||
        !GetWords(in, pos, image.program, 0x10000) || !GetWords(in, pos, image.latch, kLatchWords) ||
        image.latch.size() != kLatchWords || !GetWords(in, pos, image.userMap, kMapWords) ||
        image.userMap.size() != kMapWords)
        return std::nullopt;
    std::copy(config.begin(), config.end(), image.config.begin());
    image.written = true;
    return image;
}

// On failure the error goes to stderr and false is returned.
bool WriteStateFile(const std::string& path, const FlashImage& image)
{
    std::string out(kMagic);
    PutWords(out, image.config.data(), image.config.size());
    PutWords(out, image.program.data(), image.program.size());
    PutWords(out, image.latch.data(), image.latch.size());
    PutWords(out, image.userMap.data(), image.userMap.size());
    // Written as every file of ours is: beside the target under a new name,
    // flushed, renamed over it, through no link another user planted; the
    // image holds the PLC's password, so only its user may read it.
    try {
        WriteFileReplacing(path, std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()), SecretFile());
        return true;
    } catch (const ErrorText& e) {
        const std::string why = ToUtf8(e.text());
        std::fprintf(stderr, "korvex-plcsim: %s\n", why.c_str());
        return false;
    }
}

}  // namespace korvex::sim
