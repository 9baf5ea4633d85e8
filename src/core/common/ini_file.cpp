/*
 * Holds a settings file as its lines in order, each kept as read along with the section or key
 * name parsed from it, so a save gives back comments, blank lines and unknown lines unchanged.
 * Load decodes the bytes and Parse splits them into lines. sections_ maps each lower-cased section
 * name to its header line, and key lookups scan from that header to the next one. Set rewrites or
 * inserts single lines and keeps sections_ in step, and Save writes all the lines back. The
 * Profile functions load the file afresh on every call.
 */
#include "core/common/ini_file.h"

#include <cerrno>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/common/error_text.h"
#include "core/common/safe_file_write.h"
#include "core/common/small_file.h"
#include "core/common/text_conv.h"

namespace korvex {
namespace {

// Trimming takes off spaces, tabs and CRs at both ends of a line or name.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

std::u16string_view TrimView(std::u16string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::u16string Trim(std::u16string_view s) { return std::u16string(TrimView(s)); }

// Lower case for A-Z only: names match without regard to ASCII case, while every other character
// must match exactly.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// The key of sections_, so that [Main] and [MAIN] find the same entry.
std::u16string Folded(std::u16string_view name)
{
    std::u16string s(name);
    for (char16_t& c : s)
        c = Lower(c);
    return s;
}

// Three pieces in one string. Built by appending: gcc 12 at -O3 warns
// falsely (-Wrestrict) about chained operator+ on these strings.
std::u16string Joined(std::u16string_view a, std::u16string_view b, std::u16string_view c)
{
    std::u16string s;
    s.reserve(a.size() + b.size() + c.size());
    s.append(a).append(b).append(c);
    return s;
}

}  // namespace

std::optional<IniFile> IniFile::Load(const std::string& path, std::string* error)
{
    // Only a regular file: a pipe or device put at the name is never waited on.
    SmallFileRead read = ReadSmallFile(path, kSizeLimit, true);
    // ENOENT and EACCES are both reported as a plain "cannot be opened"; every other failure, such
    // as a file over kSizeLimit, gets its reason from SmallFileReason.
    if (!read.bytes) {
        if (error)
            *error = read.error == ENOENT || read.error == EACCES ? path + ": cannot be opened"
                                                                  : SmallFileReason(path, read, kSizeLimit);
        return std::nullopt;
    }
    std::string& bytes = *read.bytes;
    // A UTF-8 byte order mark is taken off here and remembered in bom_ so that Save writes it
    // back.
    bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (bom)
        bytes.erase(0, 3);
    std::u16string text;
    // Bytes with a mark, or valid as UTF-8, are read as UTF-8, and only the others are tried as
    // code page 936; Save always writes UTF-8, whatever the file was read as.
    if (bom || IsValidUtf8(bytes)) {
        text = FromUtf8(bytes);
    } else if (!TryFromCp936(bytes, text)) {
        text = FromUtf8(bytes);  // neither: take what UTF-8 makes of it
    }
    IniFile f = Parse(text);
    f.bom_ = bom;
    return f;
}

IniFile IniFile::Parse(std::u16string_view text)
{
    IniFile f;
    // One line per LF plus one; a final LF ends the loop without adding an empty line, so "a\n"
    // gives one line and empty text gives none.
    f.lines_.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), u'\n')) + 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(u'\n', pos);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == u'\r')
            raw.remove_suffix(1);
        Line line;
        line.text = std::u16string(raw);
        // Views of the held line: a parse makes one string per line and
        // one per name, which matters for the large catalogue files.
        const std::u16string_view t = TrimView(line.text);
        // A header needs only a leading [ and a later ]: "[Main] ; note" names Main, and text
        // after ] is ignored. A [ without any ] leaves an ordinary line that is never taken as a
        // key.
        if (!t.empty() && t.front() == u'[') {
            size_t close = t.find(u']');
            if (close != std::u16string_view::npos) {
                line.kind = Line::Section;
                line.section = Trim(t.substr(1, close - 1));
            }
        } else if (!t.empty() && t.front() != u';') {
            size_t eq = t.find(u'=');
            if (eq != std::u16string_view::npos) {
                line.kind = Line::Key;
                line.key = Trim(t.substr(0, eq));
            }
        }
        // emplace keeps an existing entry: when a section name appears twice, lookups find only
        // the first one and never the keys under the second.
        if (line.kind == Line::Section)
            f.sections_.emplace(Folded(line.section), f.lines_.size());
        f.lines_.push_back(std::move(line));
        pos = end + 1;
    }
    return f;
}

std::optional<size_t> IniFile::FindSection(std::u16string_view section) const
{
    const auto it = sections_.find(Folded(section));
    if (it == sections_.end())
        return std::nullopt;
    return it->second;
}

std::optional<size_t> IniFile::FindKey(size_t sectionLine, std::u16string_view key) const
{
    // The scan stops at the next header, so a key is found only inside its own section; when a key
    // repeats, the first one wins.
    for (size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
        if (lines_[i].kind == Line::Key && SameName(lines_[i].key, key))
            return i;
    return std::nullopt;
}

bool IniFile::HasSection(std::u16string_view section) const { return FindSection(section).has_value(); }

std::vector<std::u16string> IniFile::Keys(std::u16string_view section) const
{
    std::vector<std::u16string> keys;
    auto s = FindSection(section);
    if (!s)
        return keys;
    for (size_t i = *s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
        if (lines_[i].kind == Line::Key)
            keys.push_back(lines_[i].key);
    return keys;
}

std::optional<std::u16string> IniFile::Get(std::u16string_view section, std::u16string_view key) const
{
    auto s = FindSection(section);
    if (!s)
        return std::nullopt;
    auto k = FindKey(*s, key);
    if (!k)
        return std::nullopt;
    const std::u16string& text = lines_[*k].text;
    // The value is everything after the first =, trimmed, with one pair of matching outer quotes
    // removed: Name = "a b" gives a b, while a lone quote stays.
    std::u16string value = Trim(std::u16string_view(text).substr(text.find(u'=') + 1));
    if (value.size() >= 2 && ((value.front() == u'"' && value.back() == u'"') ||
                              (value.front() == u'\'' && value.back() == u'\'')))
        value = value.substr(1, value.size() - 2);
    return value;
}

long IniFile::GetInt(std::u16string_view section, std::u16string_view key, long defaultValue) const
{
    auto v = Get(section, key);
    if (!v)
        return defaultValue;
    // Only an optional sign and the leading digits are read: "12ms" gives 12, and a value with no
    // digits gives 0; defaultValue is returned only when the section or key is missing.
    size_t i = 0;
    bool negative = false;
    if (i < v->size() && ((*v)[i] == u'-' || (*v)[i] == u'+')) {
        negative = (*v)[i] == u'-';
        ++i;
    }
    long long n = 0;
    for (; i < v->size() && (*v)[i] >= u'0' && (*v)[i] <= u'9'; ++i) {
        n = n * 10 + ((*v)[i] - u'0');
        if (n > 0xFFFFFFFFLL)
            n = 0xFFFFFFFFLL;  // saturate rather than wrap through undefined ground
    }
    // The profile call hands back an unsigned int that callers read as int.
    auto asUnsigned = static_cast<unsigned int>(negative ? -n : n);
    // The result wraps through 32 bits: "-1", "4294967295" and any larger number all give -1.
    return static_cast<int>(asUnsigned);
}

void IniFile::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    // A new or rewritten line has the form key=value with no spaces, whatever spacing the file
    // uses elsewhere.
    const std::u16string keyLineText = Joined(key, u"=", value);
    Line keyLine{keyLineText, {}, std::u16string(key), Line::Key};
    auto s = FindSection(section);
    // A missing section is added at the end of the file, its header first and then the key.
    if (!s) {
        Line sec{Joined(u"[", section, u"]"), std::u16string(section), {}, Line::Section};
        sections_.emplace(Folded(section), lines_.size());
        lines_.push_back(std::move(sec));
        lines_.push_back(std::move(keyLine));
        return;
    }
    // Only the first line with this key is rewritten; any indentation it had and the spacing
    // around its = are lost.
    if (auto k = FindKey(*s, key)) {
        // The key keeps the spelling it has in the file.
        lines_[*k].text = Joined(lines_[*k].key, u"=", value);
        return;
    }
    // After the last non-blank line of the section.
    size_t insertAt = *s + 1;
    // Blank lines that close a section stay between it and the next header; a section holding only
    // blank lines gets the key right after its header.
    for (size_t i = *s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
        if (!TrimView(lines_[i].text).empty())
            insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<long>(insertAt), std::move(keyLine));
    // Headers at or after the inserted line have moved down by one, and without this shift later
    // lookups would start one line too early.
    for (auto& [name, line] : sections_)
        if (line >= insertAt)
            ++line;
}

// Every line, the last one too, ends in CR LF, so a file with LF line ends is saved with CR LF and
// gains a final line break.
std::u16string IniFile::Serialise() const
{
    std::u16string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += u"\r\n";
    }
    return out;
}

bool IniFile::Save(const std::string& path, std::u16string* error) const
{
    // The mark is written back only if Load found one; an IniFile made by Parse alone has none.
    std::string bytes = bom_ ? "\xEF\xBB\xBF" : "";
    bytes += ToUtf8(Serialise());
    // Replaced whole, never cut short by a crash, and never through another user's link.
    try {
        WriteFileReplacing(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        return true;
    } catch (const ErrorText& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

long ProfileGetInt(const std::string& path, std::u16string_view section, std::u16string_view key,
                   long defaultValue)
{
    // Each call reads and parses the file again; a missing or unreadable file gives defaultValue.
    auto f = IniFile::Load(path);
    return f ? f->GetInt(section, key, defaultValue) : defaultValue;
}

std::optional<std::u16string> ProfileGetString(const std::string& path, std::u16string_view section,
                                               std::u16string_view key)
{
    auto f = IniFile::Load(path);
    return f ? f->Get(section, key) : std::nullopt;
}

std::vector<std::u16string> ProfileSectionKeys(const std::string& path, std::u16string_view section)
{
    auto f = IniFile::Load(path);
    return f ? f->Keys(section) : std::vector<std::u16string>{};
}

bool ProfileWriteString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value)
{
    auto f = IniFile::Load(path);
    // When the file cannot be loaded, for whatever reason, it is written afresh and holds only
    // this section and key.
    IniFile file = f ? std::move(*f) : IniFile::Parse(u"");
    file.Set(section, key, value);
    return file.Save(path);
}

}  // namespace korvex
