/*
 * Reads a PLC command's arguments into Options, accepting each option only for the commands its
 * branch tests, then reads any password files and runs the command. RunPlcCommand parses, resolves
 * the passwords and builds the Answers, adding a clock callback for time. It then installs a
 * CliServices object as the services and notification sink, initialises the core, applies the link
 * overrides and calls the body. Afterwards it restores the previous services and sink.
 * GoOnlineAndWait starts the connection on a link thread and blocks until that thread logs in or
 * ends. Options reach the core only through Answers and the link settings.
 */
#include "cli/plc_command.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>

#include "cli/cli_command.h"
#include "cli/link_cli_messages.h"
#include "cli/password_input.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/link/clock_block.h"
#include "core/link/display_format.h"
#include "core/link/link_modes.h"
#include "core/link/online_connection.h"
#include "core/link/station_list.h"
#include "core/link/status_pages.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "core/settings/link_settings.h"

namespace korvex::cli {
namespace {

bool IsTransfer(const std::string& command) { return command == "upload" || command == "download"; }
// Commands that name one project FILE.
bool TakesFile(const std::string& command)
{
    // For backup the FILE argument is its folder, as Parse's message for a missing one says.
    return IsTransfer(command) || command == "compare" || command == "backup";
}
// Commands that walk the stations of a line.
bool WalksLine(const std::string& command) { return command == "scan" || command == "backup"; }

// Takes the whole text as a decimal in [low, high]. An empty text, trailing characters ("12x") or
// an out-of-range value returns false and leaves `out` as it was; for example "300" with 0..255 is
// refused.
bool Number(const char* text, int& out, int low, int high)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < low || v > high)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseParity(const std::string& text, int& out)
{
    // A parity is its name or its index in this list, so "even" and "2" both give 2; anything else
    // goes to Number, which refuses values above 4.
    static const char* names[] = {"none", "odd", "even", "mark", "space"};
    for (int i = 0; i < 5; ++i)
        if (text == names[i])
            return out = i, true;
    return Number(text.c_str(), out, 0, 4);
}

// "YYYY-MM-DD hh:mm:ss" in 2000..2099, with the week day filled in.
bool ParseTime(const std::string& text, std::tm& out)
{
    int y, mo, d, h, mi, s;
    char tail;
    // The trailing %c catches anything after the seconds: "2024-05-01 10:00:00x" makes sscanf
    // return 7 and is refused, and a missing field returns fewer than 6.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    if (y < 2000 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59)
        return false;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    std::tm check = t;
    ::timegm(&check);  // fills the week day, and moves a day that does not exist
    // timegm rolls an impossible day forward, so 2023-02-30 comes back as 2 March; the changed day
    // or month is how such a date is refused, and 29 February passes only in leap years.
    if (check.tm_mday != d || check.tm_mon != mo - 1)
        return false;
    // `out` gets the normalised copy, which carries the week day timegm computed.
    out = check;
    return true;
}

// A display format by its name ("Long Dec", "long-dec", "LongDec" alike) or its number.
// A display format's name as typed: lower case, without blanks and marks
// ("Long Dec(Swap)" is longdecswap).
std::string SqueezedName(std::u16string_view name)
{
    std::string s;
    for (char16_t c : name)
        if (c != u' ' && c != u'-' && c != u'_' && c != u'(' && c != u')' && c != u',')
            s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return s;
}

bool ParseFormat(const std::string& text, int& out)
{
    // Both sides are squeezed, so the first format whose squeezed name matches wins; only when no
    // name matches is the text tried as a number in 0..kDisplayFormatCount-1.
    const std::string wanted = SqueezedName(FromUtf8(text));
    for (int f = 0; f < kDisplayFormatCount; ++f)
        if (SqueezedName(DisplayFormatName(f)) == wanted)
            return out = f, true;
    return Number(text.c_str(), out, 0, kDisplayFormatCount - 1);
}

// Returns 0 when parsed, else 2 with the reason on stderr.
int Parse(int argc, char* argv[], Options& o)
{
    // argv[0] is the command name, and most branches below test it, so the same flag can be
    // unknown for one command and accepted for another.
    o.command = argv[0];
    bool optionsEnded = false;  // after "--" every argument is a file or a REF/VALUE
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // value() consumes the next argument, moving i past it, or gives null when the option is
        // last. bad() prints the rejected option or argument and yields the usage exit code 2.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        auto bad = [&](const char* what) {
            std::cerr << "korvex-cli: " << what << " " << a << std::endl;
            return 2;
        };
        int n = 0;
        // After "--", watch and write take every argument as REF or VALUE, and a file command
        // takes one nonempty FILE. A second file, or any argument for another command, is refused.
        if (optionsEnded) {
            if (o.command == "watch" || o.command == "write")
                o.positional.push_back(a);
            else if (TakesFile(o.command) && o.file.empty() && !a.empty())
                o.file = a;
            else
                return bad("unexpected argument");
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--device") {
            const char* v = value();
            if (!v)
                return bad("missing value for");
            o.device = v;
        } else if (a == "--station" || a == "--baud") {
            const char* v = value();
            // The station is limited to 0..255 and the baud rate to 0..4000000, and the result
            // goes into whichever optional the flag names.
            if (!v || !Number(v, n, 0, a == "--station" ? 255 : 4000000))
                return bad("bad value for");
            (a == "--station" ? o.station : o.baud) = n;
        } else if (a == "--parity") {
            const char* v = value();
            if (!v || !ParseParity(v, n))
                return bad("bad value for");
            o.parity = n;
        } else if (a == "--yes" || a == "--no") {
            o.answer = a == "--yes";
        } else if (a == "--password" || a == "--password-file" || a == "--password-stdin") {
            // --password-stdin takes no value and is stored as the file "-", so passwordFile
            // stands for both file forms. A second option of any of the three password kinds is
            // refused.
            const char* v = a == "--password-stdin" ? "-" : value();
            if (!v)
                return bad("missing value for");
            if (o.password || o.passwordFile)
                return bad("only one of --password, --password-file, --password-stdin:");
            (a == "--password" ? o.password : o.passwordFile) = v;
        } else if ((o.command == "read-config" || o.command == "compare") && a == "--show-password") {
            o.showPassword = true;
        } else if (a == "--lang") {
            const char* v = value();
            if (!v || (std::strcmp(v, "en") != 0 && std::strcmp(v, "zh") != 0))
                return bad("bad value for");
            // The language is set as soon as it is parsed and is not kept in Options.
            SetLanguage(std::strcmp(v, "zh") == 0 ? LanguageChinese : LanguageEnglish);
        } else if (o.command == "time" && (a == "--now" || a == "--get")) {
            o.time = a == "--now" ? Options::Time::Now : Options::Time::Get;
        } else if (o.command == "time" && a == "--set") {
            const char* v = value();
            // --set fills setTime and the mode. A later --now or --get overwrites the mode, so the
            // last of the three given counts.
            if (!v || !ParseTime(v, o.setTime))
                return bad("bad time (YYYY-MM-DD hh:mm:ss) for");
            o.time = Options::Time::Set;
        } else if ((o.command == "watch" || o.command == "write") && a == "--format") {
            const char* v = value();
            if (!v || !ParseFormat(v, o.format))
                return bad("unknown display format for");
        } else if (o.command == "watch" && a == "--count") {
            const char* v = value();
            if (!v || !Number(v, n, 1, 1000000))
                return bad("bad value for");
            o.count = n;
        } else if (o.command == "write" && (a == "--force" || a == "--release")) {
            // For write, --force and --release set the force mode. For upload and backup, --force
            // sets replace in a branch further down.
            o.force = a == "--force" ? 0 : 1;
        } else if ((o.command == "watch" || o.command == "write") && a == "--project") {
            const char* v = value();
            if (!v)
                return bad("missing value for");
            o.project = v;
        } else if (WalksLine(o.command) && a == "--stations") {
            const char* v = value();
            std::vector<uint8_t> stations;
            // A list whose first station is 0 is refused, matching the 1..255 range the message
            // gives.
            if (!v || !ParseStationList(v, stations) || stations.front() == 0)
                return bad("bad station list (like 1,2,5 or 1-3; stations 1..255) for");
            o.stations = stations;
        } else if (o.command == "backup" && a == "--compare") {
            o.compare = true;
        } else if (o.command == "scan" && a == "--wait") {
            const char* v = value();
            if (!v || !Number(v, o.scanWait, 1, 60000))
                return bad("bad value for");
        } else if ((o.command == "upload" || o.command == "backup") && a == "--force") {
            o.replace = true;
        } else if ((o.command == "watch" || o.command == "write") && a.rfind("--", 0) != 0) {
            o.positional.push_back(a);
        } else if (o.command == "download" && (a == "--flash" || a == "--no-flash")) {
            o.flash = a == "--flash";
        } else if (o.command == "download" && (a == "--run" || a == "--no-run")) {
            o.run = a == "--run";
        } else if (o.command == "download" && (a == "--write-map" || a == "--take-map")) {
            o.writeMap = a == "--write-map";
        } else if (TakesFile(o.command) && o.file.empty() && !a.empty() && a[0] != '-') {
            o.file = a;
        } else if (o.command == "password" &&
                   (a == "--old" || a == "--new" || a == "--old-file" || a == "--new-file")) {
            const char* v = value();
            if (!v)
                return bad("missing value for");
            // The first five characters tell old from new, and a length over five tells a file
            // option from a value: "--new-file" is new and a file. A second option for the same
            // password is refused.
            const bool old = a.compare(0, 5, "--old") == 0;
            if (old ? o.oldPassword || o.oldPasswordFile : o.newPassword || o.newPasswordFile)
                return bad(old ? "only one of --old, --old-file:" : "only one of --new, --new-file:");
            const bool file = a.size() > 5;
            (old ? (file ? o.oldPasswordFile : o.oldPassword) : (file ? o.newPasswordFile : o.newPassword)) = v;
        } else {
            return bad("unknown option");
        }
    }
    // These checks need every argument seen: time needs a mode, watch and write need references
    // and the right count, file commands need a FILE, and password needs a new one.
    if (o.command == "time" && o.time == Options::Time::None) {
        std::cerr << "korvex-cli: time needs --now, --set or --get" << std::endl;
        return 2;
    }
    if (o.command == "watch" || o.command == "write") {
        // Every watch argument must be a reference, but for write only the first, since the second
        // is the value. The ranges come from a freshly made configuration table, not from any
        // project.
        for (size_t i = 0; i < (o.command == "write" ? std::min<size_t>(1, o.positional.size()) : o.positional.size()); ++i)
            if (!ParseStatusReference(FromUtf8(o.positional[i]), ReferenceRanges::From(NewConfigTable()))) {
                std::cerr << "korvex-cli: not a reference (0xxxx, 1xxxx, 3xxxx, 4xxxx, Pn): " << o.positional[i]
                          << std::endl;
                return 2;
            }
        // write with --force or --release takes REF alone, otherwise REF VALUE. For example,
        // "write REF 5" has 2 positionals and passes, and "write REF --force" has 1 and also
        // passes.
        const size_t wanted = o.force ? 1 : 2;
        if (o.command == "watch" ? o.positional.empty() : o.positional.size() != wanted) {
            std::cerr << "korvex-cli: " << (o.command == "watch" ? "watch needs REF..." : "write needs REF VALUE, or REF --force | --release")
                      << std::endl;
            return 2;
        }
    }
    if (TakesFile(o.command) && o.file.empty()) {
        std::cerr << "korvex-cli: " << o.command << (o.command == "backup" ? " needs a folder DIR" : " needs a project FILE")
                  << std::endl;
        return 2;
    }
    if (o.command == "password" && !o.newPassword && !o.newPasswordFile) {
        std::cerr << "korvex-cli: password needs --new or --new-file" << std::endl;
        return 2;
    }
    return 0;
}

// Reads the passwords given as files (or standard input) into the options,
// before anything goes online. Every link command logs in: without a
// password given and without a terminal to ask on, the command is refused
// rather than trying the empty password unasked. Returns 0, or the exit code
// with the reason on stderr.
int ResolvePasswords(Options& o)
{
    // The file options and the values they fill are paired by index: passwordFile to password,
    // oldPasswordFile to oldPassword, newPasswordFile to newPassword.
    const std::optional<std::string>* files[] = {&o.passwordFile, &o.oldPasswordFile, &o.newPasswordFile};
    std::optional<std::string>* values[] = {&o.password, &o.oldPassword, &o.newPassword};
    int fromStandardInput = 0;
    // Counts the file options set to "-"; two or more are refused before any password is read.
    for (const auto* f : files)
        fromStandardInput += *f && **f == "-";
    if (fromStandardInput > 1) {
        std::cerr << "korvex-cli: only one password can be read from standard input" << std::endl;
        return 2;
    }
    for (size_t i = 0; i < std::size(files); ++i) {
        if (!*files[i])
            continue;
        std::string line, error;
        // A password file that cannot be read gives exit 1, not the usage code 2, with
        // ReadPasswordLine's message naming the file.
        if (!ReadPasswordLine(**files[i], line, error)) {
            std::cerr << error << std::endl;
            return 1;
        }
        *values[i] = line;
    }
    // A scan only reads what every station tells anyone.
    if (!o.password && !::isatty(STDIN_FILENO) && o.command != "scan") {
        // Only the log-in password is checked here; a value read from standard input counts,
        // because it was stored in `password` above.
        std::cerr << "korvex-cli: " << o.command
                  << " logs in to the PLC and needs a password: there is no terminal to ask on, so give "
                     "--password-file FILE, --password-stdin or --password X (--password '' for the empty one)"
                  << std::endl;
        return 2;
    }
    return 0;
}

void ApplyOverrides(const Options& o)
{
    // Only options given on the command line replace settings values. RunPlcCommand calls this
    // after InitialiseCore.
    LinkSettings& s = Settings();
    if (o.device)
        s.device = *o.device;
    // The cast cannot lose anything, because Parse limits --station to 0..255.
    if (o.station)
        s.station = static_cast<uint8_t>(*o.station);
    if (o.baud)
        s.baudRate = *o.baud;
    if (o.parity)
        s.parity = *o.parity;
}

}  // namespace

Answers AnswersOf(const Options& o)
{
    // The optional answers are passed through unchanged, so a question the options leave open
    // stays unset.
    Answers a;
    a.yes = o.answer;
    a.flash = o.flash;
    a.run = o.run;
    a.writeMap = o.writeMap;
    a.password = o.password;
    // Without a terminal the command was refused before going online.
    a.askPasswordOnTerminal = true;
    return a;
}

bool OpenCheckedProject(const Options& o)
{
    // Without --project there is nothing to check, which counts as success; a project that fails
    // to open is reported with its path.
    if (!o.project || OpenProject(FromUtf8(*o.project)))
        return true;
    ReportFilePath(*o.project);
    return false;
}

bool GoOnlineAndWait(CliServices& face, std::atomic<bool>& ended, bool checkProgram)
{
    // The thread sets `ended` and wakes the services when the connection finishes, whether or not
    // it logged in, so the wait below also returns after a failed connection. `face` and `ended`
    // are captured by reference, so the caller must keep them until the link threads are joined.
    StartLinkThread([&face, &ended, checkProgram] {
        RunOnlineConnection(true, {}, checkProgram);
        ended = true;
        face.Wake();
    });
    face.WaitForLogIn([&] { return ended.load(); });
    // A connection that logged in but has already ended also counts as a failure.
    return face.LoggedIn() && !ended;
}

int RunPlcCommand(int argc, char* argv[], int (*body)(const Options&, CliServices&))
{
    Options o;
    // Bad usage gives 2 and an unreadable password file gives 1; either way nothing has gone
    // online yet.
    if (int rc = Parse(argc, argv, o))
        return rc;
    if (int rc = ResolvePasswords(o))
        return rc;
    Answers answers = AnswersOf(o);
    std::shared_ptr<CliServices> face;
    // time --now and --set answer the core's clock question with a new block, while --get prints
    // the clock and returns no block.
    if (o.command == "time" && o.time != Options::Time::Get) {
        const std::tm chosen = o.setTime;
        const bool now = o.time == Options::Time::Now;
        answers.clock = [chosen, now](const ClockBlock& current) -> std::optional<ClockBlock> {
            std::tm t = chosen;
            // --now reads this computer's local time when the clock is asked for, not when the
            // options were parsed.
            if (now) {
                const std::time_t clock = std::time(nullptr);
                ::localtime_r(&clock, &t);
            }
            return ClockFromSelection(SelectionFromLocalTime(t), current[7]);
        };
    } else if (o.command == "time") {
        // --get: the PLC's clock on stdout, and nothing written.
        answers.clock = [&face](const ClockBlock& current) -> std::optional<ClockBlock> {
            const ClockSelection s = SelectionFromClock(current);
            char text[64];
            // The selection counts month and date from 0, so both get 1 added. The year's last two
            // digits follow a fixed "20", and the week day is printed counting from 1.
            std::snprintf(text, sizeof text, "20%02d-%02d-%02d %02d:%02d:%02d (", s.year % 100, s.month + 1,
                          s.date + 1, s.hour, s.minute, s.second);
            face->Print(TerminalText(Text(msg::CliPlcClock)) + text + TerminalText(Text(msg::CliWeekDay)) +
                        std::to_string(s.weekDay + 1) + ")");
            return std::nullopt;
        };
    }
    face = std::make_shared<CliServices>(std::move(answers));
    // The services and the notification sink are swapped in for this run, and afterwards the
    // previous ones are put back in reverse order.
    auto previousServices = SetServices(face);
    auto previousSink =
        SetUiNotifySink([face](NotifyCode code, const NotifyArg& arg) { face->OnNotify(code, arg); });
    InitialiseCore();
    // The command line's link values are set on top of whatever InitialiseCore leaves in the
    // settings.
    ApplyOverrides(o);
    face->StartCounting();
    // The body's result is the exit code; Finish runs after the body whatever the body returned.
    const int rc = body(o, *face);
    face->Finish();
    SetUiNotifySink(previousSink);
    SetServices(previousServices);
    return rc;
}

void LinkOptionsUsage(std::FILE* out)
{
    std::fputs("link options (after the command):\n"
               "  --device DEV   the link's device (default from Config.ini): a serial device\n"
               "                 path, or a serial device server as tcp://HOST:PORT (raw) or\n"
               "                 rfc2217://HOST:PORT (Telnet with serial port control)\n"
               "  --station N, --baud N, --parity none|odd|even|mark|space\n"
               "  --password-file FILE, --password-stdin\n"
               "                 the log-in password: the first line of FILE or of stdin\n"
               "  --password X   the same, but seen by every user through ps; without any of\n"
               "                 these it is asked on the terminal, and with no terminal the\n"
               "                 command fails\n"
               "  --             what follows is a FILE or REF/VALUE even when it starts with -\n"
               "  --yes, --no    the answer to questions\n"
               "  --lang en|zh   language of the messages\n",
               out);
    std::fprintf(out, "\ndisplay formats (--format NAME, or its number 0-%d):\n", kDisplayFormatCount - 1);
    size_t column = 0;
    for (int f = 0; f < kDisplayFormatCount; ++f) {
        const std::string name = SqueezedName(DisplayFormatName(f));
        // Rows of names stay within 78 characters: a row starts with 17 spaces, and each further
        // name needs one more space. At column 70 a 7-letter name reaches 78 and fits, while an
        // 8-letter one starts a new row.
        if (column > 0 && column + 1 + name.size() > 78) {
            std::fputs("\n", out);
            column = 0;
        }
        std::fprintf(out, column == 0 ? "                 %s" : " %s", name.c_str());
        column += (column == 0 ? 17 : 1) + name.size();
    }
    std::fputs("\n", out);
}

}  // namespace korvex::cli
