// PDF bookmarks added as an incremental update: the printer's bytes stay a
// prefix, the new cross-reference section points at every new object and
// at the catalog written again, the outline's links and counts hold, and
// files not laid out as the printer lays them out are left alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/files/pdf_outline.h"

using korvex::AddPdfOutline;
using korvex::OutlineItem;

namespace {

// A PDF as the printer writes one: info 1, catalog 2, page tree 3 with its
// pages after it, one cross-reference table, a trailer without /Prev.
std::string MiniPdf(int pages, const std::string& trailerExtra = "", bool nestedTree = false)
{
    std::string pdf = "%PDF-1.4\n";
    std::map<int, size_t> at;
    auto put = [&](int n, const std::string& body) {
        at[n] = pdf.size();
        pdf += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
    };
    put(1, "<<\n/Producer (test)\n>>");
    put(2, "<<\n/Type /Catalog\n/Pages 3 0 R\n>>");
    std::string kids;
    for (int k = 0; k < pages; ++k)
        kids += std::to_string(4 + k) + " 0 R\n";
    put(3, "<<\n/Type /Pages\n/Kids \n[\n" + kids + "]\n/Count " + std::to_string(pages) + "\n>>");
    for (int k = 0; k < pages; ++k)
        put(4 + k, nestedTree ? "<<\n/Type /Pages\n/Kids []\n/Count 0\n>>"
                              : "<<\n/Type /Page\n/Parent 3 0 R\n/MediaBox [0 0 612 792]\n>>");
    const size_t xref = pdf.size();
    const int size = 4 + pages;
    pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    char entry[24];
    for (int n = 1; n < size; ++n) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at[n]);
        pdf += entry;
    }
    pdf += "trailer\n<<\n/Size " + std::to_string(size) + " \n/Info 1 0 R\n/Root 2 0 R\n" + trailerExtra +
           ">>\nstartxref\n" + std::to_string(xref) + " \n%%EOF\n";
    return pdf;
}

// The objects the update wrote: number to body, found through its own
// cross-reference section (each offset must start "N 0 obj").
std::map<int, std::string> UpdateObjects(const std::string& pdf, size_t from, std::string* trailer)
{
    std::map<int, std::string> objects;
    const size_t startxref = pdf.rfind("startxref");
    const size_t xref = std::stoul(pdf.substr(startxref + 9));
    EXPECT_GE(xref, from);
    EXPECT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    size_t at = xref + 5;
    while (pdf.compare(at, 7, "trailer") != 0) {
        const size_t eol = pdf.find('\n', at);
        int first = 0, count = 0;
        EXPECT_EQ(std::sscanf(pdf.substr(at, eol - at).c_str(), "%d %d", &first, &count), 2);
        at = eol + 1;
        for (int k = 0; k < count; ++k, at += 20) {
            const std::string line = pdf.substr(at, 20);
            EXPECT_EQ(line.substr(10), " 00000 n \n");
            const size_t offset = std::stoul(line.substr(0, 10));
            const std::string head = std::to_string(first + k) + " 0 obj\n";
            EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << first + k;
            const size_t end = pdf.find("\nendobj", offset);
            objects[first + k] = pdf.substr(offset + head.size(), end - offset - head.size());
        }
    }
    *trailer = pdf.substr(at, startxref - at);
    return objects;
}

int RefAfter(const std::string& body, const std::string& key)
{
    std::smatch m;
    const std::regex pattern(key + " (\\d+) 0 R");
    return std::regex_search(body, m, pattern) ? std::stoi(m[1]) : -1;
}

}  // namespace

TEST(PdfOutline, AnUpdateAfterThePrintersBytesWithLinkedItems)
{
    const std::string original = MiniPdf(5);
    std::string pdf = original;
    std::vector<OutlineItem> items = {
        {u"Cover", 1, {}, true},
        {u"Ladder Program", 3, {{u"NETWORK 0  Motor", 3, {}, true}, {u"NETWORK 1", 4, {}, true}}, false},
        {u"梯形图", 5, {}, true},
    };
    ASSERT_TRUE(AddPdfOutline(pdf, items));
    ASSERT_EQ(pdf.compare(0, original.size(), original), 0) << "the printer's bytes stay as they were";
    std::string trailer;
    const auto objects = UpdateObjects(pdf, original.size(), &trailer);

    // The catalog again under its number, now with the outline, opening on it.
    ASSERT_TRUE(objects.count(2));
    const std::string& catalog = objects.at(2);
    EXPECT_NE(catalog.find("/Pages 3 0 R"), std::string::npos);
    EXPECT_NE(catalog.find("/PageMode /UseOutlines"), std::string::npos);
    const int root = RefAfter(catalog, "/Outlines");
    ASSERT_TRUE(objects.count(root));
    // New objects from the old size on; the trailer chains to the old table.
    EXPECT_EQ(root, 9);
    EXPECT_NE(trailer.find("/Size 15"), std::string::npos) << trailer;
    EXPECT_NE(trailer.find("/Root 2 0 R"), std::string::npos);
    EXPECT_NE(trailer.find("/Info 1 0 R"), std::string::npos);
    const size_t oldXref = std::stoul(original.substr(original.rfind("startxref") + 9));
    EXPECT_NE(trailer.find("/Prev " + std::to_string(oldXref)), std::string::npos) << trailer;
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");

    // The top level: three items, the closed ladder adds none to the count.
    const std::string& top = objects.at(root);
    EXPECT_NE(top.find("/Type /Outlines"), std::string::npos);
    EXPECT_NE(top.find("/Count 3"), std::string::npos) << top;
    const int cover = RefAfter(top, "/First"), last = RefAfter(top, "/Last");
    const int ladder = RefAfter(objects.at(cover), "/Next");
    EXPECT_EQ(RefAfter(objects.at(ladder), "/Next"), last);
    EXPECT_EQ(RefAfter(objects.at(last), "/Prev"), ladder);
    EXPECT_EQ(RefAfter(objects.at(ladder), "/Parent"), root);
    // Titles in UTF-16 with the byte order mark; each item opens its page.
    EXPECT_NE(objects.at(cover).find("/Title <FEFF0043006F007600650072>"), std::string::npos) << objects.at(cover);
    EXPECT_NE(objects.at(last).find("/Title <FEFF68AF5F6256FE>"), std::string::npos) << objects.at(last);
    EXPECT_NE(objects.at(cover).find("/Dest [4 0 R /Fit]"), std::string::npos);
    EXPECT_NE(objects.at(last).find("/Dest [8 0 R /Fit]"), std::string::npos);
    // The ladder's networks under it, closed: a negative count.
    const std::string& l = objects.at(ladder);
    EXPECT_NE(l.find("/Count -2"), std::string::npos) << l;
    const int n0 = RefAfter(l, "/First"), n1 = RefAfter(l, "/Last");
    EXPECT_EQ(RefAfter(objects.at(n0), "/Parent"), ladder);
    EXPECT_EQ(RefAfter(objects.at(n0), "/Next"), n1);
    EXPECT_NE(objects.at(n1).find("/Dest [7 0 R /Fit]"), std::string::npos);
    EXPECT_EQ(objects.size(), 7u);  // the catalog, the outline root and five items
}

TEST(PdfOutline, FilesNotLaidOutAsThePrinterDoesAreLeftAlone)
{
    const std::vector<OutlineItem> one = {{u"Cover", 1, {}, true}};
    struct Case {
        const char* what;
        std::string pdf;
        std::vector<OutlineItem> items;
    };
    std::string twice = MiniPdf(2);
    ASSERT_TRUE(AddPdfOutline(twice, one));
    std::string noXref = MiniPdf(2);
    noXref.replace(noXref.rfind("startxref"), 9, "startxrex");
    std::string badOffset = MiniPdf(2);
    badOffset.replace(badOffset.rfind("startxref") + 10, 1, "9");
    const Case cases[] = {
        {"an outline already (a second update)", twice, one},
        {"no items", MiniPdf(2), {}},
        {"a page before the first", MiniPdf(2), {{u"x", 0, {}, true}}},
        {"a page after the last", MiniPdf(2), {{u"x", 3, {}, true}}},
        {"a child's page after the last", MiniPdf(2), {{u"x", 1, {{u"y", 9, {}, true}}, true}}},
        {"encrypted", MiniPdf(2, "/Encrypt 5 0 R\n"), one},
        {"an earlier update", MiniPdf(2, "/Prev 9\n"), one},
        {"a page tree of trees", MiniPdf(2, "", true), one},
        {"no startxref", noXref, one},
        {"startxref elsewhere", badOffset, one},
        {"empty", "", one},
        {"not a PDF", "hello startxref 0 %%EOF", one},
    };
    for (const Case& c : cases) {
        std::string pdf = c.pdf;
        EXPECT_FALSE(AddPdfOutline(pdf, c.items)) << c.what;
        EXPECT_EQ(pdf, c.pdf) << c.what;
    }
}
