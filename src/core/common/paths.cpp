#include "core/common/paths.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/common/language.h"

namespace korvex {
namespace {
std::mutex g_mutex;
std::string g_override;

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The base folder of an XDG variable: its value when absolute (the
// convention says a relative one is to be ignored), else ~/ + `fallback`.
std::string XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] == '/' ? home : "/tmp") + "/" + fallback;
}
}  // namespace

std::string ExecutableDir()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty())
            return g_override;
    }
    // Grow the buffer until the whole name fits.
    std::vector<char> buffer(512);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return ".";
        if (static_cast<size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(n));
            size_t slash = path.rfind('/');
            return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

void SetExecutableDirOverride(const std::string& dir)
{
    std::lock_guard lock(g_mutex);
    g_override = dir;
}

bool RunsBesideItsData()
{
    {
        // A folder given by a test or tool is the program's whole world.
        std::lock_guard lock(g_mutex);
        if (!g_override.empty())
            return true;
    }
    return IsFolder(ExecutableDir() + "/Config.Enu");
}

std::string DataDir()
{
    const std::string exe = ExecutableDir();
    if (RunsBesideItsData())
        return exe;
    const size_t slash = exe.rfind('/');
    const std::string shared = (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/share/korvex";
    // Neither: the folder beside the executable, so that what is missing is
    // named where a build folder would have it.
    return IsFolder(shared) ? shared : exe;
}

std::string UserConfigDir()
{
    if (RunsBesideItsData())
        return ExecutableDir();
    return XdgFolder("XDG_CONFIG_HOME", ".config") + "/korvex";
}

std::string UserDataDir()
{
    const std::string folder = XdgFolder("XDG_DATA_HOME", ".local/share") + "/korvex";
    MakeFolders(folder);
    return folder;
}

bool MakeFolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at)
        if (at == folder.size() || folder[at] == '/')
            ::mkdir(folder.substr(0, at).c_str(), 0700);
    return IsFolder(folder);
}

std::string LanguageConfigDir()
{
    return DataDir() + (LanguageIndex() == LanguageChinese ? "/Config.Chs" : "/Config.Enu");
}

std::string LanguageConfigFile(const std::string& name) { return LanguageConfigDir() + "/" + name; }

bool PathExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace korvex
