#pragma once
// The PC side of the serial link: station, port, line settings and timing
// values, read from Config.ini of the interface language at start-up and
// written back at process end.

#include <cstdint>
#include <string>

namespace korvex {

struct LinkSettings {
    uint8_t station = 1;
    uint8_t port = 1;
    int32_t baudRate = 19200;
    int32_t parity = 2;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    bool downloadMap = false;
    int32_t timeWait = 2500;
    int32_t timeUpdateUi = 250;
    int32_t timeUpdateSleep = 20;
    int32_t timeUpdateError = 5000;
    int32_t timeUpdatePageSleep = 40;
    int32_t timeUpdatePageRetry = 5;
    bool updatePageOnlySelect = true;
    int32_t asciiCount = 32;
    int32_t timeCommandSleep = 20;
    int32_t readIntervalTimeout = 50;
    int32_t readTotalTimeoutMultiplier = 0;
    int32_t readTotalTimeoutConstant = 0;
    int32_t writeTotalTimeoutMultiplier = 0;
    int32_t writeTotalTimeoutConstant = 2000;
    // Any device path, or a device server as tcp://HOST:PORT or
    // rfc2217://HOST:PORT; wins over `port` when not empty.
    std::string device;
    // On a network device: the first-byte wait and the connection time-out.
    int32_t netTimeWait = 3000;
    int32_t netConnectTimeout = 3000;

    bool operator==(const LinkSettings&) const = default;
};

// The process-wide settings the link reads.
LinkSettings& Settings();

// Reads Config.ini of the current language; never throws. On the first
// missing key it shows "Load Config File Error." with the key's position and
// resets every value to its default.
void LoadLinkSettings();
// Writes every value back in one replacement of the whole file; never
// throws. A failed write leaves the old file and shows "Save Config File
// Error." with the position of the first key, the first one not written.
void SaveLinkSettings();
void ResetLinkSettings();

// The full path of Config.ini for the current language.
std::string LinkSettingsPath();
// The settings file shipped with the program (DataDir()), read-only; the
// user's own file is made from it on the first start of an installed copy.
std::string ShippedLinkSettingsPath();
// Makes the user's settings file from the shipped one when it is missing
// (installed copies only; beside the data the two are one file). Mode 0600:
// the file holds the PLC passwords. False with `why` when it cannot be made.
bool MakeUserLinkSettings(std::u16string* why = nullptr);
// "SECTION=CONFIG KEY=LINK_STATION" style position text of the i-th key (0..18).
std::u16string LinkSettingPosition(int index);
inline constexpr int kLinkSettingKeys = 19;

// The device the port number names: LINK_DEVICE when set, else /dev/ttyS(n-1).
std::string LinkDevicePath(const LinkSettings& settings);

// The simulated PLC's terminal lives in one user's private folder for one
// run: the settings file keeps the choice as LINK_DEVICE=simulator, never
// the path, and the desktop program starts the simulator again for it.
inline constexpr const char* kSimulatorDevice = "simulator";
// The simulator's terminal of this run; a device equal to it is saved as
// kSimulatorDevice. Empty: no simulator runs.
void SetSimulatorLink(std::string path);
std::string SimulatorLink();

// The PLC passwords of the program, kept in their own section of Config.ini
// ([PLC_PASSWORD], keys DEFAULT and FACTORY). The default password (four
// upper-case letters) is the password of a new project and the one "Use
// Default" writes; the factory password (eight lower-case letters) is always
// accepted at log in. A settings file without them gives the built-in
// values, and the next save writes them back.
inline constexpr const char* kBuiltInDefaultPassword = "KVEX";
inline constexpr const char* kBuiltInFactoryPassword = "korvexpl";
std::string DefaultPlcPassword();
std::string FactoryPlcPassword();
void SetPlcPasswords(std::string defaultPassword, std::string factoryPassword);
// Takes both from a settings file (nullptr: none), with the built-in fallback.
class IniFile;
void LoadPlcPasswords(const IniFile* ini);

}  // namespace korvex
