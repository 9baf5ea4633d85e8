// Any bytes as a program test file. The reader either refuses them with a
// line inside the text or gives tests whose steps keep their bounds and
// whose scans together stay within the file's bound; tests that run briefly
// are run on a PLC with an empty program, where a reference beyond the
// configuration is refused, never read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/plcconfig/config_table.h"
#include "plcsim/program_test_file.h"
#include "plcsim/program_test_run.h"

namespace sim = korvex::sim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    sim::ProgramTestFile file;
    try {
        file = sim::ReadProgramTests(text);
    } catch (const sim::TestFileError& e) {
        if (e.line < 0 || e.line > lines || e.text.empty())
            __builtin_trap();
        return 0;
    }
    uint64_t scans = 0;
    for (const auto& t : file.tests) {
        if (t.line < 1 || t.line > lines || t.scanMs == 0 || t.scanMs > sim::kMaxScanMs)
            __builtin_trap();
        uint64_t scanMs = t.scanMs;
        for (const auto& s : t.steps) {
            if (s.line <= t.line || s.line > lines)
                __builtin_trap();
            switch (s.kind) {
            case sim::TestStep::Kind::Scan: scans += s.count; break;
            case sim::TestStep::Kind::Pulse: scans += 2 * s.count; break;
            case sim::TestStep::Kind::Wait: scans += (s.count + scanMs - 1) / scanMs; break;
            case sim::TestStep::Kind::ScanTime: scanMs = s.count; break;
            case sim::TestStep::Kind::Set:
            case sim::TestStep::Kind::Expect:
                if (s.words.empty() || s.ref.number == 0)
                    __builtin_trap();
                break;
            default: break;
            }
        }
    }
    if (scans > sim::kMaxFileScans)
        __builtin_trap();
    if (scans > 20000)
        return 0;
    sim::PlcState plc;
    const korvex::ConfigTable table = korvex::NewConfigTable();
    std::copy(table.begin(), table.end(), plc.config.begin());
    plc.config[korvex::cfg::RunState] = 1;
    try {
        for (const auto& o : sim::RunProgramTests(plc, file))
            if (!o.passed && o.failedLine <= o.line)
                __builtin_trap();
    } catch (const sim::TestFileError& e) {
        if (e.line < 1 || e.line > lines)
            __builtin_trap();
    }
    return 0;
}
