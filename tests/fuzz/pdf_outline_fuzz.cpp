// Any bytes as the PDF the bookmarks go into: either the file is left
// exactly as it was, or its bytes stay a prefix of the result and the
// update ends the file; a second outline is never added.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/pdf_outline.h"

using korvex::OutlineItem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string original(reinterpret_cast<const char*>(data), size);
    const std::vector<OutlineItem> items = {
        {u"Cover", 1, {}, true},
        {u"Ladder", 2, {{u"NETWORK 0", 2, {}, true}, {u"NETWORK 1", 1, {}, true}}, false},
    };
    std::string pdf = original;
    if (!korvex::AddPdfOutline(pdf, items)) {
        if (pdf != original)
            __builtin_trap();
        return 0;
    }
    if (pdf.compare(0, original.size(), original) != 0 || pdf.size() < 6 || pdf.compare(pdf.size() - 6, 6, "%%EOF\n") != 0)
        __builtin_trap();
    std::string again = pdf;
    if (korvex::AddPdfOutline(again, items))
        __builtin_trap();
    return 0;
}
