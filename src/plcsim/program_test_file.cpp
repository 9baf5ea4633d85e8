/*
 * Turns the text of a program-test file into a ProgramTestFile of tests and their steps, checking
 * only the syntax. Reader walks the text line by line: Line picks the step by its first word and
 * hands the rest to one parser per step, and each parser builds a TestStep stamped with the
 * current line, checks its reference kind and value, and appends it to the latest test. The
 * parsers share the Reader's state: the file's scan time, the scan time in force within the
 * current test, and a running count of scans over the whole file. Any error throws TestFileError
 * at once, with the line being read.
 */
#include "plcsim/program_test_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "core/common/message_table.h"
#include "core/common/text_conv.h"
#include "plcsim/program_test_messages.h"

namespace korvex::sim {
namespace {

using Step = TestStep::Kind;

// Blanks are space, tab and carriage return, so lines ending in "\r\n" read like lines ending in
// "\n".
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && Blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The next blank-separated word of `rest`, taken off it.
std::string_view Word(std::string_view& rest)
{
    // Leading blanks are dropped first, so an empty word comes back only when nothing but blanks
    // is left.
    rest = Trim(rest);
    size_t n = 0;
    while (n < rest.size() && !Blank(rest[n]))
        ++n;
    const std::string_view w = rest.substr(0, n);
    rest = Trim(rest.substr(n));
    return w;
}

// True when `a`, with its ASCII capitals lowered, equals `b`; `b` must already be lower case,
// since only `a` is lowered.
bool Lower(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i])
            return false;
    }
    return true;
}

// Accepts only 1 to 12 decimal digits with no sign; the length cap keeps `v` from overflowing 64
// bits before it is compared with `max`.
std::optional<uint64_t> Whole(std::string_view s, uint64_t max)
{
    if (s.empty() || s.size() > 12)
        return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > max)
        return std::nullopt;
    return v;
}

// "2.9s", "500ms", "1.5min": milliseconds, at most three decimals of a second.
std::optional<uint64_t> Duration(std::string_view s, uint64_t max)
{
    uint64_t unit = 0;
    // "ms" is tested before the lone "s", because "500ms" also ends in 's' and would otherwise
    // leave "500m" to parse.
    if (s.size() > 2 && s.substr(s.size() - 2) == "ms") {
        unit = 1;
        s.remove_suffix(2);
    } else if (s.size() > 3 && s.substr(s.size() - 3) == "min") {
        unit = 60000;
        s.remove_suffix(3);
    } else if (s.size() > 1 && s.back() == 's') {
        unit = 1000;
        s.remove_suffix(1);
    } else {
        return std::nullopt;
    }
    const size_t dot = s.find('.');
    // A leading or trailing dot is refused: ".5s" leaves an empty whole part, and "1.s" leaves an
    // empty fraction.
    const auto whole = Whole(s.substr(0, dot), max);
    if (!whole)
        return std::nullopt;
    uint64_t ms = *whole * unit;
    // Catches a product that wrapped around; the whole part is already at most `max`, and the
    // check also holds for larger units.
    if (ms / unit != *whole)
        return std::nullopt;
    if (dot != std::string_view::npos) {
        const std::string_view fraction = s.substr(dot + 1);
        if (fraction.empty() || fraction.size() > 3)
            return std::nullopt;
        // Each decimal digit is worth a tenth of the one before it. For "1.5min": unit 60000,
        // whole 1 gives 60000, and digit 5 at scale 6000 adds 30000, making 90000. For "2.9s":
        // 2000 plus 9 × 100, making 2900.
        uint64_t scale = unit;
        for (char c : fraction) {
            if (c < '0' || c > '9')
                return std::nullopt;
            scale /= 10;
            // Once the scale reaches 0 only zeros may follow: "1.0ms" gives 1, but "1.5ms" and
            // "0.0005s" are refused.
            if (scale == 0 && c != '0')
                return std::nullopt;  // finer than a millisecond
            ms += static_cast<uint64_t>(c - '0') * scale;
        }
    }
    if (ms > max)
        return std::nullopt;
    return ms;
}

std::optional<DisplayFormat> FormatNamed(std::string_view name)
{
    // Matches a written format name against each display name, with that name's spaces removed and
    // its letters lowered, so the written name needs no blanks and ignores case. Ascii and Pointer
    // are never offered.
    for (int f = 0; f < kDisplayFormatCount; ++f) {
        if (f == static_cast<int>(DisplayFormat::Ascii) || f == static_cast<int>(DisplayFormat::Pointer))
            continue;
        std::string compact;
        for (char16_t c : DisplayFormatName(f))
            if (c != u' ')
                compact.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c));
        if (Lower(name, compact))
            return static_cast<DisplayFormat>(f);
    }
    return std::nullopt;
}

// A reference is 2 to 6 digits: a kind digit (0 coil, 1 discrete input, 3 input register, 4
// holding register) and then a number from 1 to 65535. "00001" is coil 1 and "400012" is holding
// register 12; "0", "2xxxx" and "30000" are refused. A ":FORMAT" suffix is accepted only on
// registers.
std::optional<TestReference> ParseReference(std::string_view text)
{
    TestReference ref;
    const size_t colon = text.find(':');
    const std::string_view digits = text.substr(0, colon);
    if (digits.size() < 2 || digits.size() > 6)
        return std::nullopt;
    switch (digits[0]) {
    case '0': ref.kind = ReferenceKind::Coil; break;
    case '1': ref.kind = ReferenceKind::DiscreteInput; break;
    case '3': ref.kind = ReferenceKind::InputRegister; break;
    case '4': ref.kind = ReferenceKind::HoldingRegister; break;
    default: return std::nullopt;
    }
    const auto number = Whole(digits.substr(1), 65535);
    if (!number || *number == 0)
        return std::nullopt;
    ref.number = static_cast<uint32_t>(*number);
    if (colon != std::string_view::npos) {
        const bool isRegister = ref.kind == ReferenceKind::InputRegister || ref.kind == ReferenceKind::HoldingRegister;
        const auto format = FormatNamed(text.substr(colon + 1));
        if (!isRegister || !format)
            return std::nullopt;
        ref.format = *format;
    }
    return ref;
}

bool IsBit(const TestReference& r)
{
    return r.kind == ReferenceKind::Coil || r.kind == ReferenceKind::DiscreteInput;
}

class Reader {
public:
    // Reads the text whole: after UTF-8 is checked, each piece between '\n' becomes a line
    // numbered from 1, so a failure carries the right line. A Reader is good for one Read, since
    // the file is moved out.
    ProgramTestFile Read(std::string_view text)
    {
        if (!IsValidUtf8(text))
            throw TestFileError(0, Text(msg::TestNotUtf8));
        int number = 0;
        while (!text.empty()) {
            const size_t eol = text.find('\n');
            line_ = ++number;
            Line(text.substr(0, eol));
            text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        }
        return std::move(file_);
    }

private:
    [[noreturn]] void Fail(const MessageText& m, std::string_view what = {}) const
    {
        throw TestFileError(line_, Text(m) + FromUtf8(what));
    }

    // "test" is handled before any comment is cut off, because a test's name in quotes may itself
    // contain '#'.
    void Line(std::string_view line)
    {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            return;
        std::string_view rest = line;
        const std::string_view word = Word(rest);
        if (word == "test") {
            Test(rest);
            return;
        }
        // Everything else ends at a comment.
        if (const size_t hash = rest.find('#'); hash != std::string_view::npos)
            rest = Trim(rest.substr(0, hash));
        // Outside a test, scantime sets the file's scan time, which each later test starts with.
        // Inside a test it becomes a step that changes only the scan time of that test's run, and
        // it updates `testScanMs_` so that Wait can count its scans.
        if (word == "scantime") {
            const auto ms = Duration(Word(rest), kMaxScanMs);
            if (!ms || *ms == 0)
                Fail(msg::TestBadScanTime, line);
            End(rest);
            if (!inTest_) {
                scanMs_ = static_cast<uint32_t>(*ms);
                return;
            }
            testScanMs_ = *ms;
            TestStep s = Make(Step::ScanTime);
            s.count = *ms;
            Add(std::move(s));
            return;
        }
        // From here on a step needs a test to add to, which also keeps `file_.tests.back()` in Add
        // valid.
        if (!inTest_)
            Fail(msg::TestStepOutsideTest);
        // Step words are compared case-sensitively, whereas the on and off values are not.
        if (word == "set")
            Assignment(Step::Set, rest, line);
        else if (word == "force")
            Assignment(Step::Force, rest, line);
        else if (word == "release")
            Release(rest, line);
        else if (word == "pulse")
            Pulse(rest, line);
        else if (word == "scan")
            Scan(rest);
        else if (word == "wait")
            Wait(rest);
        else if (word == "expect")
            Expect(rest, line);
        else if (word == "restart") {
            End(rest);
            Add(Make(Step::Restart));
        } else
            Fail(msg::TestUnknownStep, word);
    }

    // The name runs from the first to the second double quote and must not be empty; there is no
    // escape for a quote inside it. After it only a comment may follow. Every later line belongs
    // to this test until the next "test".
    void Test(std::string_view rest)
    {
        rest = Trim(rest);
        if (rest.size() < 2 || rest[0] != '"')
            Fail(msg::TestBadName);
        const size_t close = rest.find('"', 1);
        if (close == std::string_view::npos || close == 1)
            Fail(msg::TestBadName);
        std::string_view after = Trim(rest.substr(close + 1));
        if (!after.empty() && after[0] != '#')
            Fail(msg::TestExtraWords, after);
        ProgramTest t;
        t.name = FromUtf8(rest.substr(1, close - 1));
        t.line = line_;
        t.scanMs = scanMs_;
        // Each test starts again from the file's scan time, whatever scantime steps an earlier
        // test held.
        testScanMs_ = scanMs_;
        file_.tests.push_back(std::move(t));
        inTest_ = true;
    }

    TestStep Make(Step kind) const
    {
        TestStep s;
        s.kind = kind;
        s.line = line_;
        return s;
    }

    void Add(TestStep s) { file_.tests.back().steps.push_back(std::move(s)); }

    // The scans a step runs, added to those of the file so far.
    void CountScans(uint64_t scans)
    {
        // The count runs over all tests in the file together, not per test, so the file fails at
        // whichever line first takes it past kMaxFileScans.
        fileScans_ += scans;
        if (fileScans_ > kMaxFileScans)
            Fail(msg::TestFileScansBound);
    }

    void End(std::string_view rest) const
    {
        if (!rest.empty())
            Fail(msg::TestExtraWords, rest);
    }

    TestReference Reference(std::string_view text) const
    {
        const auto ref = ParseReference(text);
        if (!ref)
            Fail(msg::TestBadReference, text);
        return *ref;
    }

    // A bit takes 1, 0, on or off, with case ignored for the words. A register value is parsed in
    // the reference's format, and may come back as more than one word for formats that span
    // several registers.
    std::vector<uint16_t> Value(const TestReference& ref, std::string_view text) const
    {
        if (IsBit(ref)) {
            if (text == "1" || Lower(text, "on"))
                return {1};
            if (text == "0" || Lower(text, "off"))
                return {0};
            Fail(msg::TestBadValue, text);
        }
        auto words = ParseWrittenValue(ref.format, FromUtf8(text));
        if (!words || words->empty())
            Fail(msg::TestBadValue, text);
        return *words;
    }

    // set REF=VALUE, force REF[=VALUE]
    void Assignment(Step kind, std::string_view rest, std::string_view line)
    {
        // The reference is the text before '=', trimmed, so "set 10001 = 1" reads like "set
        // 10001=1".
        const size_t eq = rest.find('=');
        TestStep s = Make(kind);
        s.ref = Reference(Trim(rest.substr(0, eq)));
        if (kind == Step::Set && s.ref.kind != ReferenceKind::DiscreteInput &&
            s.ref.kind != ReferenceKind::InputRegister)
            Fail(msg::TestSetKind, line);
        if (kind == Step::Force && !IsBit(s.ref))
            Fail(msg::TestForceKind, line);
        // Force without '=' leaves `words` empty, which the runner takes as forcing the bit at its
        // present value. Set always needs a value.
        if (eq == std::string_view::npos) {
            if (kind == Step::Set)
                Fail(msg::TestBadValue, line);
        } else {
            std::string_view value = Trim(rest.substr(eq + 1));
            // The value must be a single word; End refuses anything after it.
            const std::string_view v = Word(value);
            End(value);
            s.words = Value(s.ref, v);
            s.valueText = FromUtf8(v);
        }
        Add(std::move(s));
    }

    void Release(std::string_view rest, std::string_view line)
    {
        TestStep s = Make(Step::Release);
        s.ref = Reference(Word(rest));
        End(rest);
        if (!IsBit(s.ref))
            Fail(msg::TestForceKind, line);
        Add(std::move(s));
    }

    void Pulse(std::string_view rest, std::string_view line)
    {
        TestStep s = Make(Step::Pulse);
        s.ref = Reference(Word(rest));
        if (s.ref.kind != ReferenceKind::DiscreteInput)
            Fail(msg::TestPulseKind, line);
        // Each pulse costs two scans, hence half the usual bound and twice the count charged:
        // "pulse 10001 3" adds 6 scans.
        s.count = OptionalCount(rest, kMaxScanCount / 2);
        End(rest);
        CountScans(2 * s.count);
        Add(std::move(s));
    }

    // A count of 1 to `most` that may follow a step's word; 1 when none does.
    uint64_t OptionalCount(std::string_view& rest, uint64_t most)
    {
        const std::string_view n = Word(rest);
        if (n.empty())
            return 1;
        const auto count = Whole(n, most);
        if (!count || *count == 0)
            Fail(msg::TestBadCount, n);
        return *count;
    }

    void Scan(std::string_view rest)
    {
        TestStep s = Make(Step::Scan);
        s.count = OptionalCount(rest, kMaxScanCount);
        End(rest);
        CountScans(s.count);
        Add(std::move(s));
    }

    void Wait(std::string_view rest)
    {
        TestStep s = Make(Step::Wait);
        const std::string_view w = Word(rest);
        const auto ms = Duration(w, kMaxWaitMs);
        if (!ms)
            Fail(msg::TestBadTime, w);
        End(rest);
        s.count = *ms;
        // Whole scans of the scan time in force, as the run waits.
        CountScans((*ms + testScanMs_ - 1) / testScanMs_);
        Add(std::move(s));
    }

    // expect REF OP VALUE, blanks optional
    void Expect(std::string_view rest, std::string_view line)
    {
        // The reference ends at the first operator character, so "expect 40001>=5" splits into
        // "40001" and ">=5".
        size_t op = rest.find_first_of("=!<>");
        if (op == std::string_view::npos)
            Fail(msg::TestMissingOperator, line);
        TestStep s = Make(Step::Expect);
        s.ref = Reference(Trim(rest.substr(0, op)));
        std::string_view tail = rest.substr(op);
        struct Op {
            std::string_view text;
            Comparison c;
        };
        // Two-character operators come before their one-character prefixes, so "<=5" is not read
        // as "<" with the value "=5". A '!' without a following '=' matches nothing and fails.
        static constexpr Op kOps[] = {{"!=", Comparison::NotEqual},    {"<=", Comparison::LessEqual},
                                      {">=", Comparison::GreaterEqual}, {"=", Comparison::Equal},
                                      {"<", Comparison::Less},          {">", Comparison::Greater}};
        bool found = false;
        for (const Op& o : kOps)
            if (tail.substr(0, o.text.size()) == o.text) {
                s.comparison = o.c;
                tail.remove_prefix(o.text.size());
                found = true;
                break;
            }
        if (!found)
            Fail(msg::TestMissingOperator, line);
        const std::string_view v = Word(tail);
        if (v.empty())
            Fail(msg::TestMissingOperator, line);
        End(tail);
        s.words = Value(s.ref, v);
        s.valueText = FromUtf8(v);
        Add(std::move(s));
    }

    ProgramTestFile file_;
    int line_ = 0;
    // Set only by scantime lines outside a test; copied into each ProgramTest as it starts.
    uint32_t scanMs_ = 10;      // the file's, before its first test
    uint64_t testScanMs_ = 10;  // in force at this line of the test
    uint64_t fileScans_ = 0;
    bool inTest_ = false;
};

}  // namespace

// The runtime_error message holds the reason in UTF-8, while `text` keeps the UTF-16 form for
// display.
TestFileError::TestFileError(int at, std::u16string reason)
    : std::runtime_error(ToUtf8(reason)), line(at), text(std::move(reason))
{
}

ProgramTestFile ReadProgramTests(std::string_view utf8) { return Reader().Read(utf8); }

ProgramTestFile ReadProgramTestPath(const std::string& path)
{
    // Binary mode keeps the bytes as they are; Read itself copes with "\r\n" line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw TestFileError(0, Text(msg::TestFileUnreadable) + FromUtf8(std::strerror(errno)));
    std::string text;
    char buffer[65536];
    // Reads in 64 KiB chunks until a read yields nothing; the last, partial chunk still has a
    // nonzero gcount. The size is checked after each chunk, so an oversized file is refused
    // without being read to its end.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kTestFileLimit)
            throw TestFileError(0, Text(msg::TestFileTooLarge));
    }
    if (in.bad())
        throw TestFileError(0, Text(msg::TestFileUnreadable) + FromUtf8(path));
    return ReadProgramTests(text);
}

// Builds the kind digit followed by the number padded to at least four digits: coil 1 gives
// "00001" and holding register 12 gives "40012". The format is added after a colon, using its
// display name as given, only when it is not Dec.
std::u16string ReferenceText(const TestReference& ref)
{
    char digit = '0';
    switch (ref.kind) {
    case ReferenceKind::DiscreteInput: digit = '1'; break;
    case ReferenceKind::InputRegister: digit = '3'; break;
    case ReferenceKind::HoldingRegister: digit = '4'; break;
    default: break;
    }
    std::string number = std::to_string(ref.number);
    if (number.size() < 4)
        number.insert(0, 4 - number.size(), '0');
    std::u16string text = FromUtf8(digit + number);
    if (ref.format != DisplayFormat::Dec)
        text += u":" + std::u16string(DisplayFormatName(static_cast<int>(ref.format)));
    return text;
}

std::u16string_view ComparisonText(Comparison c)
{
    switch (c) {
    case Comparison::Equal: return u"=";
    case Comparison::NotEqual: return u"!=";
    case Comparison::Less: return u"<";
    case Comparison::LessEqual: return u"<=";
    case Comparison::Greater: return u">";
    case Comparison::GreaterEqual: return u">=";
    }
    // Reached only for a value outside the enumerators.
    return u"=";
}

}  // namespace korvex::sim
