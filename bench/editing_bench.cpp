// Editing: one cell edit on programs of growing size, a long edit session
// undone and redone, and the usage index over a program that fills the
// ladder memory.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "core/common/error_text.h"
#include "core/edit/cell_edit.h"
#include "core/edit/change_engine.h"
#include "core/edit/memory_registration.h"
#include "core/edit/usage.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"

using namespace korvex;

namespace {

constexpr uint32_t kInputs = 2048;

// A network with contacts in columns 0..`lastColumn` of every row and a coil
// at the end of each row.
Network FullNetwork(int lastColumn, uint32_t seed)
{
    Network n;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x <= lastColumn; ++x) {
            Cell& c = n.cell(x, y);
            c.kind = (x + y) % 3 ? ElementKind::OpenContact : ElementKind::CloseContact;
            c.ref = (seed * 131 + static_cast<uint32_t>(x * 7 + y) * 17) % (kInputs + 6000);
        }
        Cell& coil = n.cell(kCoilColumn, y);
        coil.kind = ElementKind::Coil;
        coil.ref = kInputs + (seed * 7 + static_cast<uint32_t>(y)) % 6000;
    }
    NormaliseNetwork(n);
    return n;
}

// Replaces the project by `networks` copies of a mid-sized network plus the
// empty one, registered as a load would.
void LoadProgram(size_t networks, int lastColumn)
{
    ProjectData& p = Project();
    NewProjectTables(p);
    p.ladderCode.clear();
    for (size_t i = 0; i < networks; ++i) {
        const Network n = FullNetwork(lastColumn, static_cast<uint32_t>(i));
        p.ladderCode.insert(p.ladderCode.end(), n.code.begin(), n.code.end());
    }
    p.ladderCode.push_back(0xF000);
    p.ladderCode.push_back(0xA000);
    p.networks.clear();
    RebuildProgram(p);
    ResetEditing(p);
}

void SelectCell(size_t network, int x, int y)
{
    CellSelection& s = Project().selection;
    s.first = s.end = static_cast<int32_t>(network);
    s.x = s.x1 = x;
    s.y = s.y1 = y;
    s.x2 = x + 1;
    s.y2 = y + 1;
}

const std::u16string kRefs[] = {u"10001", u"10002", u"00005", u"00006"};

// Places a contact at a cell of the middle network, alternating its
// reference so that every edit is a real change.
void BM_PlaceContact(benchmark::State& state)
{
    const size_t networks = static_cast<size_t>(state.range(0));
    // Networks of 17 words: 2000 of them take 34,000 of the 49,084 words.
    LoadProgram(networks, 0);
    const size_t middle = networks / 2;
    size_t i = 0;
    for (auto _ : state) {
        SelectCell(middle, 6, static_cast<int>(i % 7));
        PlaceElement(ElementKind::OpenContact, kRefs[i % 4]);
        if (++i % 4096 == 0) {
            // Keep the history from growing without bound over millions of iterations.
            state.PauseTiming();
            Project().history.Clear();
            state.ResumeTiming();
        }
    }
    state.counters["words"] = static_cast<double>(Project().ladderCode.size());
}
BENCHMARK(BM_PlaceContact)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Edit number k of the session: a contact placed or a network inserted or deleted.
void SessionEdit(size_t k)
{
    const size_t networks = Project().networks.size();
    const size_t n = (k * 37) % networks;
    if (k % 50 == 49) {
        SelectCell(n, 0, 0);
        if (k % 100 == 99 && networks > 2)
            DeleteNetwork();
        else
            InsertNetwork();
        return;
    }
    SelectCell(n, static_cast<int>(4 + k % 6), static_cast<int>((k / 7) % 7));
    PlaceElement(ElementKind::OpenContact, kRefs[k % 4]);
}

std::vector<std::vector<uint16_t>> Codes()
{
    std::vector<std::vector<uint16_t>> out;
    for (const auto& n : Project().networks)
        out.push_back(n->code);
    return out;
}

// Runs the session; returns the seconds of the edits, the undo and the redo.
std::array<double, 3> Session(size_t edits, std::vector<std::vector<uint16_t>>* afterEdits,
                              std::vector<std::vector<uint16_t>>* afterRedo)
{
    using Clock = std::chrono::steady_clock;
    LoadProgram(100, 3);
    const auto t0 = Clock::now();
    for (size_t k = 0; k < edits; ++k) {
        try {
            SessionEdit(k);
        } catch (const ErrorText&) {
            // A refusal (nothing changed) is part of an editing session too.
        }
    }
    const auto t1 = Clock::now();
    if (afterEdits)
        *afterEdits = Codes();
    while (Undo()) {
    }
    const auto t2 = Clock::now();
    while (Redo()) {
    }
    const auto t3 = Clock::now();
    if (afterRedo)
        *afterRedo = Codes();
    auto s = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    return {s(t0, t1), s(t1, t2), s(t2, t3)};
}

void BM_EditUndoRedoSession(benchmark::State& state)
{
    const size_t edits = 10000;
    {
        // The program after redoing everything must be the program after the edits.
        std::vector<std::vector<uint16_t>> edited, redone;
        Session(edits, &edited, &redone);
        if (edited != redone) {
            state.SkipWithError("program after redo differs from the program after the edits");
            return;
        }
    }
    std::array<double, 3> total{};
    size_t changes = 0;
    for (auto _ : state) {
        auto t = Session(edits, nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            total[static_cast<size_t>(i)] += t[static_cast<size_t>(i)];
        changes = Project().history.changes.size();
    }
    const double runs = static_cast<double>(state.iterations());
    const double steps = static_cast<double>(changes);
    state.counters["changes"] = steps;
    state.counters["edit_us"] = total[0] / runs / static_cast<double>(edits) * 1e6;
    state.counters["undo_us"] = total[1] / runs / steps * 1e6;
    state.counters["redo_us"] = total[2] / runs / steps * 1e6;
}
BENCHMARK(BM_EditUndoRedoSession)->Unit(benchmark::kMillisecond)->Iterations(3);

// Networks of 81 words (63 contacts, 7 coils) up to the total ladder memory.
void BM_BuildUsageIndex(benchmark::State& state)
{
    const size_t networks = (49084 - 2) / 81;
    LoadProgram(networks, 8);
    UsageIndex index;
    for (auto _ : state) {
        BuildUsageIndex(index, Project());
        benchmark::DoNotOptimize(index.size());
    }
    state.counters["words"] = static_cast<double>(Project().ladderCode.size());
    state.counters["entries"] = static_cast<double>(index.size());
}
BENCHMARK(BM_BuildUsageIndex)->Unit(benchmark::kMillisecond);

}  // namespace
