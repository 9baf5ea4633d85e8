#pragma once
// Runs program tests on the simulated PLC in simulated time: each test on a
// PLC just powered on with the project (PowerOnState), its steps through the
// inputs channel and the scan engine of korvex-plcsim. The reports are the
// same for korvex-cli and the window: TAP lines, a failure line that names
// the test file's line, and JUnit XML for CI systems.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plcsim/plc_state.h"
#include "plcsim/program_test_file.h"

namespace korvex::sim {

struct TestOutcome {
    std::u16string name;
    int line = 0;  // of the test's head
    bool passed = true;
    // The failing step: its line, what it expected and what was there.
    int failedLine = 0;
    std::u16string expected;
    std::u16string actual;
    uint64_t elapsedMs = 0;  // simulated time at the end (at the failure)
    uint64_t scans = 0;
    double seconds = 0;  // wall time the test took
    // Stopped at its deadline in the step of failedLine (a failure).
    bool timedOut = false;
};

// The wall-clock time a run may take (korvex-cli test --timeout): a test
// still running then stops between scans and fails; the tests after it do
// not run. Empty: no limit.
using RunDeadline = std::optional<std::chrono::steady_clock::time_point>;

// Throws TestFileError (with the step's line) when a step names a reference
// beyond the configured counts of the PLC.
void CheckReferences(const PlcState& powerOn, const ProgramTestFile& file);

// One test; stops at the first expectation that does not hold, or at the deadline.
TestOutcome RunProgramTest(const PlcState& powerOn, const ProgramTest& test, RunDeadline deadline = {});

// The tests whose name contains `filter` (all for an empty one), in file
// order, up to one that timed out. Throws TestFileError as CheckReferences does.
std::vector<TestOutcome> RunProgramTests(const PlcState& powerOn, const ProgramTestFile& file,
                                         std::u16string_view filter = {}, RunDeadline deadline = {});

// "ok 3 - name" / "not ok 3 - name", the name as a TAP description.
std::u16string TapLine(const TestOutcome& outcome, size_t number);
// A test's name with "#" and "\" escaped ("\#", "\\"), as TAP wants them in
// a description: "horn off # TODO ask" would otherwise read as a directive
// that turns a failure into an expected one.
std::u16string TapDescription(std::u16string_view name);
// "FILE:LINE: expected 00002=1, actual 0 (simulated time 2.900 s, scan 290)";
// for a test that timed out "FILE:LINE: stopped: the run took longer than
// the time it was given (simulated time ...)".
std::u16string FailureLine(const TestOutcome& outcome, std::u16string_view file);
// "FILE:LINE: reason" of a file that cannot be run.
std::u16string TroubleLine(const TestFileError& error, std::u16string_view file);

// JUnit XML: one test suite per test file, one test case per test.
struct TestSuiteReport {
    std::u16string file;
    std::vector<TestOutcome> outcomes;
};
std::string JUnitXml(const std::vector<TestSuiteReport>& suites);

}  // namespace korvex::sim
