#include "core/common/paths.h"

#include <mutex>
#include <unistd.h>
#include <vector>

#include "core/common/language.h"

namespace korvex {
namespace {
std::mutex g_mutex;
std::string g_override;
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

std::string LanguageConfigDir()
{
    return ExecutableDir() + (LanguageIndex() == LanguageChinese ? "/Config.Chs" : "/Config.Enu");
}

std::string LanguageConfigFile(const std::string& name) { return LanguageConfigDir() + "/" + name; }

}  // namespace korvex
