// korvex-cli: the core without windows, for scripts and for checking files.
// Exit codes: 0 success, 1 failure (the failure text on stderr), 2 bad usage.
// stdout carries only what a command produces (code words, configuration
// words, the ladder, keys and values), so it can be piped; everything the
// output pane would show and every message box goes to stderr, and every
// question takes its safe answer.

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_services.h"
#include "cli/plc_command.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/project/ui_notify.h"
#include "core/session/startup.h"

namespace {

using namespace korvex;

void Usage(std::FILE* out)
{
    std::fputs("usage: korvex-cli [--lang en|zh] COMMAND [ARGS]\n"
               "\n"
               "options:\n"
               "  --lang en|zh   language of messages and catalogues (default en)\n"
               "  --version      print the program version and exit\n"
               "  -h, --help     print this help and exit\n"
               "  --force        commands that write a file may replace an existing one\n"
               "  --             after the command: what follows is a FILE even when it starts with -\n"
               "\n"
               "stdout carries only a command's data; reports and failures go to stderr.\n"
               "\n"
               "commands:\n"
               "  version        print the program version\n",
               out);
    for (const auto& c : cli::Commands()) {
        if (c.runWithOptions)
            continue;
        std::string head = std::string(c.name) + " " + c.arguments;
        if (*c.flags)
            head += std::string(" [") + c.flags + "]";
        // A long head gets a line of its own, as the link commands' do.
        if (head.size() > 14)
            std::fprintf(out, "  %s\n  %-14s %s\n", head.c_str(), "", c.summary);
        else
            std::fprintf(out, "  %-14s %s\n", head.c_str(), c.summary);
    }
    std::fputs("\nPLC commands:\n", out);
    for (const auto& c : cli::Commands())
        if (c.runWithOptions)
            std::fputs(c.help, out);
    std::fputs("\n", out);
    cli::LinkOptionsUsage(out);
}

// "--lang en" or "--lang zh" at argv[i]; false for anything else.
bool TakeLanguage(int argc, char* argv[], int& i)
{
    if (std::strcmp(argv[i], "--lang") != 0 || i + 1 >= argc)
        return false;
    const char* v = argv[i + 1];
    if (std::strcmp(v, "en") != 0 && std::strcmp(v, "zh") != 0)
        return false;
    SetLanguage(std::strcmp(v, "zh") == 0 ? LanguageChinese : LanguageEnglish);
    ++i;
    return true;
}

// Whether `flag` is one of the command's own, blank-separated flags.
bool IsFlagOf(const cli::Command& c, const std::string& flag)
{
    const std::string flags = std::string(" ") + c.flags + " ";
    return flags.find(" " + flag + " ") != std::string::npos;
}

// The same for the options that take a value.
bool IsValueFlagOf(const cli::Command& c, const std::string& flag)
{
    const std::string flags = std::string(" ") + c.valueFlags + " ";
    return flags.find(" " + flag + " ") != std::string::npos;
}

int RunCommand(const cli::Command& c, int argc, char* argv[], int first)
{
    // The language may also follow the command, as with the link commands.
    // An argument that starts with - is an option, never a file (so that
    // "new --help" makes no project named --help); "-" alone is standard
    // input, and after "--" every argument is a file.
    std::vector<std::string> arguments;
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            arguments.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (TakeLanguage(argc, argv, i)) {
        } else if (a == "--force") {
            cli::ReplaceAllowed() = true;
        } else if (IsFlagOf(c, a)) {
            cli::GiveFlag(a);
        } else if (IsValueFlagOf(c, a)) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "korvex-cli: %s: %s needs a value\n", c.name, a.c_str());
                return cli::kExitUsage;
            }
            cli::GiveFlagValue(a, argv[++i]);
        } else {
            std::fprintf(stderr, "korvex-cli: %s: unknown option %s (a file whose name starts with - goes after --)\n",
                         c.name, a.c_str());
            return cli::kExitUsage;
        }
    }
    if (arguments.size() < c.argumentCount || arguments.size() > c.argumentCount + c.optionalCount) {
        std::fprintf(stderr, "korvex-cli: %s takes %s\n", c.name, c.arguments);
        return cli::kExitUsage;
    }
    auto services = std::make_shared<cli::CliServices>();
    SetServices(services);
    SetUiNotifySink([services](NotifyCode code, const NotifyArg& arg) { services->OnNotify(code, arg); });
    InitialiseCore();
    const int result = c.run(arguments);
    services->Finish();
    std::fflush(stdout);
    return result;
}

}  // namespace

int main(int argc, char* argv[])
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (TakeLanguage(argc, argv, i))
            continue;
        if (std::strcmp(argv[i], "--force") == 0) {
            cli::ReplaceAllowed() = true;
            continue;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("korvex-cli " KORVEX_VERSION);
            return cli::kExitOk;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage(stdout);
            return cli::kExitOk;
        }
        std::fprintf(stderr, "korvex-cli: bad option %s\n", argv[i]);
        Usage(stderr);
        return cli::kExitUsage;
    }
    if (i >= argc) {
        Usage(stderr);
        return cli::kExitUsage;
    }
    const std::string name = argv[i];
    if (name == "version") {
        std::puts("korvex-cli " KORVEX_VERSION);
        return cli::kExitOk;
    }
    if (const cli::Command* c = cli::FindCommand(name))
        return c->runWithOptions ? c->runWithOptions(argc - i, argv + i) : RunCommand(*c, argc, argv, i + 1);
    std::fprintf(stderr, "korvex-cli: unknown command %s\n", name.c_str());
    Usage(stderr);
    return cli::kExitUsage;
}
