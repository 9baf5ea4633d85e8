// korvex-cli: the core without windows, for scripts and for checking files.
// Exit codes: 0 success, 1 failure (the failure text on stderr), 2 bad usage.

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/link_commands.h"
#include "core/common/language.h"
#include "core/project/startup.h"

namespace {

void Usage(std::FILE* out)
{
    std::fputs("usage: korvex-cli [--chinese] COMMAND [ARGS]\n"
               "\n"
               "commands:\n"
               "  version        print the program version\n",
               out);
    korvex::cli::LinkUsage(out);
}

}  // namespace

int main(int argc, char* argv[])
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "--chinese") == 0) {
            korvex::SetLanguage(korvex::LanguageChinese);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "korvex-cli: unknown option %s\n", argv[i]);
            Usage(stderr);
            return 2;
        }
    }
    if (i >= argc) {
        Usage(stderr);
        return 2;
    }
    const std::string command = argv[i];
    if (command == "version") {
        std::puts("korvex-cli 5.12.1");
        return 0;
    }
    if (korvex::cli::IsLinkCommand(command))
        return korvex::cli::RunLinkCommand(argc - i, argv + i);
    std::fprintf(stderr, "korvex-cli: unknown command %s\n", command.c_str());
    Usage(stderr);
    return 2;
}
