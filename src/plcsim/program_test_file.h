#pragma once
// Program tests: what a ladder program must do, written as steps on the
// simulated PLC's inputs and expectations on its data, read from a small
// line-oriented text file (docs/program-tests.md):
//
//   scantime 10ms
//   test "start seals the motor in"
//     set 10001=1
//     scan 2
//     expect 00001=1
//
// The reader checks the syntax only; whether a reference lies inside the
// project's configured counts is for the runner, which knows the project.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/ladder/model.h"
#include "core/link/display_format.h"

namespace korvex::sim {

// A data reference of a step: kind, number from 1, and for registers the
// display format its values are written in (Dec unless REF:FORMAT says).
struct TestReference {
    ReferenceKind kind = ReferenceKind::None;
    uint32_t number = 0;
    DisplayFormat format = DisplayFormat::Dec;
};

enum class Comparison : uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct TestStep {
    enum class Kind : uint8_t { Set, Force, Release, Pulse, Scan, Wait, Expect, Restart, ScanTime };
    Kind kind = Kind::Scan;
    int line = 0;
    TestReference ref;
    // Set, Force (empty: forced at its present value), Expect: the value as
    // register words from n upward (one word 0 or 1 for a bit).
    std::vector<uint16_t> words;
    std::u16string valueText;  // as written, for reports
    Comparison comparison = Comparison::Equal;
    uint64_t count = 0;  // scans, pulses, or milliseconds for Wait and ScanTime
};

struct ProgramTest {
    std::u16string name;
    int line = 0;
    uint32_t scanMs = 10;  // the file's scan time where the test starts
    std::vector<TestStep> steps;
};

struct ProgramTestFile {
    std::vector<ProgramTest> tests;
};

// Why a file cannot be run: the line (from 1; 0 for the file as a whole)
// and the reason.
struct TestFileError : std::runtime_error {
    TestFileError(int line, std::u16string text);
    int line;
    std::u16string text;
};

// Far more than any hand-written file.
inline constexpr size_t kTestFileLimit = 4u << 20;
// Upper bounds of counts and times, so that a typing slip cannot run for days.
inline constexpr uint64_t kMaxScanCount = 100'000'000;
inline constexpr uint64_t kMaxWaitMs = 1'000'000'000;  // about 11.5 days
inline constexpr uint64_t kMaxScanMs = 10'000;
// The scans a whole file may ask for, all its tests together (a day at
// 10 ms is 8,640,000): checked as the file is read, before anything runs.
// The refusal (TestFileScansBound) names the number.
inline constexpr uint64_t kMaxFileScans = 10'000'000;

// Throws TestFileError for the first line that cannot be read.
ProgramTestFile ReadProgramTests(std::string_view utf8);
// The file at `path` (UTF-8 name), read whole; throws TestFileError with
// line 0 when it cannot be read.
ProgramTestFile ReadProgramTestPath(const std::string& path);

// "00001", "30002:Hex", as a step names it.
std::u16string ReferenceText(const TestReference& ref);
std::u16string_view ComparisonText(Comparison c);

}  // namespace korvex::sim
