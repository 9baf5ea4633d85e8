/*
 * Compares two projects in their text form. DiffProjects renders both with BuildProjectText, and
 * DiffTexts lines up their networks with AlignNetworks, keying each by its code and, when comments
 * count, by its comment. Only the networks it must look at are turned into lines. Table sections
 * are compared line by line by key, and DiffReport prints the result with network markers, section
 * heads and masked password words.
 */
#include "core/compare/project_diff.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "core/ladder/translation.h"
#include "core/plcconfig/config_table.h"

namespace korvex {
namespace {

using Kind = NetworkPairing::Kind;

// All lines of a network as the diff shows them: its comment first.
std::vector<std::string> AllLines(const NetworkText& n, const ConfigTable& config, bool comments)
{
    std::vector<std::string> lines;
    if (comments && !n.comment.empty())
        lines.push_back(n.comment);
    const std::vector<std::string> cells = NetworkLines(n.code, config);
    lines.insert(lines.end(), cells.begin(), cells.end());
    return lines;
}

size_t CommonLines(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // A set: a line repeated in a counts once, while each repeat in b counts again, so a = {x, y}
    // and b = {x, x, z} give 2.
    std::unordered_set<std::string_view> in(a.begin(), a.end());
    size_t common = 0;
    for (const auto& line : b)
        common += in.count(line);
    return common;
}

void DiffKeyed(const std::string& section, const std::vector<TextLine>& a, const std::vector<TextLine>& b,
               std::vector<LineDifference>& out)
{
    // With repeated keys in b only the first is kept, and every line of a with that key is
    // compared with it.
    std::map<std::string_view, const std::string*> second;
    for (const auto& l : b)
        second.emplace(l.key, &l.line);
    std::unordered_set<std::string_view> seen;
    // A key missing from b is a removal, a different line is a before/after pair, and an equal
    // line gives nothing.
    for (const auto& l : a) {
        auto it = second.find(l.key);
        if (it == second.end())
            out.push_back({section, l.line, {}});
        else if (*it->second != l.line)
            out.push_back({section, l.line, *it->second});
        seen.insert(l.key);
    }
    // Keys of b never seen in a are additions, each repeat again.
    for (const auto& l : b)
        if (!seen.count(l.key))
            out.push_back({section, {}, l.line});
}

void DiffPages(const std::vector<StatusPageText>& a, const std::vector<StatusPageText>& b,
               std::vector<LineDifference>& out)
{
    std::map<std::string_view, const StatusPageText*> second;
    for (const auto& p : b)
        second.emplace(p.head, &p);
    static const std::vector<TextLine> kNone;
    // A page missing from b shows its head as removed in the unnamed section, then all of its
    // items as removed under that head; pages only in b mirror this as additions.
    for (const auto& p : a) {
        auto it = second.find(p.head);
        if (it == second.end())
            out.push_back({{}, p.head, {}});
        DiffKeyed(p.head, p.items, it == second.end() ? kNone : it->second->items, out);
    }
    std::unordered_set<std::string_view> first;
    for (const auto& p : a)
        first.insert(p.head);
    for (const auto& p : b)
        if (!first.count(p.head)) {
            out.push_back({{}, {}, p.head});
            DiffKeyed(p.head, kNone, p.items, out);
        }
}

std::string Num(size_t v) { return std::to_string(v); }

// "config 9 Password0 19286" -> "config 9 Password0 ****"; other lines as they are.
std::string MaskPassword(const std::string& line)
{
    constexpr std::string_view head = "config ";
    if (line.compare(0, head.size(), head) != 0)
        return line;
    size_t index = 0, at = head.size();
    // Digits stop being read once index reaches kConfigTableWords, which keeps the number from
    // overflowing.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && index < kConfigTableWords)
        index = index * 10 + static_cast<size_t>(line[at++] - '0');
    const size_t value = line.rfind(' ');
    // Needs at least one digit, a password word index and a space after the digits; the text after
    // the last space is replaced.
    if (at == head.size() || !IsPasswordWord(index) || value == std::string::npos || value < at)
        return line;
    return line.substr(0, value + 1) + std::string(kMaskedPassword);
}

}  // namespace

std::vector<std::vector<uint16_t>> SplitNetworks(const std::vector<uint16_t>& words)
{
    std::vector<std::vector<uint16_t>> out;
    // Each network after the first starts at a kNetworkMark word; the first starts at word 0
    // whatever it holds. With M the mark, [M, 1, 2, M, 3] gives [M, 1, 2] and [M, 3]; empty input
    // gives no networks.
    for (size_t i = 0; i < words.size();) {
        size_t end = i + 1;
        while (end < words.size() && words[end] != kNetworkMark)
            ++end;
        out.emplace_back(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(end));
        i = end;
    }
    return out;
}

namespace {

// Networks are lined up by their code and comment; only those that differ
// are turned into cell lines.
ProjectDifference DiffTexts(const ProjectText& a, const ConfigTable& configA, const ProjectText& b,
                            const ConfigTable& configB, DiffScope scope)
{
    ProjectDifference d;
    auto keys = [&](const ProjectText& p) {
        std::vector<uint64_t> k;
        k.reserve(p.networks.size());
        for (const auto& n : p.networks) {
            uint64_t h = NetworkKey(n.code.data(), n.code.size());
            // Comment bytes are folded in with further FNV-1a steps, so a changed comment alone
            // makes two networks unequal.
            if (scope.comments)
                for (char c : n.comment)
                    h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
            k.push_back(h);
        }
        return k;
    };
    std::vector<std::vector<std::string>> linesA(a.networks.size()), linesB(b.networks.size());
    std::vector<bool> doneA(a.networks.size()), doneB(b.networks.size());
    // Lines are built on first use and cached per network, so networks that are kept unchanged are
    // never rendered.
    auto lines = [&](std::vector<std::vector<std::string>>& cache, const ProjectText& p, size_t i)
        -> const std::vector<std::string>& {
        const bool first = &p == &a;
        std::vector<bool>& done = first ? doneA : doneB;
        if (!done[i]) {
            cache[i] = AllLines(p.networks[i], first ? configA : configB, scope.comments);
            done[i] = true;
        }
        return cache[i];
    };
    const auto pairings = AlignNetworks(keys(a), keys(b), [&](size_t i, size_t j) {
        return CommonLines(lines(linesA, a, i), lines(linesB, b, j));
    });
    for (const NetworkPairing& p : pairings) {
        NetworkDifference n{p, {}, {}};
        if (p.kind == Kind::Added) {
            n.added = lines(linesB, b, p.after);
        } else if (p.kind == Kind::Removed) {
            n.removed = lines(linesA, a, p.before);
        } else {
            const auto& la = lines(linesA, a, p.before);
            const auto& lb = lines(linesB, b, p.after);
            // A changed network lists the lines of each side found nowhere on the other, so
            // reordering or repeating a line is not reported.
            std::unordered_set<std::string_view> inA(la.begin(), la.end()), inB(lb.begin(), lb.end());
            for (const auto& l : la)
                if (!inB.count(l))
                    n.removed.push_back(l);
            for (const auto& l : lb)
                if (!inA.count(l))
                    n.added.push_back(l);
        }
        d.networks.push_back(std::move(n));
    }
    // Header, pulse table and status pages count only in file-only scope; stray and reference
    // comments count only when comments do.
    if (scope.fileOnly)
        DiffKeyed({}, a.header, b.header, d.lines);
    DiffKeyed({}, a.config, b.config, d.lines);
    if (scope.fileOnly)
        DiffKeyed({}, a.pulse, b.pulse, d.lines);
    DiffKeyed({}, a.latch, b.latch, d.lines);
    DiffKeyed("map user", a.userMap, b.userMap, d.lines);
    DiffKeyed("map system", a.systemMap, b.systemMap, d.lines);
    if (scope.comments) {
        DiffKeyed({}, a.strayNetworkComments, b.strayNetworkComments, d.lines);
        DiffKeyed({}, a.referenceComments, b.referenceComments, d.lines);
    }
    if (scope.fileOnly)
        DiffPages(a.statusPages, b.statusPages, d.lines);
    return d;
}

}  // namespace

ProjectDifference DiffProjects(const ProjectTables& a, const ProjectTables& b, DiffScope scope)
{
    return DiffTexts(BuildProjectText(a, false), a.configTable, BuildProjectText(b, false), b.configTable, scope);
}

std::vector<std::string> DiffReport(const ProjectDifference& d, bool showPassword)
{
    std::vector<std::string> out;
    for (const auto& n : d.networks) {
        const NetworkPairing& p = n.pairing;
        switch (p.kind) {
        // Network numbers are positions in each list, counted from 0; a changed network shows the
        // second number only when the two differ.
        case Kind::Added: out.push_back("+ network " + Num(p.after)); break;
        case Kind::Removed: out.push_back("- network " + Num(p.before)); break;
        case Kind::Changed:
            out.push_back("~ network " + Num(p.before) + (p.before == p.after ? "" : " -> " + Num(p.after)));
            break;
        }
        for (const auto& l : n.removed)
            out.push_back("  - " + l);
        for (const auto& l : n.added)
            out.push_back("  + " + l);
    }
    std::string section;
    for (const auto& l : d.lines) {
        // A section head is printed on entering a non-empty section, and the lines under it are
        // indented two spaces.
        if (l.section != section) {
            section = l.section;
            if (!section.empty())
                out.push_back(section);
        }
        const std::string indent = section.empty() ? "" : "  ";
        auto shown = [&](const std::string& line) {
            // Only lines of the unnamed section, where the config lines are, are masked, and only
            // without showPassword.
            return showPassword || !section.empty() ? line : MaskPassword(line);
        };
        if (!l.before.empty())
            out.push_back(indent + "- " + shown(l.before));
        if (!l.after.empty())
            out.push_back(indent + "+ " + shown(l.after));
    }
    return out;
}

}  // namespace korvex
