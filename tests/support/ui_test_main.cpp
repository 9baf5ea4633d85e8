/*
 * Runs one window test chosen by name. Each test file's static initializer adds its main function
 * to a name-keyed registry before main runs. main looks up argv[1], stores the name for
 * SelfArguments, and calls that function with argv[1] removed.
 */
#include "support/ui_test_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace uitest {
namespace {

// Filled while the test files' statics are made, before main runs.
std::map<std::string, TestMain>& Registry()
{
    // A function-local static exists before its first use, whatever order the test files' statics
    // are built in.
    static std::map<std::string, TestMain> tests;
    return tests;
}

// Empty until main chooses a test, and after that it points at the registry's key, which lives as
// long as the program.
const char* g_current = "";

int Usage(const char* program, const char* problem)
{
    std::fprintf(stderr, "%s: %s\nusage: %s TEST [QTest options]\ntests:", program, problem, program);
    // The map lists the names in sorted order.
    for (const auto& [name, main] : Registry())
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

bool RegisterTest(const char* name, TestMain main)
{
    if (!Registry().emplace(name, main).second) {
        std::fprintf(stderr, "window test %s is registered twice\n", name);
        std::abort();
    }
    return true;
}

QStringList SelfArguments(const QStringList& more)
{
    // With the test's name first, these arguments start another process that runs the same test.
    return QStringList{QString::fromLatin1(g_current)} + more;
}

}  // namespace uitest

int main(int argc, char* argv[])
{
    const char* program = argc > 0 ? argv[0] : "korvex_ui_tests";
    if (argc < 2)
        return uitest::Usage(program, "no test named");
    const auto found = uitest::Registry().find(argv[1]);
    if (found == uitest::Registry().end())
        return uitest::Usage(program, (std::string("no test ") + argv[1]).c_str());
    uitest::g_current = found->first.c_str();
    // The test sees the program and its own options, as if it were the program.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    int count = argc - 1;
    return found->second(count, args.data());
}
