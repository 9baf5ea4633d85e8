/*
 * Adds a document outline to a PDF as an incremental update. It finds the last cross-reference
 * table through startxref, then reads the trailer, the catalog and a flat page tree. It numbers
 * the outline items from the trailer's /Size, and it appends a catalog that gains /Outlines, the
 * outline objects, a new cross-reference section and a trailer pointing back with /Prev. Writer
 * must run Number over the items before Emit, because Emit looks up the numbers Number stored. On
 * any structure it does not handle it returns false and leaves pdf untouched.
 */
#include "core/files/pdf_outline.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

namespace korvex {
namespace {

// An indirect object reference "number generation R".
struct Ref {
    long number = 0;
    long generation = 0;
};

// NUL counts as white space, as PDF treats it.
bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A character that ends a name: white space or a delimiter.
bool EndsName(char c)
{
    return IsSpace(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')';
}

void SkipSpace(std::string_view s, size_t& at)
{
    while (at < s.size() && IsSpace(s[at]))
        ++at;
}

// Skips white space, then reads unsigned digits. It fails when no digit is present or a digit
// follows the twelfth.
std::optional<long> Number(std::string_view s, size_t& at)
{
    SkipSpace(s, at);
    const size_t start = at;
    long value = 0;
    while (at < s.size() && IsDigit(s[at]) && at - start < 12)
        value = value * 10 + (s[at++] - '0');
    if (at == start || (at < s.size() && IsDigit(s[at])))
        return std::nullopt;
    return value;
}

// Where the value of the name `key` (such as "/Root") starts in the
// dictionary text `dict`; npos when the key is not there.
size_t ValueOf(std::string_view dict, std::string_view key)
{
    // A match must be followed by a name-ending character, so "/Page" is not found inside
    // "/Pages". A key at the very end of the text is never matched.
    for (size_t at = dict.find(key); at != std::string_view::npos; at = dict.find(key, at + 1)) {
        const size_t end = at + key.size();
        if (end < dict.size() && EndsName(dict[end]))
            return end;
    }
    return std::string_view::npos;
}

std::optional<Ref> RefAt(std::string_view s, size_t at)
{
    // An npos position, as ValueOf gives for a missing key, passes through as nullopt.
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto number = Number(s, at);
    const auto generation = number ? Number(s, at) : std::nullopt;
    SkipSpace(s, at);
    if (!generation || at >= s.size() || s[at] != 'R')
        return std::nullopt;
    return Ref{*number, *generation};
}

// Whether the name after `key` in `dict` is `name` exactly (a "/Page", not
// a "/Pages").
bool NameIs(std::string_view dict, std::string_view key, std::string_view name)
{
    size_t at = ValueOf(dict, key);
    if (at == std::string_view::npos)
        return false;
    SkipSpace(dict, at);
    return dict.substr(at, name.size()) == name &&
           (at + name.size() == dict.size() || EndsName(dict[at + name.size()]));
}

// The cross-reference table at `at`: object number to offset.
std::optional<std::map<long, size_t>> ReadXref(std::string_view pdf, size_t at, size_t* trailer)
{
    // Only a classic table starting exactly at `at` is read; anything else gives nullopt.
    if (pdf.substr(at, 4) != "xref")
        return std::nullopt;
    at += 4;
    std::map<long, size_t> offsets;
    for (;;) {
        SkipSpace(pdf, at);
        if (pdf.substr(at, 7) == "trailer") {
            *trailer = at + 7;
            return offsets;
        }
        const auto first = Number(pdf, at);
        const auto count = first ? Number(pdf, at) : std::nullopt;
        // A subsection header that does not read, or that claims more than ten million entries,
        // fails the whole table.
        if (!count || *count > 10000000)
            return std::nullopt;
        // Each entry is 20 bytes: 10 digits, space, 5 digits, space, n or f, and two bytes of line end.
        SkipSpace(pdf, at);
        for (long k = 0; k < *count; ++k, at += 20) {
            if (at + 20 > pdf.size())
                return std::nullopt;
            size_t digits = at;
            const auto offset = Number(pdf, digits);
            if (!offset)
                return std::nullopt;
            // Byte 17 of an entry is the type, after 10 digits, a space, 5 digits and a space.
            // Free entries are skipped.
            if (pdf[at + 17] == 'n')
                offsets[*first + k] = static_cast<size_t>(*offset);
        }
    }
}

// The text between "N G obj" and "endobj" of the object at `offset`.
std::optional<std::string_view> ObjectBody(std::string_view pdf, const std::map<long, size_t>& offsets, Ref ref)
{
    // The header at the recorded offset must carry the same number and generation.
    const auto it = offsets.find(ref.number);
    if (it == offsets.end() || it->second >= pdf.size())
        return std::nullopt;
    size_t at = it->second;
    const auto number = Number(pdf, at);
    const auto generation = number ? Number(pdf, at) : std::nullopt;
    SkipSpace(pdf, at);
    if (!generation || *number != ref.number || *generation != ref.generation || pdf.substr(at, 3) != "obj")
        return std::nullopt;
    at += 3;
    // The body runs to the first "endobj" after the header, trimmed of white space at both ends.
    const size_t end = pdf.find("endobj", at);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view body = pdf.substr(at, end - at);
    while (!body.empty() && IsSpace(body.front()))
        body.remove_prefix(1);
    while (!body.empty() && IsSpace(body.back()))
        body.remove_suffix(1);
    return body;
}

std::string RefText(Ref r) { return std::to_string(r.number) + " " + std::to_string(r.generation) + " R"; }

// A text string as UTF-16 with its byte order mark, in hexadecimal.
std::string TextString(const std::u16string& text)
{
    // "A" gives <FEFF0041>: the byte order mark, then each UTF-16 unit as four hexadecimal digits.
    std::string out = "<FEFF";
    char unit[8];
    for (const char16_t c : text) {
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
        out += unit;
    }
    return out + ">";
}

// A closed item counts 0. An open item counts its children plus what each child shows: an open
// item with two children, one of them open with three children, gives 2 + 3 = 5.
int Visible(const OutlineItem& item)
{
    if (!item.open)
        return 0;
    int n = static_cast<int>(item.children.size());
    for (const OutlineItem& c : item.children)
        n += Visible(c);
    return n;
}

class Writer {
public:
    Writer(const std::vector<Ref>& pages, long next) : pages_(pages), next_(next) {}

    // A whole list is numbered before its children, so siblings get consecutive numbers. With next
    // 10 and three items, they get 10, 11 and 12, and the first item's children start at 13. The
    // numbers are keyed by item address, so the items must not move before Emit. Returns false on
    // a page outside 1 to the page count.
    bool Number(const std::vector<OutlineItem>& list)
    {
        for (const OutlineItem& i : list) {
            if (i.page < 1 || i.page > static_cast<int>(pages_.size()))
                return false;
            numbers_[&i] = next_++;
        }
        for (const OutlineItem& i : list)
            if (!Number(i.children))
                return false;
        return true;
    }

    // Each item links its parent, its previous and next siblings and its first and last children.
    // Each points at its page with /Fit.
    void Emit(const std::vector<OutlineItem>& list, long parent)
    {
        for (size_t k = 0; k < list.size(); ++k) {
            const OutlineItem& i = list[k];
            std::string dict = "<<\n/Title " + TextString(i.title) + "\n/Parent " + std::to_string(parent) + " 0 R\n";
            if (k > 0)
                dict += "/Prev " + std::to_string(numbers_.at(&list[k - 1])) + " 0 R\n";
            if (k + 1 < list.size())
                dict += "/Next " + std::to_string(numbers_.at(&list[k + 1])) + " 0 R\n";
            if (!i.children.empty()) {
                dict += "/First " + std::to_string(numbers_.at(&i.children.front())) + " 0 R\n";
                dict += "/Last " + std::to_string(numbers_.at(&i.children.back())) + " 0 R\n";
                // Open items give their visible descendants; closed items give minus their child
                // count.
                const int count = i.open ? Visible(i) : -static_cast<int>(i.children.size());
                dict += "/Count " + std::to_string(count) + "\n";
            }
            dict += "/Dest [" + RefText(pages_[static_cast<size_t>(i.page - 1)]) + " /Fit]\n>>";
            objects[numbers_.at(&i)] = dict;
            Emit(i.children, numbers_.at(&i));
        }
    }

    long Next() const { return next_; }
    long NumberOf(const OutlineItem& i) const { return numbers_.at(&i); }
    std::map<long, std::string> objects;  // number (generation 0) to body

private:
    const std::vector<Ref>& pages_;
    long next_;
    std::map<const OutlineItem*, long> numbers_;
};

}  // namespace

bool AddPdfOutline(std::string& pdf, const std::vector<OutlineItem>& items)
{
    // Nothing to add gives false.
    if (items.empty())
        return false;
    const std::string_view file(pdf);
    // The last startxref is the one that points at the newest table.
    const size_t mark = file.rfind("startxref");
    if (mark == std::string_view::npos)
        return false;
    size_t at = mark + 9;
    const auto xrefAt = Number(file, at);
    if (!xrefAt || static_cast<size_t>(*xrefAt) >= file.size())
        return false;
    size_t trailerAt = 0;
    const auto offsets = ReadXref(file, static_cast<size_t>(*xrefAt), &trailerAt);
    if (!offsets)
        return false;
    const size_t open = file.find("<<", trailerAt), close = file.find(">>", trailerAt);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    const std::string_view trailer = file.substr(open, close + 2 - open);
    size_t sizeAt = ValueOf(trailer, "/Size");
    const auto size = sizeAt == std::string_view::npos ? std::nullopt : Number(trailer, sizeAt);
    const auto root = RefAt(trailer, ValueOf(trailer, "/Root"));
    const auto info = RefAt(trailer, ValueOf(trailer, "/Info"));
    // An encrypted file's new objects would have to be encrypted too; an
    // earlier update's table is not followed.
    if (!size || !root || ValueOf(trailer, "/Encrypt") != std::string_view::npos ||
        ValueOf(trailer, "/Prev") != std::string_view::npos)
        return false;

    const auto catalog = ObjectBody(file, *offsets, *root);
    // The catalog must be a dictionary of type /Catalog that has no outline yet.
    if (!catalog || catalog->substr(0, 2) != "<<" || catalog->size() < 4 ||
        catalog->substr(catalog->size() - 2) != ">>" || !NameIs(*catalog, "/Type", "/Catalog") ||
        ValueOf(*catalog, "/Outlines") != std::string_view::npos)
        return false;
    const auto pagesRef = RefAt(*catalog, ValueOf(*catalog, "/Pages"));
    const auto pages = pagesRef ? ObjectBody(file, *offsets, *pagesRef) : std::nullopt;
    if (!pages || !NameIs(*pages, "/Type", "/Pages"))
        return false;
    size_t kids = ValueOf(*pages, "/Kids");
    if (kids == std::string_view::npos)
        return false;
    // /Kids must be an array.
    SkipSpace(*pages, kids);
    const size_t kidsEnd = pages->find(']', kids);
    if (kids >= pages->size() || (*pages)[kids] != '[' || kidsEnd == std::string_view::npos)
        return false;
    std::vector<Ref> pageRefs;
    for (size_t k = kids + 1; k < kidsEnd;) {
        SkipSpace(*pages, k);
        if (k >= kidsEnd)
            break;
        const auto ref = RefAt(*pages, k);
        if (!ref)
            return false;
        // A flat tree: every kid is a page.
        const auto page = ObjectBody(file, *offsets, *ref);
        if (!page || !NameIs(*page, "/Type", "/Page"))
            return false;
        pageRefs.push_back(*ref);
        // Moves past the R of the reference just read.
        k = pages->find('R', k) + 1;
    }

    // The outline root takes the old /Size as its number and the items follow it: with /Size 20
    // the root is 20 and the items start at 21.
    const long outlines = *size;
    Writer numbered(pageRefs, outlines + 1);
    if (!numbered.Number(items))
        return false;
    numbered.Emit(items, outlines);
    // The root's /Count is every top-level item plus what each of them shows.
    int visible = static_cast<int>(items.size());
    for (const OutlineItem& i : items)
        visible += Visible(i);
    std::map<long, std::string> objects = std::move(numbered.objects);
    objects[outlines] = "<<\n/Type /Outlines\n/First " + std::to_string(numbered.NumberOf(items.front())) +
                        " 0 R\n/Last " + std::to_string(numbered.NumberOf(items.back())) + " 0 R\n/Count " +
                        std::to_string(visible) + "\n>>";
    const long next = numbered.Next();

    // Built on a copy; pdf is replaced only after the whole update is written.
    std::string out = pdf;
    if (out.back() != '\n')
        out += '\n';
    std::map<long, size_t> written;  // number to offset
    auto put = [&](long number, long generation, const std::string& body) {
        written[number] = out.size();
        out += std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
    };
    // The catalog again, under its own number: the update replaces it.
    std::string newCatalog(catalog->substr(0, catalog->size() - 2));
    newCatalog += "\n/Outlines " + std::to_string(outlines) + " 0 R\n/PageMode /UseOutlines\n>>";
    put(root->number, root->generation, newCatalog);
    for (const auto& [number, body] : objects)
        put(number, 0, body);

    // This offset is what the new startxref names.
    const size_t xref = out.size();
    out += "xref\n";
    char entry[24];
    // Written numbers 1, 20, 21 and 22 give two subsections, "1 1" and "20 3".
    for (auto it = written.begin(); it != written.end();) {
        // Runs of consecutive numbers make one subsection each.
        auto end = it;
        long last = it->first;
        while (std::next(end) != written.end() && std::next(end)->first == last + 1) {
            ++end;
            ++last;
        }
        out += std::to_string(it->first) + " " + std::to_string(last - it->first + 1) + "\n";
        for (auto k = it; k != std::next(end); ++k) {
            // The catalog keeps its own generation; every new object has generation 0.
            const long generation = k->first == root->number ? root->generation : 0;
            // Each line is 20 bytes: 10 digits, space, 5 digits, space, n, space, newline.
            std::snprintf(entry, sizeof entry, "%010zu %05ld n \n", k->second, generation);
            out += entry;
        }
        it = std::next(end);
    }
    // /Size is one past the highest new number. /Root and /Info carry over, and /Prev names the
    // table read above.
    out += "trailer\n<<\n/Size " + std::to_string(next) + "\n/Root " + RefText(*root) + "\n";
    if (info)
        out += "/Info " + RefText(*info) + "\n";
    out += "/Prev " + std::to_string(*xrefAt) + "\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    pdf = std::move(out);
    return true;
}

}  // namespace korvex
