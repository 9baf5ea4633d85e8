#pragma once
// Where the program's own files are: the folder of the executable and the
// per-language settings folder beside it.

#include <string>

namespace korvex {

// The folder that holds the running executable (from /proc/self/exe), no trailing slash.
std::string ExecutableDir();
// Tests and tools may point the program at another folder.
void SetExecutableDirOverride(const std::string& dir);

// ExecutableDir() + "/Config.Enu" or "/Config.Chs" by LanguageIndex.
std::string LanguageConfigDir();
// A file of the language folder, e.g. LanguageConfigFile("Config.ini").
std::string LanguageConfigFile(const std::string& name);

}  // namespace korvex
