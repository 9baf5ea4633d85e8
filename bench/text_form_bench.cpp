// Text form and diff speed: a project that fills the ladder memory with
// real networks (contacts, coils, timers, counters, arithmetic), with 5000
// reference comments and 8 full status pages. Export and import each, and
// the diff of two such projects a few edits apart.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_projects.h"
#include "core/common/text_conv.h"
#include "core/compare/project_diff.h"
#include "core/files/project_text.h"
#include "core/iomap/map_image.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"

namespace {

using namespace korvex;

// A network of its own kind for each i: contacts on three rows, a block and coils.
std::vector<uint16_t> SampleNetwork(int i, const ReferenceRanges& ranges)
{
    // Builds one network on a fresh grid. base cycles through 0 to 1499, so i = 1501 reuses the
    // references of i = 1. The row-1 contact and both coils sit 2048 higher.
    Network n;
    auto bit = [&](int x, int y, ElementKind kind, BitAddress ref) {
        Cell& c = n.cell(x, y);
        c.kind = kind;
        c.ref = ref;
    };
    const auto base = static_cast<BitAddress>(i % 1500);
    bit(0, 0, ElementKind::OpenContact, base);
    bit(1, 0, ElementKind::CloseContact, base + 1);
    bit(0, 1, ElementKind::OpenContact, 2048 + base);
    // The only vertical link in the network is set on cell (0,0), between row 0 and the row-1
    // contact.
    n.cell(0, 0).vlink = 1;
    bit(0, 2, ElementKind::OpenContact, base + 2);
    Cell& f = n.cell(2, 0);
    f.kind = ElementKind::FunctionBlock;
    static const uint32_t kBlocks[] = {1, 8, 16, 24};  // TON, CTU, ADD, MOV
    // i % 4 picks the block, so i = 6 takes code 16 (ADD).
    const uint32_t code = kBlocks[i % 4];
    // The function word is 0xE000 ORed with the code, so code 16 gives 0xE010.
    f.functionWord = static_cast<uint16_t>(0xE000 | code);
    // Only code 16 gets a pulse slot (i % 2048); every other block keeps -1.
    f.pulseSlot = code == 16 ? static_cast<int16_t>(i % 2048) : -1;
    const FunctionDefinition* def = FindFunction(code);
    // There is one parameter per node of the catalogue entry. The first is the decimal constant i
    // and the rest are holding registers 1 to 9000. If FindFunction finds nothing, no parameters
    // are added.
    for (size_t k = 0; def && k < def->nodes.size(); ++k)
        f.params.push_back(k == 0 ? ParameterToCode(ReferenceKind::DecimalConstant, static_cast<uint32_t>(i), ranges)
                                  : ParameterToCode(ReferenceKind::HoldingRegister, 1 + static_cast<uint32_t>(i % 9000),
                                                    ranges));
    bit(kCoilColumn, 0, ElementKind::Coil, 2048 + base + 100);
    bit(kCoilColumn, 2, ElementKind::SetCoil, 2048 + base + 200);
    // The code words are those NormaliseNetwork leaves in n.code, not anything written by hand.
    NormaliseNetwork(n);
    return n.code;
}

ProjectTables FullProject()
{
    // The catalogue must be loaded before SampleNetwork calls FindFunction.
    LoadFunctionCatalogue();
    ProjectTables t;
    NewProjectTables(t);
    FillEmptyMap(t.userMap);
    FillEmptyMap(t.systemMap);
    const ReferenceRanges ranges = ReferenceRanges::From(t.configTable);
    t.ladderCode.clear();
    // The loop stops at the first network that, with the two closing words still to come, would
    // pass TotalLadderMemory. That network is left out, so the closing pair always fits.
    for (int i = 0;; ++i) {
        const std::vector<uint16_t> code = SampleNetwork(i, ranges);
        if (t.ladderCode.size() + code.size() + 2 > t.configTable[cfg::TotalLadderMemory])
            break;
        t.ladderCode.insert(t.ladderCode.end(), code.begin(), code.end());
        // Every third network (0, 3, 6, ...) gets a comment keyed by its index.
        if (i % 3 == 0)
            t.networkComments[static_cast<uint32_t>(i)] = u"Conveyor section " + FromUtf8(std::to_string(i));
    }
    t.ladderCode.insert(t.ladderCode.end(), {0xF000, 0xA000});
    bench::FillCommentsAndPages(t);
    return t;
}

}  // namespace

static void BM_ExportFullProject(benchmark::State& state)
{
    // The project is built once outside the loop, so only ProjectToText is timed.
    const ProjectTables t = FullProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectToText(t).size());
    state.counters["networks"] = static_cast<double>(SplitNetworks(t.ladderCode).size());
}
BENCHMARK(BM_ExportFullProject)->Unit(benchmark::kMillisecond);

static void BM_ImportFullProject(benchmark::State& state)
{
    // The text is made once; each iteration times only ProjectFromText.
    const std::string text = ProjectToText(FullProject());
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectFromText(text).ladderCode.size());
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ImportFullProject)->Unit(benchmark::kMillisecond);

// Two full projects: a network inserted, one changed, one removed, a few comments changed.
static void BM_DiffFullProjects(benchmark::State& state)
{
    const ProjectTables a = FullProject();
    ProjectTables b = a;
    // Each network keeps its comment as it moves.
    struct Entry {
        std::vector<uint16_t> code;
        std::u16string comment;
    };
    std::vector<Entry> networks;
    // Comments are keyed by network index, and networks.size() is the index of the network being
    // added.
    for (auto& code : SplitNetworks(b.ladderCode)) {
        auto it = b.networkComments.find(static_cast<uint32_t>(networks.size()));
        networks.push_back({std::move(code), it == b.networkComments.end() ? u"" : it->second});
    }
    // This needs at least 1501 networks. The order matters: the erase comes first, then network
    // 900 is overwritten with 901, then a copy of network 5 is inserted at 100, shifting every
    // later one.
    networks.erase(networks.begin() + 1500);
    networks[900] = networks[901];
    networks.insert(networks.begin() + 100, networks[5]);
    b.ladderCode.clear();
    b.networkComments.clear();
    // Comments are re-keyed by the new positions, so each one stays with its network after the
    // shifts.
    for (size_t i = 0; i < networks.size(); ++i) {
        b.ladderCode.insert(b.ladderCode.end(), networks[i].code.begin(), networks[i].code.end());
        if (!networks[i].comment.empty())
            b.networkComments[static_cast<uint32_t>(i)] = networks[i].comment;
    }
    // These two edits add differences outside the ladder, in the reference comments and the
    // configuration.
    b.referenceComments[u"00001"].comment = u"changed";
    b.configTable[cfg::Port2Setting] = 2;
    // Only DiffProjects is timed; the edited copy is built once above.
    for (auto _ : state)
        benchmark::DoNotOptimize(DiffProjects(a, b).networks.size());
}
BENCHMARK(BM_DiffFullProjects)->Unit(benchmark::kMillisecond);

