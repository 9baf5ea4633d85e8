/*
 * Loads the function-block catalogue from an INI file into one static Catalogue and answers
 * lookups from it. ReadCatalogue walks the keys of [TYPE], each naming a group section whose
 * values name function sections. ReadEntry turns each function section into a FunctionDefinition,
 * which is appended to entries and reached by code through index and by group through groups.
 * Because index and groups hold raw pointers into entries, Clear reserves entries for
 * kMaxFunctionEntries and reading refuses to go past it. Every load starts with Clear, and a
 * failure is shown in a message box while the entries read so far stay.
 */
#include "core/ladder/function_catalogue.h"

#include "core/common/common_messages.h"
#include "core/common/error_text.h"
#include "core/common/ini_file.h"
#include "core/common/paths.h"
#include "core/common/ui_services.h"
#include "core/ladder/ladder_messages.h"
#include "core/ladder/parameter_code.h"

namespace korvex {
namespace {

// The longest block is 7 code words: the function word and at most six
// one-word parameters, so no entry may have more nodes.
constexpr long kMaxNodes = 6;

struct Catalogue {
    // Reserved once for kMaxFunctionEntries and never grown beyond, so the
    // index and the groups may point into it.
    std::vector<FunctionDefinition> entries;
    // Indexed by function code; only as long as the largest code read plus one, with null where no
    // entry has that code.
    std::vector<const FunctionDefinition*> index;
    // Groups in order of first appearance in the file.
    std::vector<FunctionGroup> groups;
};

Catalogue& TheCatalogue()
{
    static Catalogue c;
    return c;
}

// The digits from std::to_string are ASCII, so widening each char gives the UTF-16 text.
std::u16string Number(long n) { auto s = std::to_string(n); return {s.begin(), s.end()}; }

std::u16string ReadString(const IniFile& f, const std::u16string& section, const std::u16string& key)
{
    // An absent key reads as empty, which the callers treat as missing.
    return f.Get(section, key).value_or(u"");
}

// One function section; throws the failure text.
FunctionDefinition ReadEntry(const IniFile& f, const std::u16string& fs)
{
    FunctionDefinition d;
    d.name = ReadString(f, fs, u"NAME");
    if (d.name.empty())
        throw ErrorText(fs + u":NAME");
    d.description = ReadString(f, fs, u"DESCRIPTION");
    if (d.description.empty())
        throw ErrorText(fs + u":DESCRIPTION");
    // Heights and codes outside what the grid and the function word can hold
    // are refused like absent ones: they would break the translation.
    long height = f.GetInt(fs, u"EDIT", -1);
    if (height < 1 || height > 3)
        throw ErrorText(fs + u":EDIT");
    d.height = static_cast<int32_t>(height);
    long code = f.GetInt(fs, u"CODE", -1);
    if (code < 0 || code > 255)
        throw ErrorText(fs + u":CODE");
    d.code = static_cast<int32_t>(code);
    // Only the letters L and P count; other characters are ignored and repeats change nothing.
    for (char16_t c : ReadString(f, fs, u"TRIGGER")) {
        if (c == u'L')
            d.trigger |= trigger::L;
        else if (c == u'P')
            d.trigger |= trigger::P;
    }
    long nodes = f.GetInt(fs, u"NODE", -1);
    // Zero nodes is accepted.
    if (nodes < 0 || nodes > kMaxNodes)
        throw ErrorText(fs + u":NODE");
    for (long i = 0; i < nodes; ++i) {
        FunctionNode node;
        // Node keys count from 0: NODE0, DESC0 and PARA0 describe the first node.
        const std::u16string n = Number(i);
        node.label = ReadString(f, fs, u"NODE" + n);
        if (node.label.empty())
            throw ErrorText(fs + u":NODE" + n);
        node.description = ReadString(f, fs, u"DESC" + n);
        if (node.description.empty())
            throw ErrorText(fs + u":DESC" + n);
        node.allowed = AllowedFlagsFromLetters(ReadString(f, fs, u"PARA" + n));
        d.nodes.push_back(std::move(node));
    }
    return d;
}

void ReadCatalogue(const IniFile& f, Catalogue& c)
{
    for (const std::u16string& typeKey : f.Keys(u"TYPE")) {
        const std::u16string group = ReadString(f, u"TYPE", typeKey);
        for (const std::u16string& key : f.Keys(group)) {
            const std::u16string fs = ReadString(f, group, key);
            if (fs.empty())
                throw ErrorText(group + u":" + key);
            // Entries may not move once the index points at them.
            if (c.entries.size() >= kMaxFunctionEntries)
                throw ErrorText(fs + Text(msg::CatalogueTooManyEntries));
            c.entries.push_back(ReadEntry(f, fs));
            // The address stays valid because entries never grows past the capacity reserved in
            // Clear.
            const FunctionDefinition* entry = &c.entries.back();
            const auto code = static_cast<size_t>(entry->code);
            if (c.index.size() < code + 1)
                c.index.resize(code + 1, nullptr);
            // A later entry with the same code replaces the earlier one in the index, while both
            // stay in entries and in their groups.
            c.index[code] = entry;
            FunctionGroup* target = nullptr;
            // Groups are matched by name, so the same group named under two TYPE keys becomes one
            // group.
            for (FunctionGroup& g : c.groups)
                if (g.name == group)
                    target = &g;
            if (!target)
                target = &c.groups.emplace_back(FunctionGroup{group, {}});
            target->entries.push_back(entry);
        }
    }
}

void Clear(Catalogue& c)
{
    // The pointer tables are emptied before the entries they point into.
    c.index.clear();
    c.groups.clear();
    c.entries.clear();
    // Reserving after the clear keeps every pointer taken while reading from moving.
    c.entries.reserve(kMaxFunctionEntries);
}

}  // namespace

void LoadFunctionCatalogue(const IniFile& file)
{
    Catalogue& c = TheCatalogue();
    Clear(c);
    try {
        ReadCatalogue(file, c);
    } catch (const ErrorText& e) {
        Services().MessageBox(Text(msg::CatalogueLoadPrefix) + e.text() + Text(msg::CatalogueLoadSuffix),
                              mb::Ok | mb::IconError, Text(msg::CatalogueCaption), false);
    }
}

void LoadFunctionCatalogueFrom(const std::string& path)
{
    auto file = IniFile::Load(path);
    // A file that cannot be loaded empties the catalogue without a message.
    if (!file) {
        Clear(TheCatalogue());
        return;
    }
    LoadFunctionCatalogue(*file);
}

void LoadFunctionCatalogue()
{
    LoadFunctionCatalogueFrom(LanguageConfigFile("Function.ini"));
}

const FunctionDefinition* FindFunction(uint32_t code)
{
    const Catalogue& c = TheCatalogue();
    // Codes past the largest one read, and gaps between codes, give nullptr.
    return code < c.index.size() ? c.index[code] : nullptr;
}

const std::vector<FunctionGroup>& FunctionGroups() { return TheCatalogue().groups; }

const std::vector<FunctionDefinition>& FunctionEntries() { return TheCatalogue().entries; }

}  // namespace korvex
