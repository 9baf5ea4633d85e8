/*
 * Finds which networks of two lists were added, removed or changed. AlignNetworks strips the equal
 * head and tail, asks EditScript for a shortest script of Keep, Remove and Add steps over the
 * middle, and hands each run of Remove and Add steps between two Keeps to PairRun. PairRun
 * decides, with the caller's similarity, which removed network became which added one. Kept
 * networks produce no entry, so the result lists only differences. NetworkKey gives the keys that
 * equality is judged by.
 */
#include "core/compare/network_alignment.h"

#include <algorithm>

namespace korvex {
namespace {

enum class Step { Keep, Remove, Add };

// Myers' shortest edit script over the middle part [0, n) x [0, m); empty
// optional when it needs more than maxEdits steps.
bool EditScript(const uint64_t* a, size_t n, const uint64_t* b, size_t m, size_t maxEdits, std::vector<Step>& out)
{
    const long N = static_cast<long>(n), M = static_cast<long>(m);
    const long max = std::min<long>(N + M, static_cast<long>(maxEdits));
    // v holds, for each diagonal k = x - y, the furthest x reached; offset maps k from -max - 1 to
    // max + 1 onto indices 0 to 2 * max + 2.
    const long offset = max + 1;
    std::vector<long> v(static_cast<size_t>(2 * max + 3), 0);
    std::vector<std::vector<long>> trace;
    for (long d = 0; d <= max; ++d) {
        // Before round d, row d saves v for diagonals -d - 1 to d + 1, the state left by round d -
        // 1, so the walk back can tell where each diagonal came from. Keeping every row makes
        // memory grow with the square of the edit count.
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (long k = -d; k <= d; k += 2) {
            long x;
            // Diagonal k is reached either down from k + 1 (an addition, same x) or right from k -
            // 1 (a removal, x + 1), whichever gets further.
            if (k == -d || (k != d && v[static_cast<size_t>(offset + k - 1)] < v[static_cast<size_t>(offset + k + 1)]))
                x = v[static_cast<size_t>(offset + k + 1)];
            else
                x = v[static_cast<size_t>(offset + k - 1)] + 1;
            long y = x - k;
            while (x < N && y < M && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[static_cast<size_t>(offset + k)] = x;
            // Both ends are reached with d edits. With n = m = 0 this already happens at d = 0, k
            // = 0, and the script is empty.
            if (x >= N && y >= M) {
                // Walk back through the saved rows.
                std::vector<Step> steps;
                long cx = N, cy = M;
                for (long e = d; e > 0; --e) {
                    const std::vector<long>& row = trace[static_cast<size_t>(e)];
                    auto at = [&](long kk) { return row[static_cast<size_t>(kk + e + 1)]; };
                    const long ck = cx - cy;
                    long pk;
                    // Repeats the choice made going forward, so pk is the diagonal this point was
                    // reached from in round e.
                    if (ck == -e || (ck != e && at(ck - 1) < at(ck + 1)))
                        pk = ck + 1;
                    else
                        pk = ck - 1;
                    const long px = at(pk);
                    const long py = px - pk;
                    while (cx > px && cy > py) {
                        steps.push_back(Step::Keep);
                        --cx;
                        --cy;
                    }
                    // Coming from k + 1 was a step down, which takes one network of the second
                    // list.
                    steps.push_back(pk == ck + 1 ? Step::Add : Step::Remove);
                    cx = px;
                    cy = py;
                }
                while (cx > 0 && cy > 0) {
                    steps.push_back(Step::Keep);
                    --cx;
                    --cy;
                }
                out.assign(steps.rbegin(), steps.rend());
                return true;
            }
        }
    }
    // The end was not reached within the cap; with maxEdits 0, for instance, any non-empty middle
    // ends here.
    return false;
}

// Pairs a run of removals [r0, r1) with a run of additions [a0, a1) in order,
// the most alike together; the rest are plain removals and additions.
void PairRun(size_t r0, size_t r1, size_t a0, size_t a1, const std::function<size_t(size_t, size_t)>& similarity,
             std::vector<NetworkPairing>& out)
{
    using K = NetworkPairing::Kind;
    // Above 250000 pairs no similarity grid is built: networks are paired by position and the
    // longer side's surplus becomes plain removals or additions. With one side empty nothing can
    // pair.
    const size_t nr = r1 - r0, na = a1 - a0;
    if (nr == 0 || na == 0 || nr * na > 250000) {
        const size_t pairs = (nr == 1 && na == 1) || nr * na > 250000 ? std::min(nr, na) : 0;
        for (size_t i = 0; i < pairs; ++i)
            out.push_back({K::Changed, r0 + i, a0 + i});
        for (size_t i = pairs; i < nr; ++i)
            out.push_back({K::Removed, r0 + i, 0});
        for (size_t i = pairs; i < na; ++i)
            out.push_back({K::Added, 0, a0 + i});
        return;
    }
    // A lone removal beside a lone addition is a change without asking similarity.
    if (nr == 1 && na == 1) {
        out.push_back({K::Changed, r0, a0});
        return;
    }
    // best[i][j]: the most similarity pairing the first i removals with the first j additions.
    std::vector<size_t> best((nr + 1) * (na + 1), 0);
    auto B = [&](size_t i, size_t j) -> size_t& { return best[i * (na + 1) + j]; };
    std::vector<size_t> sim(nr * na);
    for (size_t i = 0; i < nr; ++i)
        for (size_t j = 0; j < na; ++j)
            sim[i * na + j] = similarity(r0 + i, a0 + j);
    // A weighted longest common subsequence: a pair counts only with positive similarity, and
    // pairs never cross, so network order is kept.
    for (size_t i = 1; i <= nr; ++i)
        for (size_t j = 1; j <= na; ++j) {
            size_t v = std::max(B(i - 1, j), B(i, j - 1));
            const size_t s = sim[(i - 1) * na + (j - 1)];
            if (s > 0)
                v = std::max(v, B(i - 1, j - 1) + s);
            B(i, j) = v;
        }
    std::vector<NetworkPairing> back;
    size_t i = nr, j = na;
    // The walk back prefers a pair, then an addition, then a removal. Example: removals R0, R1 and
    // addition A0 with similarities 0 and 3 give B(2,1) = 3 from R1 with A0; R0 is left over, so
    // after reversal the result is Removed R0, then Changed R1 -> A0.
    while (i > 0 || j > 0) {
        const size_t s = i > 0 && j > 0 ? sim[(i - 1) * na + (j - 1)] : 0;
        if (i > 0 && j > 0 && s > 0 && B(i, j) == B(i - 1, j - 1) + s) {
            back.push_back({K::Changed, r0 + i - 1, a0 + j - 1});
            --i;
            --j;
        } else if (j > 0 && (i == 0 || B(i, j) == B(i, j - 1))) {
            back.push_back({K::Added, 0, a0 + j - 1});
            --j;
        } else {
            back.push_back({K::Removed, r0 + i - 1, 0});
            --i;
        }
    }
    out.insert(out.end(), back.rbegin(), back.rend());
}

}  // namespace

// FNV-1a over the low byte and then the high byte of each word, using the 64-bit FNV prime.
uint64_t NetworkKey(const uint16_t* words, size_t count, uint64_t seed)
{
    uint64_t h = seed;
    for (size_t i = 0; i < count; ++i) {
        h ^= words[i] & 0xFF;
        h *= 1099511628211ull;
        h ^= words[i] >> 8;
        h *= 1099511628211ull;
    }
    return h;
}

std::vector<NetworkPairing> AlignNetworks(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after,
                                          const std::function<size_t(size_t, size_t)>& similarity, size_t maxEdits)
{
    // The common head and tail need no search.
    size_t head = 0;
    // Example: [A, B, C] against [A, X, B, C] gives head 1 and tail 2, leaving an empty middle and
    // [X]; the search yields one Add, reported as Added at 1. The tail is bounded by what head
    // left, so [A, A] against [A] gives head 1 and tail 0.
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const size_t n = before.size() - head - tail, m = after.size() - head - tail;

    std::vector<Step> steps;
    if (!EditScript(before.data() + head, n, after.data() + head, m, maxEdits, steps)) {
        // Too many edits to search: the middle is paired by position.
        std::vector<NetworkPairing> out;
        for (size_t k = 0; k < std::max(n, m); ++k) {
            if (k < n && k < m)
                out.push_back({NetworkPairing::Kind::Changed, head + k, head + k});
            else if (k < n)
                out.push_back({NetworkPairing::Kind::Removed, head + k, 0});
            else
                out.push_back({NetworkPairing::Kind::Added, 0, head + k});
        }
        return out;
    }
    std::vector<NetworkPairing> out;
    // i and j are the next positions in before and after; a Keep moves both and adds nothing to
    // the result.
    size_t i = head, j = head;
    for (size_t s = 0; s < steps.size();) {
        if (steps[s] == Step::Keep) {
            ++i;
            ++j;
            ++s;
            continue;
        }
        const size_t r0 = i, a0 = j;
        while (s < steps.size() && steps[s] != Step::Keep) {
            if (steps[s] == Step::Remove)
                ++i;
            else
                ++j;
            ++s;
        }
        PairRun(r0, i, a0, j, similarity, out);
    }
    return out;
}

}  // namespace korvex
