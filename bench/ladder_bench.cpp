// Ladder code: normalising one full network, and rebuilding a program from
// LadderCode at a quarter, half and all of the ladder memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_networks.h"
#include "core/common/paths.h"
#include "core/edit/memory_registration.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"

using namespace korvex;
using namespace korvex::bench;

namespace {

// The static local is initialised by a lambda that runs only once per process, so later calls load
// nothing. PulseNetwork calls this before it builds its function blocks.
void LoadCatalogue()
{
    static const bool loaded = [] {
        LoadFunctionCatalogueFrom(ExecutableDir() + "/Config.Enu/Function.ini");
        return true;
    }();
    (void)loaded;
}

// Contacts filled column by column (high addresses take two words) until
// the code has exactly `words` words (2 .. 151).
Network ContactNetwork(int words)
{
    Network n;
    int k = 0;
    // The code assumes a network's size is one word, plus one word per column in use (at least
    // one), plus one word per contact, plus one more for each contact with a 9000+ address. k
    // grows while even all-extended contacts fall short. Cap: 70 contacts. For 11 words, k stops
    // at 5 (12 ≥ 11), leaving 4 contacts extended.
    while (k < 70 && 1 + std::max(1, (k + 6) / 7) + 2 * k < words)
        ++k;
    // This is the number of contacts that must take two words to reach `words` exactly. For words
    // = 2, k is 0 and nothing is extended.
    int extended = words - (1 + std::max(1, (k + 6) / 7) + k);
    // The first `extended` contacts get addresses from 9000 upward. The rest get small addresses.
    for (int i = 0; i < k; ++i)
        Put(n, i / 7, i % 7, i % 3 ? ElementKind::OpenContact : ElementKind::CloseContact,
            extended-- > 0 ? 9000u + static_cast<BitAddress>(i) : static_cast<BitAddress>(i));
    NormaliseNetwork(n);
    return n;
}

// Three pulse-run increment blocks, each behind a contact and beside a coil.
Network PulseNetwork()
{
    LoadCatalogue();
    Network n;
    // Every block's parameter is holding register 100, encoded with default ranges.
    const uint32_t reg = ParameterToCode(ReferenceKind::HoldingRegister, 100, ReferenceRanges{});
    for (int y = 0; y < 3; ++y) {
        Put(n, 0, y, ElementKind::OpenContact, static_cast<BitAddress>(y));
        Cell& c = n.cell(1, y);
        c.Reset();
        c.kind = ElementKind::FunctionBlock;
        c.functionWord = 0xE000 | 20;  // INC
        c.params = {reg};
        c.pulseSlot = 0;
        Put(n, kCoilColumn, y, ElementKind::Coil, 2100u + static_cast<BitAddress>(y));
    }
    NormaliseNetwork(n);
    return n;
}

// LadderCode and comments of a program of exactly `words` code words.
void MakeProgram(int words, std::vector<uint16_t>& code, std::map<uint32_t, std::u16string>& comments)
{
    const Network full = FullNetwork();
    const Network pulse = PulseNetwork();
    std::vector<const Network*> parts;
    std::vector<Network> tail;
    int used = 0;
    // Full 128-word networks are added, with a pulse network in every eighth slot, while at least
    // 130 words remain. This leaves a rest of 0 to 129 words for the tail.
    while (words - used >= 130) {
        const Network* n = parts.size() % 8 == 7 ? &pulse : &full;
        parts.push_back(n);
        used += static_cast<int>(n->code.size());
    }
    int rest = words - used;
    // If the last part is dropped, its words join the rest. A rest of 1 after a full network
    // becomes 129.
    if (rest == 1) {  // no network is one word long: share it with the last page
        used -= static_cast<int>(parts.back()->code.size());
        rest += static_cast<int>(parts.back()->code.size());
        parts.pop_back();
    }
    // A rest larger than one network can hold is split into two networks. For example, 129 becomes
    // 127 and 2.
    if (rest > kMaxNetworkWords) {
        tail.push_back(ContactNetwork(rest - 2));
        tail.push_back(ContactNetwork(2));
    } else if (rest >= 2) {
        tail.push_back(ContactNetwork(rest));
    }
    code.clear();
    comments.clear();
    for (const Network* n : parts)
        code.insert(code.end(), n->code.begin(), n->code.end());
    for (const Network& n : tail)
        code.insert(code.end(), n.code.begin(), n.code.end());
    const size_t networks = parts.size() + tail.size();
    // Every sixteenth network gets a comment, lettered cyclically: network 0 gets A, 16 gets Q and
    // 32 gets G (32 % 26 = 6).
    for (size_t i = 0; i < networks; i += 16)
        comments[static_cast<uint32_t>(i)] = u"Rung group " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
}

}  // namespace

static void BM_NormaliseFullNetwork(benchmark::State& state)
{
    const Network base = FullNetwork();
    // The benchmark relies on FullNetwork filling exactly one maximal network. Otherwise it
    // measures something else.
    if (base.code.size() != static_cast<size_t>(kMaxNetworkWords)) {
        state.SkipWithError("network is not 128 words");
        return;
    }
    Network work = base;
    for (auto _ : state) {
        // Each pass restores the original cells before stripping and normalising, so every
        // iteration does the same work.
        work.cells = base.cells;
        StripNetwork(work);
        NormaliseNetwork(work);
        benchmark::DoNotOptimize(work.code.data());
    }
    // Normalising the restored cells must reproduce the original code words exactly.
    if (work.code != base.code)
        state.SkipWithError("normalise changed the network");
}
BENCHMARK(BM_NormaliseFullNetwork)->Unit(benchmark::kMicrosecond);

// Argument: quarters of the ladder memory.
static void BM_RebuildProgram(benchmark::State& state)
{
    // Arguments 1, 2 and 4 give 12271, 24542 and 49084 words.
    const int words = static_cast<int>(kTotalMemory * state.range(0) / 4);
    std::vector<uint16_t> code;
    std::map<uint32_t, std::u16string> comments;
    MakeProgram(words, code, comments);
    ProjectData p;
    NewProjectTables(p);
    for (auto _ : state) {
        // The code and comments are reassigned each pass, so every rebuild starts from the same
        // input.
        p.ladderCode = code;
        p.networkComments = comments;
        RebuildProgram(p);
        benchmark::DoNotOptimize(p.networks.size());
    }
    // The rebuild must keep every word and record that count as used ladder memory.
    if (p.ladderCode.size() != static_cast<size_t>(words) || p.configTable[cfg::UsedLadderMemory] != words)
        state.SkipWithError("rebuilt program has the wrong size");
    state.counters["words"] = words;
    state.counters["networks"] = static_cast<double>(p.networks.size());
    state.SetComplexityN(words);
}
BENCHMARK(BM_RebuildProgram)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same memory filled with the shortest useful rungs (a contact and a
// coil, five words), the most networks a full memory can hold in practice.
static void BM_RebuildManySmallNetworks(benchmark::State& state)
{
    const Network rung = SmallNetwork();
    const int words = static_cast<int>(kTotalMemory * state.range(0) / 4);
    std::vector<uint16_t> code;
    // A rung is added while at least two words stay free for the filler, or when it lands exactly
    // on `words`. This avoids a one-word remainder, which ContactNetwork cannot make. For 12271
    // words, 2453 rungs take 12265 words and the filler takes 6. For 49084 words, the filler takes
    // 4.
    while (static_cast<int>(code.size()) + 5 <= words - 2 || static_cast<int>(code.size()) + 5 == words)
        code.insert(code.end(), rung.code.begin(), rung.code.end());
    // The filler brings the code to exactly `words` words.
    const Network filler = ContactNetwork(words - static_cast<int>(code.size()));
    code.insert(code.end(), filler.code.begin(), filler.code.end());
    ProjectData p;
    NewProjectTables(p);
    for (auto _ : state) {
        p.ladderCode = code;
        RebuildProgram(p);
        benchmark::DoNotOptimize(p.networks.size());
    }
    if (p.ladderCode.size() != static_cast<size_t>(words))
        state.SkipWithError("rebuilt program has the wrong size");
    state.counters["networks"] = static_cast<double>(p.networks.size());
    state.SetComplexityN(words);
}
BENCHMARK(BM_RebuildManySmallNetworks)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
