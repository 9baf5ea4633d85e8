// Any bytes as Module.ini: the catalogue must load or stop cleanly, and its
// lookup must agree with its records.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/common/ini_file.h"
#include "core/common/text_conv.h"
#include "core/settings/module_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    korvex::ModuleCatalogue catalogue;
    catalogue.Load(korvex::IniFile::Parse(korvex::FromUtf8(bytes)));
    for (const auto& r : catalogue.records())
        if (!catalogue.IsValid(r.id))
            __builtin_trap();
    for (const auto& name : catalogue.GroupNames())
        for (const auto* r : catalogue.GroupRecords(name))
            if (catalogue.Find(r->id) != r)
                __builtin_trap();
    return 0;
}
