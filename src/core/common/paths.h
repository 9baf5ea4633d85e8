#pragma once
// Where the program's own files are.
//
// Run from a build folder, everything sits beside the executable as it
// always has: the language folders (Config.Enu, Config.Chs) with their
// catalogues and the settings file. Installed, the read-only data is under
// <prefix>/share/korvex, and what a user changes is kept in that user's
// folders by the desktop's conventions: settings under $XDG_CONFIG_HOME/korvex
// (~/.config/korvex), recovery copies and the simulated PLC's flash under
// $XDG_DATA_HOME/korvex (~/.local/share/korvex). An installed program never
// writes under its prefix.

#include <string>

namespace korvex {

// The folder that holds the running executable (from /proc/self/exe), no trailing slash.
std::string ExecutableDir();
// Tests and tools may point the program at another folder, which then holds
// its data and settings as a build folder does.
void SetExecutableDirOverride(const std::string& dir);

// True when the language folders sit beside the executable (a build folder,
// or a copy unpacked in one folder) or the folder is overridden: settings
// are then kept there too.
bool RunsBesideItsData();

// The read-only data: ExecutableDir() when RunsBesideItsData(), else
// <prefix>/share/korvex for an executable in <prefix>/bin.
std::string DataDir();
// The folder of the user's settings file: DataDir() beside the data, else
// $XDG_CONFIG_HOME/korvex. Not made here.
std::string UserConfigDir();
// $XDG_DATA_HOME/korvex (recovery copies, the simulated PLC's flash), made
// with its missing parents (0700) on every call.
std::string UserDataDir();

// DataDir() + "/Config.Enu" or "/Config.Chs" by LanguageIndex.
std::string LanguageConfigDir();
// A file of the language folder, e.g. LanguageConfigFile("Function.ini").
std::string LanguageConfigFile(const std::string& name);

// Makes `folder` and its missing parents with mode 0700; false if it is not
// a folder afterwards.
bool MakeFolders(const std::string& folder);

// Whether anything is at `path`. Never throws: a path whose folder may not
// be searched (a home folder closed to this user, say) counts as missing.
bool PathExists(const std::string& path);

}  // namespace korvex
