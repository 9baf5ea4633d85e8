// Where the program's files are: beside the executable in a build folder,
// by the desktop's conventions when installed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/common/paths.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// Sets an environment variable for one scope, then puts the old value back.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

// A folder given by a test or tool holds data and settings together.
TEST(Paths, AnOverriddenFolderHoldsDataAndSettings)
{
    test::ScratchDir dir;
    SetExecutableDirOverride(dir.str());
    EXPECT_TRUE(RunsBesideItsData());
    EXPECT_EQ(DataDir(), dir.str());
    EXPECT_EQ(UserConfigDir(), dir.str());
    EXPECT_EQ(LanguageConfigFile("Function.ini"), dir.str() + "/Config.Enu/Function.ini");
    SetExecutableDirOverride("");
}

// The user's data folder follows XDG_DATA_HOME when it is absolute (a
// relative one is ignored, as the convention says), else ~/.local/share; it
// is made, private, with its parents.
TEST(Paths, UserDataFolderFollowsTheConvention)
{
    test::ScratchDir dir;
    const std::string home = dir.str() + "/home";
    EnvScope homeScope("HOME", home.c_str());
    struct Case {
        const char* xdg;
        std::string expected;
    } cases[] = {
        {nullptr, home + "/.local/share/korvex"},
        {"", home + "/.local/share/korvex"},
        {"relative/data", home + "/.local/share/korvex"},
        {nullptr, dir.str() + "/xdg/korvex"},
    };
    const std::string xdg = dir.str() + "/xdg";
    cases[3].xdg = xdg.c_str();
    for (const Case& c : cases) {
        EnvScope xdgScope("XDG_DATA_HOME", c.xdg);
        const std::string folder = UserDataDir();
        EXPECT_EQ(folder, c.expected) << (c.xdg ? c.xdg : "(unset)");
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}
