/*
 * Parses and formats the line protocol on the simulator's standard input and output.
 * ParseControlLine splits a line into words with Words, checks the verb and its arguments, and
 * builds a ControlCommand. For `set` it reuses the inputs file's parser one word at a time; for
 * `get` it uses Reference on bare references. Each answer formatter has a matching parser:
 * FormatScanStatus with ParseScanStatus, and FormatInputValues with ParseInputValues. Both
 * formatters write references through InputReference, so each side reads back what the other
 * writes. A refused line comes back as a command of kind Invalid that carries a short reason.
 */
#include "plcsim/sim_control.h"

#include <charconv>

namespace korvex::sim {
namespace {

// Splits on spaces, tabs and carriage returns, and runs of separators make no empty words, so "
// set\t10001=1\r" gives exactly two words.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// True only for a word made wholly of decimal digits whose value fits T. An overflow shows up as a
// non-zero ec, and trailing characters show up as end stopping short of the word's end.
template <class T>
bool Number(std::string_view s, T& out)
{
    if (s.empty() || s.front() < '0' || s.front() > '9')
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// One reference of a field input: 1xxxx or 3xxxx within the data image.
std::optional<InputSetting> Reference(std::string_view word)
{
    // A reference is a prefix digit followed by a 1-based number, so "30005" is the register at
    // index 4. Number 0 and numbers past the image's capacity are refused, and the value stays 0.
    if (word.size() < 2 || (word[0] != '1' && word[0] != '3'))
        return std::nullopt;
    InputSetting s;
    s.registerValue = word[0] == '3';
    uint32_t number = 0;
    const uint32_t capacity = s.registerValue ? kInputRegisters : kInputWords * 16;
    if (!Number(word.substr(1), number) || number == 0 || number > capacity)
        return std::nullopt;
    s.index = number - 1;
    return s;
}

ControlCommand Invalid(std::string why)
{
    ControlCommand c;
    c.error = std::move(why);
    return c;
}

}  // namespace

std::optional<ControlCommand> ParseControlLine(std::string_view line)
{
    if (line.size() > kControlLineLimit)
        return Invalid("line too long");
    // An embedded newline or NUL means more than one line was handed in; refusing it keeps the
    // rule of one answer per line.
    if (line.find('\n') != std::string_view::npos || line.find('\0') != std::string_view::npos)
        return Invalid("not one line");
    const auto words = Words(line);
    // A line of nothing but spaces, tabs or carriage returns counts as blank and gets no answer,
    // unlike an error.
    if (words.empty())
        return std::nullopt;
    const std::string_view verb = words[0];
    const size_t args = words.size() - 1;
    ControlCommand c;
    if (verb == "set") {
        if (args == 0)
            return Invalid("set needs REF=VALUE");
        for (size_t i = 1; i < words.size(); ++i) {
            // One setting in the inputs file's own syntax; a comment sign
            // would make the file reader skip it silently.
            const auto one = words[i].find('#') == std::string_view::npos ? ParseInputSettings(words[i])
                                                                            : std::vector<InputSetting>{};
            // A word without '=', or with a bad reference or value, parses to nothing. The whole
            // command is then refused and none of its settings apply.
            if (one.size() != 1)
                return Invalid("bad setting " + std::string(words[i].substr(0, 40)));
            c.settings.push_back(one.front());
        }
        c.kind = ControlCommand::Kind::Set;
    } else if (verb == "pause" || verb == "run" || verb == "status") {
        if (args != 0)
            return Invalid(std::string(verb) + " takes nothing");
        c.kind = verb == "pause" ? ControlCommand::Kind::Pause
                 : verb == "run" ? ControlCommand::Kind::Run
                                 : ControlCommand::Kind::Status;
    } else if (verb == "get") {
        if (args == 0)
            return Invalid("get needs REF");
        for (size_t i = 1; i < words.size(); ++i) {
            const auto one = Reference(words[i]);
            if (!one)
                return Invalid("bad reference " + std::string(words[i].substr(0, 40)));
            c.settings.push_back(*one);
        }
        c.kind = ControlCommand::Kind::Get;
    } else if (verb == "step") {
        // Without a count, scans keeps its default of 1. A count of 0, a count above
        // kMaxStepScans, or a word that is not a plain number refuses the line.
        if (args > 1 || (args == 1 && (!Number(words[1], c.scans) || c.scans < 1 || c.scans > kMaxStepScans)))
            return Invalid("step takes a count of 1 to " + std::to_string(kMaxStepScans));
        c.kind = ControlCommand::Kind::Step;
    } else {
        // Echoed words are cut to 40 characters, so an error answer stays short even for a very
        // long word.
        return Invalid("unknown command " + std::string(verb.substr(0, 40)));
    }
    return c;
}

std::string FormatScanStatus(const ScanStatus& status)
{
    // Example: 12 scans, 1200 ms, not paused and the PLC in run gives "scan 12 1200 running
    // plc-running", which ParseScanStatus reads back.
    return "scan " + std::to_string(status.scans) + " " + std::to_string(status.simulatedMs) +
           (status.paused ? " paused" : " running") + (status.plcRunning ? " plc-running" : " plc-stopped");
}

std::optional<ScanStatus> ParseScanStatus(std::string_view line)
{
    const auto words = Words(line);
    // Exactly five words are required, so an "error ..." answer, or any other line, gives nullopt.
    if (words.size() != 5 || words[0] != "scan")
        return std::nullopt;
    ScanStatus s;
    if (!Number(words[1], s.scans) || !Number(words[2], s.simulatedMs))
        return std::nullopt;
    if ((words[3] != "running" && words[3] != "paused") || (words[4] != "plc-running" && words[4] != "plc-stopped"))
        return std::nullopt;
    s.paused = words[3] == "paused";
    s.plcRunning = words[4] == "plc-running";
    return s;
}

std::string InputReference(const InputSetting& input)
{
    // Five digits at least, as references are written everywhere.
    std::string number = std::to_string(input.index + 1);
    // Index 0 gives "1", padded to "0001", so "10001". Index 12344 gives "12345" unpadded, so
    // "312345" for a register.
    if (number.size() < 4)
        number.insert(0, 4 - number.size(), '0');
    return (input.registerValue ? "3" : "1") + number;
}

std::string FormatInputValues(const std::vector<InputSetting>& values)
{
    // An empty list still gives the bare word "inputs", which ParseInputValues reads as an empty
    // list.
    std::string line = "inputs";
    for (const InputSetting& v : values)
        line += " " + InputReference(v) + "=" + std::to_string(v.value);
    return line;
}

std::optional<std::vector<InputSetting>> ParseInputValues(std::string_view line)
{
    const auto words = Words(line);
    if (words.empty() || words[0] != "inputs")
        return std::nullopt;
    std::vector<InputSetting> values;
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        // A word without '=' leaves one empty, and the || below then stops before eq + 1 is ever
        // used.
        auto one = eq == std::string_view::npos ? std::nullopt : Reference(words[i].substr(0, eq));
        uint32_t value = 0;
        // Values are bounded by kind: 0 or 1 for a discrete input, and up to 0xFFFF for a
        // register. Any other value fails the whole line.
        if (!one || !Number(words[i].substr(eq + 1), value) || value > (one->registerValue ? 0xFFFFu : 1u))
            return std::nullopt;
        one->value = static_cast<uint16_t>(value);
        values.push_back(*one);
    }
    return values;
}

}  // namespace korvex::sim
