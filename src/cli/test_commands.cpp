// test: runs program tests (docs/program-tests.md) against a project on the
// simulated PLC, in simulated time. stdout is TAP: a plan, one line per test,
// and for a failure a comment line with the file and line of the failing
// step, what it expected, what was there, the simulated time and the scan.
// Exit 0 when every test passes, 1 when one fails or the run outlasts
// --timeout, 2 when the project or a test file cannot be read (nothing runs
// then).

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "core/common/error_text.h"
#include "core/common/message_table.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "plcsim/program_test_messages.h"
#include "plcsim/program_test_run.h"
#include "plcsim/project_power_on.h"

namespace korvex::cli {
namespace {

// --timeout SECONDS: more than 0, at most a year, fractions allowed.
bool ParseSeconds(const std::string& text, double& out)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(v) || v <= 0 || v > 366.0 * 24 * 3600)
        return false;
    out = v;
    return true;
}

int RunTest(const std::vector<std::string>& args)
{
    sim::RunDeadline deadline;
    const std::string* timeout = FlagValue("--timeout");
    if (timeout) {
        double seconds = 0;
        if (!ParseSeconds(*timeout, seconds)) {
            std::cerr << "korvex-cli: test: bad value for --timeout (seconds, more than 0): " << *timeout
                      << std::endl;
            return kExitUsage;
        }
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
    }
    // Every test file is read before anything runs: a file that cannot be
    // read stops the whole run, as a compiler stops on a syntax error.
    std::vector<sim::ProgramTestFile> files;
    bool trouble = false;
    for (size_t i = 1; i < args.size(); ++i) {
        try {
            files.push_back(sim::ReadProgramTestPath(args[i]));
        } catch (const sim::TestFileError& e) {
            ReportLine(sim::TroubleLine(e, FromUtf8(args[i])));
            trouble = true;
        }
    }
    if (trouble)
        return kExitUsage;
    if (!OpenProject(FromUtf8(args[0]))) {
        ReportFilePath(args[0]);
        return kExitUsage;
    }
    const sim::PlcState powerOn = sim::PowerOnState(Project());
    for (size_t i = 0; i < files.size(); ++i) {
        try {
            sim::CheckReferences(powerOn, files[i]);
        } catch (const sim::TestFileError& e) {
            ReportLine(sim::TroubleLine(e, FromUtf8(args[i + 1])));
            trouble = true;
        }
    }
    if (trouble)
        return kExitUsage;

    const std::string* filterValue = FlagValue("--filter");
    const std::u16string filter = filterValue ? FromUtf8(*filterValue) : std::u16string();
    size_t planned = 0;
    for (const auto& f : files)
        for (const auto& t : f.tests)
            planned += filter.empty() || t.name.find(filter) != std::u16string::npos;
    PrintLine("1.." + std::to_string(planned));

    std::vector<sim::TestSuiteReport> suites;
    size_t number = 0, failed = 0;
    bool timedOut = false;
    for (size_t i = 0; i < files.size() && !timedOut; ++i) {
        sim::TestSuiteReport suite;
        suite.file = FromUtf8(args[i + 1]);
        suite.outcomes = sim::RunProgramTests(powerOn, files[i], filter, deadline);
        for (const auto& o : suite.outcomes) {
            PrintLine(sim::TapLine(o, ++number));
            if (!o.passed) {
                ++failed;
                PrintLine(u"# " + sim::FailureLine(o, suite.file));
            }
            timedOut = timedOut || o.timedOut;
        }
        suites.push_back(std::move(suite));
    }
    PrintLine(u"# " + FromUtf8(std::to_string(number)) + Text(msg::TestSummary) + FromUtf8(std::to_string(failed)));
    if (timedOut)
        ReportLine(Text(msg::TestRunTimedOut) + FromUtf8(*timeout) + Text(msg::TestRunTimedOutEnd));

    if (const std::string* junit = FlagValue("--junit")) {
        // A report is written again on every run, so it replaces the last one.
        const std::string xml = sim::JUnitXml(suites);
        try {
            WriteFileReplacing(*junit, std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()),
                               FileWriteOptions(true));
        } catch (const ErrorText& e) {
            ReportLine(e.text());
            ReportFilePath(*junit);
            return kExitUsage;
        }
    }
    return failed ? kExitFailed : kExitOk;
}

const CommandRegistrar kTest({"test", "FILE.fpp TESTS... [--junit OUT.xml] [--filter TEXT] [--timeout SECONDS]",
                              "run program tests on the simulated PLC (TAP on stdout; exit 1: a test failed, "
                              "or --timeout passed)",
                              2, RunTest, 1000, "", nullptr, nullptr, "--junit --filter --timeout"});

}  // namespace
}  // namespace korvex::cli
