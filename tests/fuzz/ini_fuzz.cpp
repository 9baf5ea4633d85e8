// Any bytes as an initialisation file: parse, list, read and write back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/common/ini_file.h"
#include "core/common/text_conv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::u16string text;
    if (!korvex::TryFromCp936(bytes, text))
        text = korvex::FromUtf8(bytes);
    korvex::IniFile f = korvex::IniFile::Parse(text);
    for (const auto& key : f.Keys(u"TYPE"))
        f.GetInt(u"TYPE", key, -1);
    f.Set(u"TYPE", u"K", u"1");
    korvex::IniFile again = korvex::IniFile::Parse(f.Serialise());
    if (again.GetInt(u"TYPE", u"K", -1) != 1)
        __builtin_trap();  // a write must read back
    return 0;
}
