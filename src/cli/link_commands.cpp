/*
 * Runs the command-line link commands run, stop, flash, time, read-config, password, watch, write,
 * upload, download and compare. RunLinkCommand parses the arguments into Options and reads any
 * password files or stdin. It then installs a CliFace as both the UI services and the notify sink,
 * initialises the core, applies the link overrides, dispatches to one handler and finally restores
 * the previous services. CliFace turns the core's output lines, message boxes, questions and
 * progress into terminal output, answers questions from the options, and records whether the
 * log-in happened and whether a failure was shown. Maintain, Watch and Write start the online
 * connection on a link thread, wait on CliFace's condition variable for the log-in or for that
 * thread's end, run their work, go offline and join the link threads.
 */
#include "cli/link_commands.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cli/cli_command.h"
#include "cli/link_cli_messages.h"
#include "cli/password_input.h"
#include "cli/progress_bar.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/common/ui_notify.h"
#include "core/common/ui_services.h"
#include "core/common/project_data.h"
#include "core/compare/plc_compare.h"
#include "core/link/clock_block.h"
#include "core/link/display_format.h"
#include "core/link/live_value.h"
#include "core/link/monitor_cache.h"
#include "core/link/status_pages.h"
#include "core/link/write_reference.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/link_state.h"
#include "core/link/maintenance.h"
#include "core/link/online_connection.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/transfer.h"
#include "core/link/transfer_messages.h"
#include "core/plcconfig/config_table.h"
#include "core/project/link_settings.h"
#include "core/project/project_file.h"
#include "core/project/project_operations.h"
#include "core/project/startup.h"

namespace korvex::cli {
namespace {

// Filled only by Parse. An empty optional means the option was not given, so ApplyOverrides leaves
// that setting as it is and the question handlers fall back to their defaults.
struct Options {
    std::string command;
    std::optional<std::string> device;
    std::optional<int> station, baud, parity;
    std::optional<bool> answer;  // --yes / --no
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;  // --password-file FILE, or "-" for --password-stdin
    bool showPassword = false;                // read-config and compare: the password words as they are
    // Which clock action the time command takes; setTime is meaningful only for Set, and Parse
    // rejects a time command that leaves this at None.
    enum class Time { None, Now, Set, Get } time = Time::None;
    std::tm setTime{};
    std::optional<std::string> oldPassword, newPassword;
    std::optional<std::string> oldPasswordFile, newPasswordFile;
    // watch and write
    std::vector<std::string> positional;
    // Index of a display format as parsed by ParseFormat (0 when not given); Write also passes it
    // as the choice byte of a value write.
    int format = 0;
    std::optional<long> count;
    std::optional<uint8_t> force;  // write: 0 forces, 1 releases
    std::string file;                 // upload and download
    std::optional<std::string> project;  // watch and write: check the PLC's program against it
    bool replace = false;             // upload: --force replaces an existing file
    std::optional<bool> flash, run;   // download's questions
    std::optional<bool> writeMap;     // download: --write-map (true) / --take-map (false)
};

bool IsTransfer(const std::string& command) { return command == "upload" || command == "download"; }
// Commands that name one project FILE.
bool TakesFile(const std::string& command) { return IsTransfer(command) || command == "compare"; }

// Terminal text: UTF-8, line breaks as a terminal wants them.
std::string Terminal(std::u16string_view text) { return TerminalText(text); }

// What the command-line tool shows of a link operation. stdout carries only
// the command's data (configuration words, clock, watched values); output
// lines, questions with their answers and boxes go to stderr. A line that is
// then also shown in an OK box is written once; a box that is not one of the
// operations' success reports is a failure and marks the run as failed.
class CliFace : public UiServices {
public:
    // The progress bar is drawn only when stderr is a terminal. options_ is held by reference, so
    // the Options must outlive this face.
    explicit CliFace(const Options& o) : options_(o), bar_(::isatty(STDERR_FILENO) == 1) {}

    // Output lines are held rather than printed at once: the previous held line is flushed first,
    // and an OK box with the same text can then take the held line's place. Every notification
    // wakes WaitForLogIn, whose predicate checks loggedIn_ and the ended flag again.
    void OnNotify(int code, const NotifyArg& arg)
    {
        std::lock_guard lock(mutex_);
        // Declared after the lock, so its destructor redraws the bar before the mutex is released.
        const BarBack back(bar_);
        if (code == notify::OutputLine) {
            FlushHeld();
            held_ = std::u16string(arg.text);
            if (held_ == Text(msg::LogInPlcOk))
                loggedIn_ = true;
        }
        changed_.notify_all();
    }

    int MessageBox(std::u16string_view text, int style, std::u16string_view, bool) override
    {
        std::lock_guard lock(mutex_);
        // Only the button bits of the style decide how the box is handled: OK boxes are reports,
        // and every other box is a question.
        const int buttons = style & mb::ButtonMask;
        bar_.Erase();
        const BarBack back(bar_);
        // Only these four texts count as success. Any other OK box shown after StartCounting, such
        // as an error report, sets failed_, which makes most handlers exit 1.
        if (buttons == mb::Ok) {
            const bool success = text == Text(msg::FlashWriteOk) || text == Text(msg::TimeWriteOk) ||
                                 text == Text(msg::ConfigWriteOk) || text == Text(msg::PasswordWriteOk);
            // When the held output line has the same text as this box, the held line is dropped,
            // so the text appears once.
            if (held_ && *held_ == text)
                held_.reset();  // shown here instead
            else
                FlushHeld();
            std::cerr << Terminal(text) << std::endl;
            if (!success && counting_)
                failed_ = true;
            return mb::IdOk;
        }
        FlushHeld();
        if (text == Text(msg::DownAskMap))
            return AnswerMapQuestion(text);
        const bool yes = AnswerFor(text);
        std::cerr << Terminal(text) << Terminal(Text(yes ? msg::CliAnswerYes : msg::CliAnswerNo)) << std::endl;
        if (yes)
            return mb::IdYes;
        // A refusal to a Yes/No/Cancel question returns Cancel, not No. For example, a "no" to a
        // three-button question cancels the operation rather than choosing its No branch.
        return buttons == mb::YesNoCancel ? mb::IdCancel : mb::IdNo;
    }

    // The PLC's user map differs from the file's: --write-map (or --yes)
    // writes the file's, --take-map keeps the PLC's; without them nothing is
    // decided for the user and the download stops before writing anything.
    int AnswerMapQuestion(std::u16string_view text)
    {
        // --write-map or --take-map decides the answer. Failing that, --yes means write the file's
        // map, and --no or no answer leaves the choice open. Example: only --yes gives write=true,
        // so the shown answer is Yes and IdYes is returned.
        std::optional<bool> write = options_.writeMap;
        if (!write && options_.answer.value_or(false))
            write = true;
        const MessageText& shown = !write ? msg::CliAnswerCancel : *write ? msg::CliAnswerYes : msg::CliAnswerNo;
        std::cerr << Terminal(text) << Terminal(Text(shown)) << std::endl;
        if (!write) {
            std::cerr << Terminal(Text(msg::CliMapNotChosen)) << std::endl;
            return mb::IdCancel;
        }
        return *write ? mb::IdYes : mb::IdNo;
    }

    // A password given on the command line, or read from a file or stdin by ResolvePasswords, is
    // returned at once without taking the lock. Otherwise the prompt runs under the lock with the
    // bar erased, and a failed or cancelled prompt yields nullopt.
    std::optional<std::u16string> AskPassword() override
    {
        if (options_.password)
            return FromUtf8(*options_.password);
        // Without a terminal the command was refused before going online.
        std::lock_guard lock(mutex_);
        FlushHeld();
        bar_.Erase();
        const BarBack back(bar_);
        const auto typed = PromptPassword(Terminal(Text(msg::CliPasswordPrompt)));
        return typed ? std::optional(FromUtf8(*typed)) : std::nullopt;
    }

    // For --now and --set the wanted time is built from a local-time tm, and element 7 of the
    // PLC's current clock block is carried over unchanged. For --get (or no choice) the PLC clock
    // is printed and nothing is returned to set.
    std::optional<ClockBlock> AskClock(const ClockBlock& current) override
    {
        switch (options_.time) {
        case Options::Time::Now: {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            ::localtime_r(&now, &local);
            return ClockFromSelection(SelectionFromLocalTime(local), current[7]);
        }
        case Options::Time::Set: return ClockFromSelection(SelectionFromLocalTime(options_.setTime), current[7]);
        default: break;
        }
        const ClockSelection s = SelectionFromClock(current);
        char text[64];
        // Month and date are held zero-based, hence the +1, and only the last two year digits are
        // kept behind a fixed "20". For example, year 24, month 0 and date 4 print as 2024-01-05.
        std::snprintf(text, sizeof text, "20%02d-%02d-%02d %02d:%02d:%02d (", s.year % 100, s.month + 1, s.date + 1,
                      s.hour, s.minute, s.second);
        std::lock_guard lock(mutex_);
        const BarBack back(bar_);
        FlushHeld();
        bar_.Erase();
        // The clock goes to stdout because it is the command's data, while questions and reports
        // go to stderr.
        std::cout << Terminal(Text(msg::CliPlcClock)) << text << Terminal(Text(msg::CliWeekDay)) << s.weekDay + 1
                  << ")" << std::endl;
        return std::nullopt;
    }

    void Progress(std::u16string_view text, int overall, int step) override
    {
        std::lock_guard lock(mutex_);
        bar_.Update(text, overall, step);
    }

    // From here on, failures count against the exit code.
    void StartCounting()
    {
        std::lock_guard lock(mutex_);
        counting_ = true;
    }
    // Writes out a held output line that no later line or box flushed, so the last line of a run
    // is not lost.
    void Finish()
    {
        std::lock_guard lock(mutex_);
        FlushHeld();
    }
    bool Failed()
    {
        std::lock_guard lock(mutex_);
        return failed_;
    }
    void Fail(const std::u16string& text)
    {
        std::lock_guard lock(mutex_);
        FlushHeld();
        bar_.Erase();
        const BarBack back(bar_);
        std::cerr << Terminal(text) << std::endl;
        failed_ = true;
    }
    // A line of the command's data, on stdout.
    void Print(const std::string& line)
    {
        std::lock_guard lock(mutex_);
        const BarBack back(bar_);
        FlushHeld();
        bar_.Erase();
        std::cout << line << std::endl;
    }
    // A report of the command's own, on stderr.
    void Report(const std::u16string& text)
    {
        std::lock_guard lock(mutex_);
        const BarBack back(bar_);
        FlushHeld();
        bar_.Erase();
        std::cerr << Terminal(text) << std::endl;
    }
    // Waits until the log in is done or `ended` holds.
    template <class F>
    void WaitForLogIn(F ended)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return loggedIn_ || ended(); });
    }
    bool LoggedIn()
    {
        std::lock_guard lock(mutex_);
        return loggedIn_;
    }
    void Wake() { changed_.notify_all(); }

private:
    // Draws the progress bar again once a line has been printed.
    struct BarBack {
        ProgressBar& bar;
        explicit BarBack(ProgressBar& b) : bar(b) {}
        ~BarBack() { bar.Redraw(); }
    };

    // Erases the bar before printing so the held line does not mix with the bar's text; held_ is
    // empty afterwards in every case.
    void FlushHeld()
    {
        if (held_) {
            bar_.Erase();
            std::cerr << Terminal(*held_) << std::endl;
        }
        held_.reset();
    }

    // Transfers ask their own questions: flash and run follow their options,
    // staying online makes no sense for a command that ends; everything else
    // takes --yes / --no.
    bool AnswerFor(std::u16string_view question) const
    {
        if (question == Text(msg::DownAskFlash))
            return options_.flash.value_or(false);
        if (question == Text(msg::DownAskRun))
            return options_.run.value_or(false);
        if (question == Text(msg::UpKeepOnline) || question == Text(msg::DownKeepOnline) ||
            question == Text(msg::UpAddNetwork))
            return false;
        return options_.answer.value_or(false);
    }

    const Options& options_;
    ProgressBar bar_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // The most recent output line, not yet written, kept so that an identical OK box can replace
    // it.
    std::optional<std::u16string> held_;
    bool loggedIn_ = false;
    bool counting_ = false;
    bool failed_ = false;
};

// Base-10 strtol that rejects an empty text, any trailing characters and values outside [low,
// high]. For example, "12x" stops at 'x' and fails, while "300" with the range 0..255 fails the
// range check.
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
    // Parity is accepted as a name, whose index gives the value (for example "even" gives 2), or
    // as a number 0..4.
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
    // The trailing %c makes any text after the seconds produce 7 conversions, so the input is
    // rejected; fewer than 6 conversions are rejected too.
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
    // The check works on a copy: timegm normalises it and fills the week day, so a day past the
    // month's end, such as day 31 of a 30-day month, rolls into the next month and fails the
    // comparison below.
    std::tm check = t;
    ::timegm(&check);  // fills the week day, and moves a day that does not exist
    if (check.tm_mday != d || check.tm_mon != mo - 1)
        return false;
    out = check;
    return true;
}

// A display format by its name ("Long Dec", "long-dec", "LongDec" alike) or its number.
bool ParseFormat(const std::string& text, int& out)
{
    // Lower-cases the name and drops spaces, hyphens, underscores, parentheses and commas, so
    // "Long Dec", "long-dec" and "LongDec" all become "longdec" before names are compared.
    auto squeeze = [](std::u16string_view name) {
        std::string s;
        for (char16_t c : name)
            if (c != u' ' && c != u'-' && c != u'_' && c != u'(' && c != u')' && c != u',')
                s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return s;
    };
    const std::string wanted = squeeze(FromUtf8(text));
    for (int f = 0; f < kDisplayFormatCount; ++f)
        if (squeeze(DisplayFormatName(f)) == wanted)
            return out = f, true;
    // When no name matches, a format number from 0 to kDisplayFormatCount - 1 is accepted.
    return Number(text.c_str(), out, 0, kDisplayFormatCount - 1);
}

// Returns 0 when parsed, else 2 with the reason on stderr.
int Parse(int argc, char* argv[], Options& o)
{
    // argv[0] is the command name, and options follow it. The order of the branches below matters
    // because one option can mean different things per command; for example --force is a force for
    // write, a replace for upload, and unknown elsewhere.
    o.command = argv[0];
    bool optionsEnded = false;  // after "--" every argument is a file or a REF/VALUE
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and advances i past it, or returns null
        // when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        auto bad = [&](const char* what) {
            std::cerr << "korvex-cli: " << what << " " << a << std::endl;
            return 2;
        };
        int n = 0;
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
            // A station may be 0..255 and a baud rate 0..4000000; either one outside its range, or
            // a missing value, is rejected.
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
            const char* v = a == "--password-stdin" ? "-" : value();
            if (!v)
                return bad("missing value for");
            // The three password sources exclude each other; --password-stdin stores "-" as its
            // file, which ResolvePasswords reads from standard input.
            if (o.password || o.passwordFile)
                return bad("only one of --password, --password-file, --password-stdin:");
            (a == "--password" ? o.password : o.passwordFile) = v;
        } else if ((o.command == "read-config" || o.command == "compare") && a == "--show-password") {
            o.showPassword = true;
        } else if (a == "--lang") {
            const char* v = value();
            if (!v || (std::strcmp(v, "en") != 0 && std::strcmp(v, "zh") != 0))
                return bad("bad value for");
            SetLanguage(std::strcmp(v, "zh") == 0 ? LanguageChinese : LanguageEnglish);
        } else if (o.command == "time" && (a == "--now" || a == "--get")) {
            o.time = a == "--now" ? Options::Time::Now : Options::Time::Get;
        } else if (o.command == "time" && a == "--set") {
            const char* v = value();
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
            o.force = a == "--force" ? 0 : 1;
        } else if ((o.command == "watch" || o.command == "write") && a == "--project") {
            const char* v = value();
            if (!v)
                return bad("missing value for");
            o.project = v;
        } else if (o.command == "upload" && a == "--force") {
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
            // "--old" and "--new" are 5 characters long and their -file forms are longer, so the
            // prefix decides old or new and the length decides value or file.
            const bool old = a.compare(0, 5, "--old") == 0;
            if (old ? o.oldPassword || o.oldPasswordFile : o.newPassword || o.newPasswordFile)
                return bad(old ? "only one of --old, --old-file:" : "only one of --new, --new-file:");
            const bool file = a.size() > 5;
            (old ? (file ? o.oldPasswordFile : o.oldPassword) : (file ? o.newPasswordFile : o.newPassword)) = v;
        } else {
            return bad("unknown option");
        }
    }
    if (o.command == "time" && o.time == Options::Time::None) {
        std::cerr << "korvex-cli: time needs --now, --set or --get" << std::endl;
        return 2;
    }
    if (o.command == "watch" || o.command == "write") {
        // For write only the first positional, the REF, is checked here; the VALUE is not a
        // reference. The check uses the ranges of a fresh configuration table, and Watch and Write
        // parse again later with the project's own table.
        for (size_t i = 0; i < (o.command == "write" ? std::min<size_t>(1, o.positional.size()) : o.positional.size()); ++i)
            if (!ParseStatusReference(FromUtf8(o.positional[i]), ReferenceRanges::From(NewConfigTable()))) {
                std::cerr << "korvex-cli: not a reference (0xxxx, 1xxxx, 3xxxx, 4xxxx, Pn): " << o.positional[i]
                          << std::endl;
                return 2;
            }
        // write REF --force or --release takes exactly 1 positional, and write REF VALUE takes 2;
        // watch needs at least one REF.
        const size_t wanted = o.force ? 1 : 2;
        if (o.command == "watch" ? o.positional.empty() : o.positional.size() != wanted) {
            std::cerr << "korvex-cli: " << (o.command == "watch" ? "watch needs REF..." : "write needs REF VALUE, or REF --force | --release")
                      << std::endl;
            return 2;
        }
    }
    if (TakesFile(o.command) && o.file.empty()) {
        std::cerr << "korvex-cli: " << o.command << " needs a project FILE" << std::endl;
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
    // The two arrays run in parallel: files[i] is read into values[i]. At most one of them may
    // name "-" because stdin can be read only once. Read errors exit with 1, and usage errors exit
    // with 2.
    const std::optional<std::string>* files[] = {&o.passwordFile, &o.oldPasswordFile, &o.newPasswordFile};
    std::optional<std::string>* values[] = {&o.password, &o.oldPassword, &o.newPassword};
    int fromStandardInput = 0;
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
        if (!ReadPasswordLine(**files[i], line, error)) {
            std::cerr << error << std::endl;
            return 1;
        }
        *values[i] = line;
    }
    // The check comes after the files are read, so --password-file and --password-stdin satisfy
    // it. Only the log-in password is required here; --old and --new are not checked.
    if (!o.password && !::isatty(STDIN_FILENO)) {
        std::cerr << "korvex-cli: " << o.command
                  << " logs in to the PLC and needs a password: there is no terminal to ask on, so give "
                     "--password-file FILE, --password-stdin or --password X (--password '' for the empty one)"
                  << std::endl;
        return 2;
    }
    return 0;
}

// Only options that were given change the link settings. RunLinkCommand calls this after
// InitialiseCore, so these are the values in effect for the command.
void ApplyOverrides(const Options& o)
{
    LinkSettings& s = Settings();
    if (o.device)
        s.device = *o.device;
    if (o.station)
        s.station = static_cast<uint8_t>(*o.station);
    if (o.baud)
        s.baudRate = *o.baud;
    if (o.parity)
        s.parity = *o.parity;
}

// When EnterCommand fails the command stops without calling ExitCommand. Once it has succeeded,
// ExitCommand always runs, even after a log-in failure. A failed log-in clears the table so that
// the empty check below returns 1.
int ReadConfig(CliFace& face, bool showPassword)
{
    std::vector<uint8_t> table;
    try {
        EnterCommand();
    } catch (const ErrorText& e) {
        face.Fail(e.text());
        return 1;
    }
    try {
        table = LogIn();
        pkg::LeavePlc(0);
    } catch (const ErrorText& e) {
        face.Fail(e.text());
        table.clear();
    }
    try {
        ExitCommand();
    } catch (const ErrorText& e) {
        face.Fail(e.text());
    }
    if (table.empty())
        return 1;
    for (int i = 0; i < kConfigTableWords; ++i) {
        char line[48];
        const unsigned w = WordAt(table, static_cast<size_t>(i));
        // Each word prints as "index: value (0xHEX)", for example word 5 holding 300 prints as "5:
        // 300 (0x012C)". Password words show the mask unless --show-password was given.
        if (IsPasswordWord(static_cast<size_t>(i)) && !showPassword)
            std::snprintf(line, sizeof line, "%d: %s", i, kMaskedPassword.data());
        else
            std::snprintf(line, sizeof line, "%d: %u (0x%04X)", i, w, w);
        face.Print(line);
    }
    return face.Failed() ? 1 : 0;
}

// Goes online, runs the command's worker in the connection's yields, goes offline.
int Maintain(const Options& o, CliFace& face)
{
    std::atomic<bool> ended{false};
    // These commands have no project: there is no program to check against.
    StartLinkThread([&] {
        RunOnlineConnection(true, {}, false);
        ended = true;
        face.Wake();
    });
    face.WaitForLogIn([&] { return ended.load(); });
    // Work is done only after a log-in while the connection is still up; if the link thread ended
    // first, only the join below runs.
    if (face.LoggedIn() && !ended) {
        const bool running = Link().plcRunning;
        // stop requires a running PLC, and run, flash, time and password require a stopped one.
        // Otherwise CliPlcStopped or CliPlcRunning is reported and no worker runs.
        if (o.command == "stop" ? !running : running) {
            face.Fail(Text(running ? msg::CliPlcRunning : msg::CliPlcStopped));
        } else if (o.command == "run") {
            RunPlcWorker();
        } else if (o.command == "stop") {
            StopPlcWorker();
        } else if (o.command == "flash") {
            WriteFlashWorker();
        } else if (o.command == "time") {
            SetPlcTimeWorker();
        } else if (o.command == "password") {
            // Parse requires --new or --new-file, and ResolvePasswords reads a new-file into
            // newPassword, so it holds a value here. A missing old password is passed as an empty
            // word list.
            WritePasswordWorker(o.oldPassword ? PasswordWords(*o.oldPassword) : std::vector<uint16_t>{},
                                PasswordWords(*o.newPassword));
        }
        GoOffline();
    }
    JoinLinkThreads();
    // Exits 1 when any failure was shown or the log-in never happened, for example when the port
    // could not be opened.
    return face.Failed() || !face.LoggedIn() ? 1 : 0;
}

// Set only by the signal handler; a sig_atomic_t written from a handler is what the Watch loop
// polls.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// Opens --project FILE when given; false (reported, naming the file) when it cannot.
bool OpenCheckedProject(const Options& o)
{
    if (!o.project || OpenProject(FromUtf8(*o.project)))
        return true;
    ReportFilePath(*o.project);
    return false;
}

// Starts the online connection on a link thread and waits for its log in.
// Returns false when it ended before logging in. The PLC's program is
// checked only against a project given with --project.
bool GoOnlineAndWait(const Options& o, CliFace& face, std::atomic<bool>& ended)
{
    // `check` is captured by value, while face and ended are captured by reference. Watch and
    // Write both call JoinLinkThreads before those go out of scope.
    const bool check = o.project.has_value();
    StartLinkThread([&, check] {
        RunOnlineConnection(true, {}, check);
        ended = true;
        face.Wake();
    });
    face.WaitForLogIn([&] { return ended.load(); });
    return face.LoggedIn() && !ended;
}

// Prints the watched values once per update of the monitoring loop: a line
// whenever every reference has been read again since the last line.
int Watch(const Options& o, CliFace& face)
{
    if (!OpenCheckedProject(o))
        return 1;
    std::vector<Parameter> refs;
    std::vector<std::u16string> names;
    ReferenceRanges ranges;
    {
        // The ranges come from the project's configuration table under the data lock, after any
        // --project file was opened, so the references are read with that project's ranges.
        std::lock_guard lock(DataLock());
        ranges = ReferenceRanges::From(Project().configTable);
    }
    for (const auto& text : o.positional) {
        auto p = ParseStatusReference(FromUtf8(text), ranges);
        if (!p) {
            face.Fail(u"korvex-cli: " + FromUtf8(text));
            return 2;
        }
        refs.push_back(*p);
        names.push_back(ParameterText(p->kind, p->value, ranges));
    }
    const int format = o.format;
    // The stand-in view: it marks what it shows on every online refresh.
    SetOnlineRefreshSink([refs, format, ranges] {
        CollectingRequests() = true;
        for (const auto& r : refs)
            LiveValueText(r, format, true, TickCount(), ranges);
        CollectingRequests() = false;
    });
    // Ctrl-C or SIGTERM only sets a flag, so the loop ends normally and the code still goes
    // offline and joins the link thread.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    std::atomic<bool> ended{false};
    long printed = 0;
    if (GoOnlineAndWait(o, face, ended)) {
        std::vector<uint32_t> last(refs.size(), 0);
        while (!ended && !g_interrupted && (!o.count || printed < *o.count)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            bool all = true;
            std::vector<uint32_t> now(refs.size());
            for (size_t i = 0; i < refs.size(); ++i) {
                // A line is printed only when every reference's stamp has changed since the last
                // line and is still fresh. For example, with two references, if A was read again
                // but B was not, the loop waits; once both are new, the line is printed and their
                // stamps are remembered.
                now[i] = MonitorRecord(*MonitorIndex(refs[i].kind, refs[i].value)).stamp;
                all = all && now[i] != last[i] && IsFresh(now[i], TickCount());
            }
            if (!all)
                continue;
            last = now;
            std::u16string line;
            for (size_t i = 0; i < refs.size(); ++i) {
                if (i)
                    line += u' ';
                // Values are printed as name=value pairs separated by single spaces, with names
                // taken from ParameterText in the order given.
                line += names[i] + u'=' + LiveValueText(refs[i], format, true, TickCount(), ranges);
            }
            face.Print(Terminal(line));
            ++printed;
        }
        GoOffline();
    }
    JoinLinkThreads();
    SetOnlineRefreshSink({});
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // Exits 1 when the log-in failed, or when --count N was given and fewer than N lines were
    // printed without an interrupt (the connection ended early). An interrupted run exits 0 unless
    // a failure was shown.
    if (!face.LoggedIn() || (o.count && printed < *o.count && !g_interrupted))
        return 1;
    return face.Failed() ? 1 : 0;
}

// Writes one value or force through the write-reference worker while online.
int Write(const Options& o, CliFace& face)
{
    if (!OpenCheckedProject(o))
        return 1;
    // Parse guarantees exactly one positional with a force and two without, so these indexes are
    // in range.
    const std::u16string ref = FromUtf8(o.positional[0]);
    const std::u16string text = o.force ? std::u16string() : FromUtf8(o.positional[1]);
    // For a force the choice is 0 (force) or 1 (release); for a value write it is the display
    // format index, which says how VALUE is read.
    const uint8_t choice = o.force ? *o.force : static_cast<uint8_t>(o.format);
    // An empty value (a script's unset variable) is a mistake, never a force.
    if (!o.force && text.empty()) {
        face.Fail(Text(msg::CliEmptyValue));
        return 1;
    }
    {
        std::lock_guard lock(DataLock());
        const ReferenceRanges ranges = ReferenceRanges::From(Project().configTable);
        // The write is checked offline, with the project's ranges, before any connection is made.
        // For example, a value that does not fit the reference's format yields no items and ends
        // with CliNothingToWrite.
        if ((o.force ? ReferenceForceItems(ref, choice, ranges) : ReferenceWriteItems(ref, text, choice, ranges))
                .empty()) {
            face.Fail(Text(msg::CliNothingToWrite));
            return 1;
        }
    }
    std::atomic<bool> ended{false};
    bool ok = false;
    if (GoOnlineAndWait(o, face, ended)) {
        ok = o.force ? ForceReferenceWorker(ref, choice) : WriteReferenceWorker(ref, text, choice);
        if (ok)
            face.Report(Text(msg::CliWritten));
        GoOffline();
    }
    JoinLinkThreads();
    return ok && !face.Failed() ? 0 : 1;
}

// Upload: the PLC's program into a new project, saved as FILE. Download:
// FILE's project into the PLC; the file itself is not changed.
int Transfer(const Options& o, CliFace& face)
{
    const std::u16string path = FromUtf8(o.file);
    bool ok;
    if (o.command == "upload") {
        // Refused before the PLC is asked anything.
        ReplaceAllowed() = o.replace;
        if (RefuseToReplace(o.file))
            return 1;
        ok = UploadWorker();
        // Decided again when the file is written: a file that appeared
        // during the transfer is not replaced without --force.
        if (ok && !SaveProject(path, o.replace)) {
            ReportFilePath(o.file);
            ok = false;
        }
    } else {
        ok = OpenProject(path);
        if (!ok)
            ReportFilePath(o.file);
        // The short-circuit means DownloadWorker runs only when the file was opened.
        ok = ok && DownloadWorker();
    }
    return ok && !face.Failed() ? 0 : 1;
}

// Reads the PLC's program and tables and prints how they differ from FILE
// as stored; the file is only read. As diff(1): 0 equal, 1 different, 2 trouble.
int Compare(const Options& o, CliFace& face)
{
    ProjectTables tables;
    // The tables are reset to a new state and the status pages cleared before the read, the same
    // steps the backup comparison uses.
    SetNewState(tables, false);
    tables.statusPages.clear();
    try {
        ReadProjectPath(o.file, tables);
    } catch (const ErrorText& e) {
        face.Fail(e.text());
        ReportFilePath(o.file);
        return 2;
    }
    const auto difference = CompareWithPlcWorker(tables);
    if (!difference || face.Failed())
        return 2;
    // The differences go to stdout as the command's data; password words are shown only with
    // --show-password.
    for (const std::string& line : DiffReport(*difference, o.showPassword))
        face.Print(line);
    return difference->Empty() ? 0 : 1;
}

}  // namespace

bool IsLinkCommand(const std::string& c)
{
    // upload, download and compare are included through TakesFile.
    return c == "run" || c == "stop" || c == "flash" || c == "time" || c == "read-config" || c == "password" ||
           c == "watch" || c == "write" || TakesFile(c);
}

void LinkUsage(std::FILE* out)
{
    std::fputs("  run            start the PLC\n"
               "  stop           stop the PLC\n"
               "  flash          write the PLC's program memory to its flash\n"
               "  time --now | --set \"YYYY-MM-DD hh:mm:ss\" | --get\n"
               "                 set the PLC clock from this computer or a given time, or print it\n"
               "  read-config [--show-password]\n"
               "                 print the PLC's configuration words (the password words as ****\n"
               "                 unless --show-password)\n"
               "  password [--old X | --old-file FILE] --new Y | --new-file FILE\n"
               "                 change the PLC password (a FILE's first line; - reads stdin)\n"
               "  watch REF... [--format NAME] [--count N] [--project FILE]\n"
               "                 print live values once per update (N lines, else until interrupted)\n"
               "  write REF VALUE [--format NAME] | write REF --force | --release   [--project FILE]\n"
               "                 write one value, or force or release a bit\n"
               "                 (--project: also check that the PLC runs FILE's program)\n"
               "  upload FILE [--force]\n"
               "                 read the PLC's program, maps and tables into a new project FILE\n"
               "                 (an existing FILE is replaced only with --force)\n"
               "  download FILE [--flash|--no-flash] [--run|--no-run] [--write-map|--take-map]\n"
               "                 write FILE's project into the PLC, then write it to flash and\n"
               "                 run the PLC when asked to (default: neither); --yes stops a\n"
               "                 running PLC first, else the download is cancelled. When the\n"
               "                 PLC's user I/O map differs from FILE's (and Config.ini does not\n"
               "                 download the map): --write-map (or --yes) writes FILE's map,\n"
               "                 --take-map keeps the PLC's; without either the download stops\n"
               "  compare FILE [--show-password]\n"
               "                 read the PLC's program, maps, latch coils and configuration and\n"
               "                 print how they differ from FILE's (exit 0 equal, 1 differ, 2 trouble)\n"
               "\n"
               "link options (after the command):\n"
               "  --device PATH  serial device (default from Config.ini)\n"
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
}

int RunLinkCommand(int argc, char* argv[])
{
    Options o;
    // Parse and ResolvePasswords return their exit codes before anything in the core is set up or
    // any service is replaced.
    if (int rc = Parse(argc, argv, o))
        return rc;
    if (int rc = ResolvePasswords(o))
        return rc;
    auto face = std::make_shared<CliFace>(o);
    auto previousServices = SetServices(face);
    // The sink lambda holds its own shared pointer to the face, so the face stays alive for as
    // long as that sink is installed.
    auto previousSink = SetUiNotifySink([face](int code, const NotifyArg& arg) { face->OnNotify(code, arg); });
    InitialiseCore();
    ApplyOverrides(o);
    face->StartCounting();
    int rc = 0;
    if (o.command == "read-config")
        rc = ReadConfig(*face, o.showPassword);
    else if (o.command == "watch")
        rc = Watch(o, *face);
    else if (o.command == "write")
        rc = Write(o, *face);
    else if (IsTransfer(o.command))
        rc = Transfer(o, *face);
    else if (o.command == "compare")
        rc = Compare(o, *face);
    else
        rc = Maintain(o, *face);
    // A held output line is flushed before the previous notify sink and services are put back, in
    // the reverse order of installation.
    face->Finish();
    SetUiNotifySink(previousSink);
    SetServices(previousServices);
    return rc;
}

}  // namespace korvex::cli
