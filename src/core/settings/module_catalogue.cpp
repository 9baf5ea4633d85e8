/*
 * Reads the module catalogue into one process-wide ModuleCatalogue. The catalogue is an INI file
 * whose MODULE section names group sections; each group section names module sections, and each
 * module section holds ID, NAME, DESC, IO, MEM and the 0X to 4X counts. Load appends each record
 * and files it in two indexes: lookup_, a table indexed by ID that points into records_, and
 * groups_, the group names in first-seen order with their member IDs. Find, GroupRecords and
 * FindByName all resolve through lookup_, so when two modules share an ID, the one read later is
 * returned. LoadModuleCatalogue clears the catalogue before loading and reports problems in a
 * message box instead of throwing.
 */
#include "core/settings/module_catalogue.h"

#include <unordered_map>

#include "core/common/common_messages.h"
#include "core/common/ini_file.h"
#include "core/common/message_table.h"
#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/settings/settings_messages.h"

namespace korvex {

// Adds to the counters rather than setting them, so it expects a fresh record; for example, IO
// "iiQ" gives two discrete input words and two input units, plus one analog output channel and one
// output unit.
void CountIoLetters(std::u16string_view io, ModuleRecord& r)
{
    for (char16_t c : io) {
        switch (c) {
        case u'i':
        case u'r': ++r.discreteInputWords; ++r.inputUnits; break;
        case u'q':
        case u'w': ++r.discreteOutputWords; ++r.outputUnits; break;
        case u'I':
        case u'R': ++r.analogInputChannels; ++r.inputUnits; break;
        case u'Q':
        case u'W': ++r.analogOutputChannels; ++r.outputUnits; break;
        default: break;  // other characters carry no I/O
        }
    }
}

void ModuleCatalogue::Clear()
{
    lookup_.clear();
    groups_.clear();
    records_.clear();
}

std::optional<std::u16string> ModuleCatalogue::Load(const IniFile& ini)
{
    // Group by name, so a catalogue of many groups is read in linear time.
    std::unordered_map<std::u16string, size_t> groupAt;
    for (size_t i = 0; i < groups_.size(); ++i)
        groupAt.emplace(groups_[i].name, i);
    for (const auto& groupKey : ini.Keys(u"MODULE")) {
        const std::u16string group = ini.Get(u"MODULE", groupKey).value_or(u"");
        for (const auto& moduleKey : ini.Keys(group)) {
            const std::u16string section = ini.Get(group, moduleKey).value_or(u"");
            // An empty or missing module value returns its position as group:key; returning stops
            // the read, but records already entered stay in the catalogue.
            if (section.empty())
                return group + u":" + moduleKey;
            ModuleRecord r;
            const long id = ini.GetInt(section, u"ID", -1);
            // IDs are non-negative; any negative value is as bad as a missing key.
            if (id < 0 || id > kMaxModuleId)
                return section + u":ID";
            r.id = static_cast<int32_t>(id);
            r.name = ini.Get(section, u"NAME").value_or(u"");
            if (r.name.empty())
                return section + u":NAME";
            r.description = ini.Get(section, u"DESC").value_or(u"");
            r.ioText = ini.Get(section, u"IO").value_or(u"");
            CountIoLetters(r.ioText, r);
            r.mem = static_cast<int32_t>(ini.GetInt(section, u"MEM", 0));
            r.count0X = static_cast<int32_t>(ini.GetInt(section, u"0X", 0));
            r.count1X = static_cast<int32_t>(ini.GetInt(section, u"1X", 0));
            r.count3X = static_cast<int32_t>(ini.GetInt(section, u"3X", 0));
            r.count4X = static_cast<int32_t>(ini.GetInt(section, u"4X", 0));

            records_.push_back(std::move(r));
            const ModuleRecord& entered = records_.back();
            // The table grows to the highest ID seen, and the gap slots hold nullptr; a later
            // module with the same ID takes over the slot.
            if (lookup_.size() <= static_cast<size_t>(entered.id))
                lookup_.resize(static_cast<size_t>(entered.id) + 1, nullptr);
            lookup_[static_cast<size_t>(entered.id)] = &entered;
            // emplace adds a group only when its name is new, which keeps groups_ in first-seen
            // order; the ID is appended to the group either way.
            const auto [at, added] = groupAt.emplace(group, groups_.size());
            if (added)
                groups_.push_back(ModuleGroup{group, {}});
            groups_[at->second].ids.push_back(entered.id);
        }
    }
    return std::nullopt;
}

const ModuleRecord* ModuleCatalogue::Find(int64_t id) const
{
    // Negative IDs, IDs past the end of the table and unused gap slots all give nullptr.
    if (id < 0 || static_cast<uint64_t>(id) >= lookup_.size())
        return nullptr;
    return lookup_[static_cast<size_t>(id)];
}

std::vector<std::u16string> ModuleCatalogue::GroupNames() const
{
    std::vector<std::u16string> names;
    for (const auto& g : groups_)
        names.push_back(g.name);
    return names;
}

std::vector<const ModuleRecord*> ModuleCatalogue::GroupRecords(std::u16string_view group) const
{
    std::vector<const ModuleRecord*> list;
    for (const auto& g : groups_)
        if (g.name == group)
            for (int32_t id : g.ids)
                if (const ModuleRecord* r = Find(id))
                    list.push_back(r);
    return list;
}

std::u16string ModuleCatalogue::GroupOf(int64_t id) const
{
    // The first group that lists the ID wins; an ID in no group gives an empty name.
    for (const auto& g : groups_)
        for (int32_t member : g.ids)
            if (member == id)
                return g.name;
    return {};
}

const ModuleRecord* ModuleCatalogue::FindByName(std::u16string_view name) const
{
    // The Find check skips a record whose ID was later taken by another module, so a shadowed
    // duplicate is never returned by name.
    for (const auto& r : records_)
        if (r.name == name && Find(r.id) == &r)
            return &r;
    return nullptr;
}

ModuleCatalogue& Modules()
{
    static ModuleCatalogue catalogue;
    return catalogue;
}

std::string ModuleCataloguePath() { return DataDir() + ToUtf8(Text(msg::ModuleFilePath)); }

void LoadModuleCatalogue()
{
    ModuleCatalogue& catalogue = Modules();
    catalogue.Clear();
    std::string error;
    auto file = IniFile::Load(ModuleCataloguePath(), &error);
    if (!file) {
        // A missing file gives an empty catalogue; one too large to read says so.
        if (PathExists(ModuleCataloguePath()))
            Services().MessageBox(Text(msg::LoadPrefix) + FromUtf8(error) + Text(msg::LoadFailedSuffix),
                                  mb::Ok | mb::IconError, Text(msg::CatalogueCaption), false);
        return;
    }
    // Load returns the position of the first bad key; the message shows it, and the modules read
    // before that key stay loaded.
    if (auto position = catalogue.Load(*file))
        Services().MessageBox(Text(msg::LoadPrefix) + *position + Text(msg::LoadFailedSuffix),
                              mb::Ok | mb::IconError, Text(msg::CatalogueCaption), false);
}

std::optional<uint16_t> ChannelMaximum(const ModuleRecord& module)
{
    // The number before the first "bit" or "位" that follows one.
    const std::u16string& d = module.description;
    // The whole description is searched for "bit" before "位", so a qualifying "bit" wins even when
    // a "位" comes earlier.
    for (const std::u16string_view unit : {std::u16string_view(u"bit"), std::u16string_view(u"位")}) {
        for (size_t at = d.find(unit); at != std::u16string::npos; at = d.find(unit, at + 1)) {
            size_t end = at;
            while (end > 0 && d[end - 1] == u' ')
                --end;
            size_t begin = end;
            // At most two digits are taken; for example, "12 bit" gives bits 12 and a maximum of
            // 4095, while "128bit" stops at "28", sees the '1' before it and is skipped.
            while (begin > 0 && d[begin - 1] >= u'0' && d[begin - 1] <= u'9' && end - begin < 2)
                --begin;
            // A whole number of 1 to 16 bits, not the tail of a longer one.
            if (begin == end || (begin > 0 && d[begin - 1] >= u'0' && d[begin - 1] <= u'9'))
                continue;
            int bits = 0;
            for (size_t i = begin; i < end; ++i)
                bits = bits * 10 + (d[i] - u'0');
            // Counts outside 1 to 16, such as 0 or 20, fall through to the next occurrence.
            if (bits >= 1 && bits <= 16)
                return static_cast<uint16_t>((1u << bits) - 1);
        }
    }
    return std::nullopt;
}

}  // namespace korvex
