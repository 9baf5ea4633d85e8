/*
 * Runs program tests on the simulated PLC and reports them. RunProgramTests first checks every
 * referenced address against the project's configured counts, then runs each selected test from
 * the same power-on state on a fresh SimulatedPlc, applying its steps in order and stopping at the
 * first expectation that fails or at the deadline. Long steps run in slices so that the wall-clock
 * deadline is looked at every thousand scans. The outcomes are then turned into TAP lines, failure
 * lines or a JUnit XML document.
 */
#include "plcsim/program_test_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/common/message_table.h"
#include "core/common/text_conv.h"
#include "core/plcconfig/config_table.h"
#include "plcsim/program_test_messages.h"
#include "plcsim/simulated_plc.h"

namespace korvex::sim {
namespace {

using Step = TestStep::Kind;

bool IsBit(const TestReference& r)
{
    return r.kind == ReferenceKind::Coil || r.kind == ReferenceKind::DiscreteInput;
}

// Registers a step's value spans.
uint32_t Span(const TestReference& r)
{
    // A format that reports fewer than one register still counts as one.
    return IsBit(r) ? 1 : static_cast<uint32_t>(std::max(1, DisplayFormatRegisters(r.format)));
}

// Highest number of a kind: the configured count, capped at what the data image holds.
uint32_t Limit(const PlcState& s, ReferenceKind kind)
{
    switch (kind) {
    case ReferenceKind::Coil: return std::min<uint32_t>(s.config[cfg::Coils], kCoilWords * 16);
    case ReferenceKind::DiscreteInput: return std::min<uint32_t>(s.config[cfg::DiscreteInputs], kInputWords * 16);
    case ReferenceKind::InputRegister: return std::min<uint32_t>(s.config[cfg::InputRegisters], kInputRegisters);
    case ReferenceKind::HoldingRegister:
        return std::min<uint32_t>(s.config[cfg::HoldingRegisters], kHoldingRegisters);
    default: return 0;
    }
}

// Only these step kinds carry a reference; in the others `ref` is left at its default.
bool Named(const TestStep& s)
{
    switch (s.kind) {
    case Step::Set:
    case Step::Force:
    case Step::Release:
    case Step::Pulse:
    case Step::Expect: return true;
    default: return false;
    }
}

// Reads the value at a reference as words. Number n sits at index n-1, and a bit takes bit (n-1) %
// 16 of word (n-1) / 16, so coil 17 is bit 0 of word 1. Anything beyond the table reads as 0.
std::vector<uint16_t> Words(const PlcState& s, const TestReference& r)
{
    const uint32_t first = r.number - 1;
    auto bit = [first](const std::vector<uint16_t>& t) -> uint16_t {
        return first / 16 < t.size() ? (t[first / 16] >> (first % 16)) & 1 : 0;
    };
    switch (r.kind) {
    case ReferenceKind::Coil: return {bit(s.image.coils)};
    case ReferenceKind::DiscreteInput: return {bit(s.image.inputs)};
    default: break;
    }
    const auto& table = r.kind == ReferenceKind::InputRegister ? s.image.inputRegisters : s.image.holdingRegisters;
    std::vector<uint16_t> w;
    for (uint32_t i = 0; i < Span(r); ++i)
        w.push_back(first + i < table.size() ? table[first + i] : 0);
    return w;
}

// The decimal format that reads the same registers the same way.
DisplayFormat DecimalTwin(DisplayFormat f)
{
    switch (f) {
    case DisplayFormat::LongHex: return DisplayFormat::LongDec;
    case DisplayFormat::LongHexSwap: return DisplayFormat::LongDecSwap;
    case DisplayFormat::LongSignedHex: return DisplayFormat::LongSignedDec;
    case DisplayFormat::LongSignedHexSwap: return DisplayFormat::LongSignedDecSwap;
    default: return f;
    }
}

// The value the words stand for in the reference's format, for comparing.
double Number(const TestReference& r, const std::vector<uint16_t>& w)
{
    if (IsBit(r) || w.empty())
        return w.empty() ? 0 : w[0];
    switch (r.format) {
    case DisplayFormat::Dec:
    case DisplayFormat::Hex:
    case DisplayFormat::Bin: return w[0];
    case DisplayFormat::SignedDec:
    case DisplayFormat::SignedHex: return static_cast<int16_t>(w[0]);
    default: break;
    }
    const auto text = ShowRegisterValue(DecimalTwin(r.format), w);
    return text ? std::strtod(ToUtf8(*text).c_str(), nullptr) : 0;
}

std::u16string Shown(const TestReference& r, const std::vector<uint16_t>& w)
{
    if (IsBit(r))
        return w.empty() || !w[0] ? u"0" : u"1";
    return ShowRegisterValue(r.format, w).value_or(u"?");
}

bool Holds(Comparison c, double actual, double expected)
{
    switch (c) {
    case Comparison::Equal: return actual == expected;
    case Comparison::NotEqual: return actual != expected;
    case Comparison::Less: return actual < expected;
    case Comparison::LessEqual: return actual <= expected;
    case Comparison::Greater: return actual > expected;
    case Comparison::GreaterEqual: return actual >= expected;
    }
    return false;
}

std::u16string Decimal(uint64_t v) { return FromUtf8(std::to_string(v)); }

// Milliseconds as seconds with three decimals: 2900 gives "2.900".
std::u16string Seconds(uint64_t ms)
{
    char text[40];
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(ms / 1000),
                  static_cast<unsigned long long>(ms % 1000));
    return FromUtf8(text);
}

std::string Xml(std::u16string_view text)
{
    std::string out;
    // Works on UTF-8 bytes; the bytes of multibyte characters are all 0x80 or above, so they pass
    // through unchanged.
    for (char c : ToUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control characters other than tab and line breaks are no XML 1.0 characters.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += ' ';
            else
                out += c;
        }
    }
    return out;
}

// Scans between two looks at the clock: far below a second even for a
// program that fills the ladder memory.
constexpr uint64_t kScansBetweenLooks = 1000;

bool Past(const RunDeadline& deadline)
{
    // With no deadline given, time never runs out.
    return deadline && std::chrono::steady_clock::now() >= *deadline;
}

// `count` times `run(n)` in slices, looking at the deadline between them;
// false when it passed with some left to do.
template <typename Run>
bool InSlices(uint64_t count, uint64_t slice, const RunDeadline& deadline, Run run)
{
    while (count > 0) {
        const uint64_t n = std::min(count, slice);
        run(n);
        count -= n;
        if (count > 0 && Past(deadline))
            return false;
    }
    return true;
}

void StoppedAt(TestOutcome& out, const TestStep& step)
{
    out.passed = false;
    out.timedOut = true;
    out.failedLine = step.line;
}

}  // namespace

// Checks every test before any runs and throws for the first step whose last register lies past
// the limit. Holding register 1 in a two-register format, with one register configured, gives a
// last of 2 > 1 and throws.
void CheckReferences(const PlcState& powerOn, const ProgramTestFile& file)
{
    for (const auto& t : file.tests)
        for (const auto& s : t.steps) {
            if (!Named(s))
                continue;
            const uint64_t last = uint64_t(s.ref.number) + Span(s.ref) - 1;
            if (last > Limit(powerOn, s.ref.kind))
                throw TestFileError(s.line, Text(msg::TestOutsideConfig) + ReferenceText(s.ref));
        }
}

TestOutcome RunProgramTest(const PlcState& powerOn, const ProgramTest& test, RunDeadline deadline)
{
    const auto started = std::chrono::steady_clock::now();
    TestOutcome out;
    out.name = test.name;
    out.line = test.line;
    // A fresh PLC from the same power-on state for each test, so tests cannot see one another's
    // effects.
    SimulatedPlc plc(powerOn, test.scanMs);
    InputsChannel inputs = plc.Inputs();
    auto scans = [&plc](uint64_t n) { plc.Scan(n); };
    for (const TestStep& s : test.steps) {
        const uint32_t index = s.ref.number - 1;
        // Used only by Force and Release, which take coils or discrete inputs.
        const ForcedBit bit{s.ref.kind == ReferenceKind::Coil, index};
        // The deadline is looked at before each step and between the
        // slices of a long one.
        if (Past(deadline)) {
            StoppedAt(out, s);
            break;
        }
        bool inTime = true;
        switch (s.kind) {
        case Step::Set:
            // A register value spanning several words is written to consecutive input registers
            // from the referenced one upward.
            if (IsBit(s.ref))
                inputs.SetInput(index, s.words[0] != 0);
            else
                for (size_t i = 0; i < s.words.size(); ++i)
                    inputs.SetInputRegister(index + static_cast<uint32_t>(i), s.words[i]);
            break;
        case Step::Force: inputs.Force(bit, s.words.empty() ? inputs.Bit(bit) : s.words[0] != 0); break;
        case Step::Release: inputs.Release(bit); break;
        case Step::Pulse:
            // Slices are halved because each pulse takes two scans, which keeps about a thousand
            // scans between looks, as for Scan.
            inTime = InSlices(s.count, kScansBetweenLooks / 2, deadline,
                              [&plc, index](uint64_t n) { plc.Pulse(index, n); });
            break;
        case Step::Scan: inTime = InSlices(s.count, kScansBetweenLooks, deadline, scans); break;
        case Step::Wait:
            // Whole scans until the time has passed, as SimulatedPlc::Wait.
            inTime = InSlices((s.count + plc.ScanMs() - 1) / plc.ScanMs(), kScansBetweenLooks, deadline, scans);
            break;
        case Step::Restart: plc.Restart(); break;
        case Step::ScanTime: plc.SetScanMs(static_cast<uint32_t>(s.count)); break;
        case Step::Expect: {
            const std::vector<uint16_t> actual = Words(plc.State(), s.ref);
            // Holds breaks the switch; otherwise the failure is recorded, and the loop below stops
            // the test.
            if (Holds(s.comparison, Number(s.ref, actual), Number(s.ref, s.words)))
                break;
            out.passed = false;
            out.failedLine = s.line;
            out.expected = ReferenceText(s.ref) + std::u16string(ComparisonText(s.comparison)) + s.valueText;
            out.actual = Shown(s.ref, actual);
            break;
        }
        }
        // StoppedAt also clears `passed`, so a timed-out step ends the test here as well.
        if (!inTime)
            StoppedAt(out, s);
        if (!out.passed)
            break;
    }
    // Simulated time and scans are read even after a failure or timeout, so the report shows where
    // the run stood.
    out.elapsedMs = plc.ElapsedMs();
    out.scans = plc.Scans();
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return out;
}

std::vector<TestOutcome> RunProgramTests(const PlcState& powerOn, const ProgramTestFile& file,
                                         std::u16string_view filter, RunDeadline deadline)
{
    CheckReferences(powerOn, file);
    std::vector<TestOutcome> outcomes;
    for (const auto& t : file.tests)
        if (filter.empty() || t.name.find(filter) != std::u16string::npos) {
            outcomes.push_back(RunProgramTest(powerOn, t, deadline));
            if (outcomes.back().timedOut)
                break;
        }
    return outcomes;
}

// TAP reads '#' in a test line as the start of a directive, so '#' and the backslash that escapes
// it are themselves escaped.
std::u16string TapDescription(std::u16string_view name)
{
    std::u16string text;
    text.reserve(name.size());
    for (char16_t c : name) {
        if (c == u'\\' || c == u'#')
            text += u'\\';
        text += c;
    }
    return text;
}

std::u16string TapLine(const TestOutcome& o, size_t number)
{
    // Gives "ok 3 - NAME" or "not ok 3 - NAME".
    return (o.passed ? u"ok " : u"not ok ") + Decimal(number) + u" - " + TapDescription(o.name);
}

std::u16string FailureLine(const TestOutcome& o, std::u16string_view file)
{
    const std::u16string what = o.timedOut ? Text(msg::TestTimedOut)
                                           : Text(msg::TestExpected) + o.expected + Text(msg::TestActual) + o.actual;
    return std::u16string(file) + u":" + Decimal(static_cast<uint64_t>(o.failedLine)) + u": " + what +
           Text(msg::TestAtTime) + Seconds(o.elapsedMs) + Text(msg::TestAtScan) + Decimal(o.scans) + u")";
}

std::u16string TroubleLine(const TestFileError& e, std::u16string_view file)
{
    std::u16string line(file);
    if (e.line > 0)
        line += u":" + Decimal(static_cast<uint64_t>(e.line));
    return line + u": " + e.text;
}

// Builds a JUnit-style XML report with one testsuite per file. Each suite's time is the sum of its
// tests' wall-clock seconds, and errors is always written as 0. A failed test gets a failure
// element of type timeout or expectation, with its failure line both as the message attribute and
// as the element text. The names and file are passed through Xml, so quotes and angle brackets in
// them cannot break the attributes.
std::string JUnitXml(const std::vector<TestSuiteReport>& suites)
{
    size_t tests = 0, failures = 0;
    for (const auto& s : suites)
        for (const auto& o : s.outcomes) {
            ++tests;
            failures += !o.passed;
        }
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<testsuites tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\">\n";
    for (const auto& s : suites) {
        size_t failed = 0;
        double seconds = 0;
        for (const auto& o : s.outcomes) {
            failed += !o.passed;
            seconds += o.seconds;
        }
        char time[32];
        std::snprintf(time, sizeof time, "%.6f", seconds);
        x += "  <testsuite name=\"" + Xml(s.file) + "\" tests=\"" + std::to_string(s.outcomes.size()) +
             "\" failures=\"" + std::to_string(failed) + "\" errors=\"0\" time=\"" + time + "\">\n";
        for (const auto& o : s.outcomes) {
            std::snprintf(time, sizeof time, "%.6f", o.seconds);
            x += "    <testcase name=\"" + Xml(o.name) + "\" classname=\"" + Xml(s.file) + "\" file=\"" +
                 Xml(s.file) + "\" line=\"" + std::to_string(o.line) + "\" time=\"" + time + "\"";
            if (o.passed) {
                x += "/>\n";
                continue;
            }
            const std::string message = Xml(FailureLine(o, s.file));
            x += ">\n      <failure message=\"" + message + "\" type=\"" + (o.timedOut ? "timeout" : "expectation") +
                 "\">" + message + "</failure>\n";
            x += "    </testcase>\n";
        }
        x += "  </testsuite>\n";
    }
    x += "</testsuites>\n";
    return x;
}

}  // namespace korvex::sim
