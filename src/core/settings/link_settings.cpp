#include "core/settings/link_settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <span>

#include "core/common/common_messages.h"
#include "core/common/error_text.h"
#include "core/common/ini_file.h"
#include "core/common/language.h"
#include "core/common/paths.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"

namespace korvex {
namespace {

enum class Width { U8, I32, Flag };

struct KeyInfo {
    const char16_t* section;
    const char16_t* key;
    Width width;
    // Accessors keep the table independent of member types.
    int32_t LinkSettings::*i32 = nullptr;
    uint8_t LinkSettings::*u8 = nullptr;
    bool LinkSettings::*flag = nullptr;
};

constexpr const char16_t* kConfig = u"CONFIG";
constexpr const char16_t* kAdvanced = u"ADVANCED_CONFIG";
constexpr const char16_t* kPasswordSection = u"PLC_PASSWORD";

const KeyInfo kKeys[kLinkSettingKeys] = {
    {kConfig, u"LINK_STATION", Width::U8, nullptr, &LinkSettings::station},
    {kConfig, u"LINK_PORT", Width::U8, nullptr, &LinkSettings::port},
    {kConfig, u"LINK_BAUDRATE", Width::I32, &LinkSettings::baudRate},
    {kConfig, u"LINK_PARITY", Width::I32, &LinkSettings::parity},
    {kConfig, u"LINK_IOMAP", Width::Flag, nullptr, nullptr, &LinkSettings::downloadMap},
    {kAdvanced, u"LINK_TIME_WAIT", Width::I32, &LinkSettings::timeWait},
    {kAdvanced, u"LINK_TIME_UPDATE_UI", Width::I32, &LinkSettings::timeUpdateUi},
    {kAdvanced, u"LINK_TIME_UPDATE_SLEEP", Width::I32, &LinkSettings::timeUpdateSleep},
    {kAdvanced, u"LINK_TIME_UPDATE_ERROR", Width::I32, &LinkSettings::timeUpdateError},
    {kAdvanced, u"LINK_TIME_UPDATE_PAGE_SLEEP", Width::I32, &LinkSettings::timeUpdatePageSleep},
    {kAdvanced, u"LINK_TIME_UPDATE_PAGE_RETRY", Width::I32, &LinkSettings::timeUpdatePageRetry},
    {kAdvanced, u"LINK_TIME_UPDATE_PAGE_ONLY_SELECT", Width::Flag, nullptr, nullptr,
     &LinkSettings::updatePageOnlySelect},
    {kAdvanced, u"LINK_TIME_ASCII_COUNT", Width::I32, &LinkSettings::asciiCount},
    {kAdvanced, u"LINK_TIME_COMMAND_SLEEP", Width::I32, &LinkSettings::timeCommandSleep},
    {kAdvanced, u"LINK_TIME_READ_INTERVAL_TIMEOUT", Width::I32, &LinkSettings::readIntervalTimeout},
    {kAdvanced, u"LINK_TIME_READ_TOTAL_TIMEOUT_MUTIPLIER", Width::I32, &LinkSettings::readTotalTimeoutMultiplier},
    {kAdvanced, u"LINK_TIME_READ_TOTAL_TIMEOUT_CONSTANT", Width::I32, &LinkSettings::readTotalTimeoutConstant},
    {kAdvanced, u"LINK_TIME_WRITE_TOTAL_TIMEOUT_MULTIPLIER", Width::I32, &LinkSettings::writeTotalTimeoutMultiplier},
    {kAdvanced, u"LINK_TIME_WRITE_TOTAL_TIMEOUT_CONSTANT", Width::I32, &LinkSettings::writeTotalTimeoutConstant},
};

std::mutex g_passwordMutex;
std::string g_simulatorLink;  // under g_passwordMutex
std::string g_defaultPassword;
std::string g_factoryPassword;

// A password key of the settings file; the built-in value when the file
// lacks it or holds it empty, so a new project never gets an all-zero
// password and the factory password keeps matching.
std::string PasswordSetting(const IniFile* ini, std::u16string_view key, const char* builtIn)
{
    std::string value = ini ? ToUtf8(ini->Get(kPasswordSection, key).value_or(u"")) : std::string();
    return value.empty() ? std::string(builtIn) : value;
}

// `why`, when given, is a further line: the file and the system's reason.
void Report(const MessageText& message, int index, std::u16string_view why = {})
{
    std::u16string text = Text(message) + Text(msg::LineBreak) + Text(msg::Position) + LinkSettingPosition(index);
    if (!why.empty())
        text += Text(msg::LineBreak) + std::u16string(why);
    Services().MessageBox(text, mb::Ok | mb::IconError, Text(msg::AppTitle), false);
}

}  // namespace

LinkSettings& Settings()
{
    static LinkSettings settings;
    return settings;
}

void ResetLinkSettings() { Settings() = LinkSettings{}; }

std::string LinkSettingsPath() { return UserConfigDir() + ToUtf8(Text(msg::ConfigFilePath)); }

std::string ShippedLinkSettingsPath() { return DataDir() + ToUtf8(Text(msg::ConfigFilePath)); }

bool MakeUserLinkSettings(std::u16string* why)
{
    const std::string path = LinkSettingsPath();
    if (RunsBesideItsData() || PathExists(path))
        return true;
    std::ifstream in(ShippedLinkSettingsPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string folder = path.substr(0, path.rfind('/'));
    try {
        if (!MakeFolders(folder))
            throw ErrorText(FromUtf8(folder) + u" - " + FromUtf8(std::strerror(errno)));
        FileWriteOptions options = SecretFile(false);
        options.mode = 0600;
        WriteFileReplacing(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), options);
    } catch (const ErrorText& e) {
        if (why)
            *why = e.text();
        return false;
    }
    return true;
}

std::u16string LinkSettingPosition(int index)
{
    const KeyInfo& k = kKeys[index];
    return u"SECTION=" + std::u16string(k.section) + u" KEY=" + std::u16string(k.key);
}

void LoadLinkSettings()
{
    // An installed copy's first start: the user's file is made from the
    // shipped one; if that fails the shipped values are read, and the first
    // save says why the file cannot be written.
    std::string path = LinkSettingsPath();
    if (!MakeUserLinkSettings())
        path = ShippedLinkSettingsPath();
    auto file = IniFile::Load(path);
    IniFile ini = file ? std::move(*file) : IniFile::Parse(u"");
    // The passwords have a section of their own and load whatever happens to the link keys.
    LoadPlcPasswords(&ini);
    LinkSettings& s = Settings();
    for (int i = 0; i < kLinkSettingKeys; ++i) {
        const KeyInfo& k = kKeys[i];
        long v = ini.GetInt(k.section, k.key, -1);
        if (v == -1) {
            Report(msg::LoadConfigFileError, i);
            ResetLinkSettings();
            return;
        }
        switch (k.width) {
        case Width::U8: s.*(k.u8) = static_cast<uint8_t>(v); break;
        case Width::I32: s.*(k.i32) = static_cast<int32_t>(v); break;
        case Width::Flag: s.*(k.flag) = v != 0; break;
        }
    }
    // Optional keys: a file without them loads as before.
    s.device = ToUtf8(ini.Get(kConfig, u"LINK_DEVICE").value_or(u""));
    s.netTimeWait = static_cast<int32_t>(ini.GetInt(kAdvanced, u"LINK_NET_TIME_WAIT", LinkSettings{}.netTimeWait));
    s.netConnectTimeout =
        static_cast<int32_t>(ini.GetInt(kAdvanced, u"LINK_NET_CONNECT_TIMEOUT", LinkSettings{}.netConnectTimeout));
}

void SaveLinkSettings()
{
    const std::string path = LinkSettingsPath();
    const LinkSettings& s = Settings();
    // Every key is set in the file's text, which is then written once and
    // whole: a crash or a full disk leaves the old file, and a failure keeps
    // every key from being written, which the first key's position reports.
    auto file = IniFile::Load(path);
    IniFile ini = file ? std::move(*file) : IniFile::Parse(u"");
    for (int i = 0; i < kLinkSettingKeys; ++i) {
        const KeyInfo& k = kKeys[i];
        long long v = 0;
        switch (k.width) {
        case Width::U8: v = s.*(k.u8); break;
        case Width::I32: v = s.*(k.i32); break;
        case Width::Flag: v = (s.*(k.flag)) ? 1 : 0; break;
        }
        ini.Set(k.section, k.key, DecimalText(v));
    }
    {
        std::lock_guard lock(g_passwordMutex);
        const bool simulator = !g_simulatorLink.empty() && s.device == g_simulatorLink;
        ini.Set(kConfig, u"LINK_DEVICE", FromUtf8(simulator ? std::string(kSimulatorDevice) : s.device));
        // The network waits are written once someone has changed them or the file has them.
        const LinkSettings defaults;
        if (s.netTimeWait != defaults.netTimeWait || ini.Get(kAdvanced, u"LINK_NET_TIME_WAIT"))
            ini.Set(kAdvanced, u"LINK_NET_TIME_WAIT", DecimalText(s.netTimeWait));
        if (s.netConnectTimeout != defaults.netConnectTimeout || ini.Get(kAdvanced, u"LINK_NET_CONNECT_TIMEOUT"))
            ini.Set(kAdvanced, u"LINK_NET_CONNECT_TIMEOUT", DecimalText(s.netConnectTimeout));
        if (!g_defaultPassword.empty())
            ini.Set(kPasswordSection, u"DEFAULT", FromUtf8(g_defaultPassword));
        if (!g_factoryPassword.empty())
            ini.Set(kPasswordSection, u"FACTORY", FromUtf8(g_factoryPassword));
    }
    if (std::u16string why; !ini.Save(path, &why))
        Report(msg::SaveConfigFileError, 0, why);
}

std::string LinkDevicePath(const LinkSettings& settings)
{
    if (!settings.device.empty())
        return settings.device;
    return "/dev/ttyS" + std::to_string(static_cast<int>(settings.port) - 1);
}

void SetSimulatorLink(std::string path)
{
    std::lock_guard lock(g_passwordMutex);
    g_simulatorLink = std::move(path);
}

std::string SimulatorLink()
{
    std::lock_guard lock(g_passwordMutex);
    return g_simulatorLink;
}

std::string DefaultPlcPassword()
{
    std::lock_guard lock(g_passwordMutex);
    return g_defaultPassword;
}

std::string FactoryPlcPassword()
{
    std::lock_guard lock(g_passwordMutex);
    return g_factoryPassword;
}

void LoadPlcPasswords(const IniFile* ini)
{
    SetPlcPasswords(PasswordSetting(ini, u"DEFAULT", kBuiltInDefaultPassword),
                    PasswordSetting(ini, u"FACTORY", kBuiltInFactoryPassword));
}

void SetPlcPasswords(std::string defaultPassword, std::string factoryPassword)
{
    std::lock_guard lock(g_passwordMutex);
    g_defaultPassword = std::move(defaultPassword);
    g_factoryPassword = std::move(factoryPassword);
}

}  // namespace korvex
