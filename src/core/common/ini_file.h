#pragma once
// Initialisation files as the private-profile functions treat them: sections
// in brackets, key=value lines, names compared without regard to ASCII case,
// keys listed in file order. Reads UTF-8 (with or without a BOM) and falls
// back to code page 936; writes UTF-8. A write creates the file, the section
// or the key as needed but never a missing folder.

#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

namespace korvex {

class IniFile {
public:
    // Far above the largest catalogue we ship (about 100 KB).
    static constexpr size_t kSizeLimit = 32u << 20;
    // Reads the file; nullopt when it cannot be opened or is larger than
    // kSizeLimit, which `error` (when given) then says, naming the file.
    static std::optional<IniFile> Load(const std::string& path, std::string* error = nullptr);
    // Parses text that is already UTF-16.
    static IniFile Parse(std::u16string_view text);

    bool HasSection(std::u16string_view section) const;
    // Keys of the section in file order (empty when the section is missing).
    std::vector<std::u16string> Keys(std::u16string_view section) const;
    // The value with surrounding blanks and one pair of quotes removed.
    std::optional<std::u16string> Get(std::u16string_view section, std::u16string_view key) const;
    // Integer read: the default when the key is missing, otherwise the leading
    // signed decimal number of the value (0 when it has none).
    long GetInt(std::u16string_view section, std::u16string_view key, long defaultValue) const;

    void Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    std::u16string Serialise() const;
    // Writes the whole file by way of a new file and a rename (so a crash
    // leaves the old or the new file, whole); false when it cannot be written,
    // which `error` (when given) then says: the writer's text with the path
    // and the system's reason.
    bool Save(const std::string& path, std::u16string* error = nullptr) const;

private:
    struct Line {
        std::u16string text;      // the line as held, without its end
        std::u16string section;   // for section lines: the name
        std::u16string key;       // for key lines: the key
        enum Kind { Other, Section, Key } kind = Other;
    };
    std::vector<Line> lines_;
    // The first line of each section by its name in lower case: a catalogue
    // of thousands of sections is read with one look-up per value.
    std::unordered_map<std::u16string, size_t> sections_;
    bool bom_ = false;

    std::optional<size_t> FindSection(std::u16string_view section) const;
    std::optional<size_t> FindKey(size_t sectionLine, std::u16string_view key) const;
};

// Free functions in the shape of the private-profile calls.
long ProfileGetInt(const std::string& path, std::u16string_view section, std::u16string_view key,
                   long defaultValue);
std::optional<std::u16string> ProfileGetString(const std::string& path, std::u16string_view section,
                                               std::u16string_view key);
std::vector<std::u16string> ProfileSectionKeys(const std::string& path, std::u16string_view section);
bool ProfileWriteString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value);

}  // namespace korvex
