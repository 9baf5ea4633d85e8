/*
 * Converts UTF-16 text to and from CP936 bytes through iconv, and to and from UTF-8 by hand. The
 * CP936 calls go through Convert, which takes a per-thread descriptor from Descriptor; the
 * throwing forms wrap the Try forms in ErrorText. DecodeUtf8 reads one sequence: IsValidUtf8 stops
 * at the first bad one, and FromUtf8 puts U+FFFD in its place. ToUtf8 joins surrogate pairs and
 * encodes each code point in one to four bytes.
 */
#include "core/common/text_conv.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "core/common/error_text.h"
#include "core/common/common_messages.h"
#include "core/common/message_table.h"

namespace korvex {
namespace {

// Opening a descriptor costs several times a short conversion, and a project
// file converts thousands of strings: each thread keeps one per direction.
struct CachedDescriptor {
    const char* to = nullptr;
    const char* from = nullptr;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    ~CachedDescriptor()
    {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
};

iconv_t Descriptor(const char* to, const char* from)
{
    // Two slots cover the two directions this file uses, to and from CP936.
    thread_local CachedDescriptor cache[2];
    for (auto& c : cache)
        if (c.to && std::strcmp(c.to, to) == 0 && std::strcmp(c.from, from) == 0) {
            // A conversion that stopped partway can leave shift state behind, so a reused
            // descriptor is reset before each use.
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
            return c.cd;
        }
    for (auto& c : cache)
        if (!c.to) {
            // The names are stored only after a successful open, so a failed open leaves the slot
            // empty and it is tried again next time. They are kept as pointers, and every caller
            // here passes string literals.
            c.cd = iconv_open(to, from);
            if (c.cd == reinterpret_cast<iconv_t>(-1))
                return c.cd;
            c.to = to;
            c.from = from;
            return c.cd;
        }
    return reinterpret_cast<iconv_t>(-1);
}

// One conversion through iconv; false when a character cannot be converted.
bool Convert(const char* to, const char* from, const char* in, size_t inBytes, std::string& out)
{
    iconv_t cd = Descriptor(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.clear();
    char buffer[1024];
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inBytes;
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // iconv moves inPtr and outPtr forward and shrinks both counts. The bytes produced are
        // appended even on failure, and E2BIG only means the buffer is full, so the loop goes on
        // with an empty buffer.
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            ok = false;  // EILSEQ or EINVAL: not convertible, or cut short
            break;
        }
        // iconv counts irreversible conversions in r; the code page table has none we accept.
        if (r != 0) {
            ok = false;
            break;
        }
    }
    if (ok) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // A call with null input writes any closing reset sequence that a stateful encoding needs.
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            ok = false;
        out.append(buffer, sizeof buffer - outLeft);
    }
    return ok;
}

}  // namespace

bool TryToCp936(std::u16string_view text, std::string& out)
{
    return Convert("CP936", "UTF-16LE", reinterpret_cast<const char*>(text.data()),
                   text.size() * sizeof(char16_t), out);
}

bool TryFromCp936(std::string_view bytes, std::u16string& out)
{
    std::string raw;
    if (!Convert("UTF-16LE", "CP936", bytes.data(), bytes.size(), raw))
        return false;
    // raw holds two bytes per UTF-16 unit, so 6 bytes make 3 units.
    out.assign(raw.size() / 2, u'\0');
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    return true;
}

std::string ToCp936(std::u16string_view text)
{
    std::string out;
    if (!TryToCp936(text, out))
        throw ErrorText(Text(msg::TextConversionFailed));
    return out;
}

std::u16string FromCp936(std::string_view bytes)
{
    std::u16string out;
    if (!TryFromCp936(bytes, out))
        throw ErrorText(Text(msg::TextConversionFailed));
    return out;
}

namespace {

// Decodes one UTF-8 sequence at `i`; returns the code point or -1.
long DecodeUtf8(std::string_view s, size_t& i)
{
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE4 >> 4 is 14, so 3 bytes. A stray continuation byte or
    // 0xF8 and above gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        // Only one byte is skipped on a bad lead or a short tail, so decoding resumes at the next
        // byte.
        ++i;
        return -1;
    }
    // Keeps the lead byte's payload bits: for 3 bytes, 0x7F >> 3 is 0x0F.
    long cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    static const long minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    i += len;
    // Rejects overlong forms, surrogates and values above U+10FFFF; C0 80 decodes to 0, below
    // 0x80. The whole sequence has already been consumed.
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return cp;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();)
        if (DecodeUtf8(bytes, i) < 0)
            return false;
    return true;
}

std::u16string FromUtf8(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        long cp = DecodeUtf8(utf8, i);
        if (cp < 0)
            cp = 0xFFFD;
        // A code point above the BMP becomes a pair: U+1F600 gives 0xF600 after the subtraction,
        // which becomes D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned long cp = text[i];
        // Only a high surrogate directly followed by a low one is joined; a lone one becomes
        // U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace korvex
