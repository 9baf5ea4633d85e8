#pragma once
// Bookmarks for a PDF the printer wrote: the outline a viewer shows beside
// the pages (the documentation's sections, and the networks under its
// ladder program), added as an incremental update after the printer's own
// bytes, which stay as they are. The printer itself has no way to write one.

#include <string>
#include <vector>

namespace korvex {

struct OutlineItem {
    std::u16string title;
    int page = 1;  // 1-based
    std::vector<OutlineItem> children;
    bool open = true;  // children shown at first
};

// Appends the outline to the PDF in `pdf` and has viewers open with it
// shown. False, with `pdf` untouched, when the file is not laid out as the
// printer lays its files out (one trailer and cross-reference table, a flat
// page tree) or already has an outline, or a page is out of range.
bool AddPdfOutline(std::string& pdf, const std::vector<OutlineItem>& items);

}  // namespace korvex
