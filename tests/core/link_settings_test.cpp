// Config.ini: load, save, failure positions, narrowing and flags.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/common/language.h"
#include "core/common/paths.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/plcconfig/config_table.h"
#include "core/link/link_port.h"
#include "core/settings/link_settings.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// The 19 keys in the order FullFile writes them. Index i sets the value offset, so FullFile(100)
// gives LINK_PORT=101 and LINK_PARITY=103. The first five go under [CONFIG] and the rest under
// [ADVANCED_CONFIG].
const char* kKeys[] = {"LINK_STATION", "LINK_PORT", "LINK_BAUDRATE", "LINK_PARITY", "LINK_IOMAP",
                       "LINK_TIME_WAIT", "LINK_TIME_UPDATE_UI", "LINK_TIME_UPDATE_SLEEP",
                       "LINK_TIME_UPDATE_ERROR", "LINK_TIME_UPDATE_PAGE_SLEEP", "LINK_TIME_UPDATE_PAGE_RETRY",
                       "LINK_TIME_UPDATE_PAGE_ONLY_SELECT", "LINK_TIME_ASCII_COUNT", "LINK_TIME_COMMAND_SLEEP",
                       "LINK_TIME_READ_INTERVAL_TIMEOUT", "LINK_TIME_READ_TOTAL_TIMEOUT_MUTIPLIER",
                       "LINK_TIME_READ_TOTAL_TIMEOUT_CONSTANT", "LINK_TIME_WRITE_TOTAL_TIMEOUT_MULTIPLIER",
                       "LINK_TIME_WRITE_TOTAL_TIMEOUT_CONSTANT"};

// A complete file with every value set to `base + index`, except `skip`.
std::string FullFile(int base, const std::string& skip = "")
{
    // Lines end in "\n" here, while saves write "\r\n". A later test compares a file byte for byte
    // with FullFile(100), so the output must stay deterministic for a given base.
    std::string s = "[CONFIG]\n";
    // 19 is the number of entries in kKeys.
    for (int i = 0; i < 19; ++i) {
        // The section switches just before LINK_TIME_WAIT, index 5.
        if (i == 5)
            s += "[ADVANCED_CONFIG]\n";
        // With the default skip no key matches, so all 19 lines are written.
        if (skip != kKeys[i])
            s += std::string(kKeys[i]) + "=" + std::to_string(base + i) + "\n";
    }
    return s;
}

// Settings, language and the executable directory are process-wide. SetUp and TearDown both put
// them back to a known state so no test sees another's values.
class LinkSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Config.Enu/Config.ini and Config.Chs/Config.ini then resolve inside this test's scratch
        // directory.
        SetExecutableDirOverride(dir.str());
        SetLanguage(LanguageEnglish);
        // Each test starts from LinkSettings{} rather than whatever an earlier test loaded.
        ResetLinkSettings();
    }
    void TearDown() override
    {
        SetExecutableDirOverride("");
        SetLanguage(LanguageEnglish);
        ResetLinkSettings();
    }
    // ui records every message box in ui->boxes and supplies answers, so tests can check text,
    // caption and style without a real dialog.
    test::ScratchDir dir;
    test::ServicesScope ui;
};

}  // namespace

TEST_F(LinkSettingsTest, MissingFileReportsFirstKeyAndKeepsDefaults)
{
    // A non-default value shows that a failed load resets every field rather than keeping what was
    // there.
    Settings().station = 9;
    LoadLinkSettings();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, u"Load Config File Error.\r\n Position : SECTION=CONFIG KEY=LINK_STATION");
    EXPECT_EQ(ui->boxes[0].caption, u"Korvex");
    EXPECT_EQ(ui->boxes[0].style & mb::IconMask, mb::IconError);
    // The failed load leaves the defaults, which include 19200 baud, parity 2 and
    // updatePageOnlySelect set.
    EXPECT_EQ(Settings(), LinkSettings{});
    EXPECT_EQ(Settings().baudRate, 19200);
    EXPECT_EQ(Settings().parity, 2);
    EXPECT_TRUE(Settings().updatePageOnlySelect);
}

TEST_F(LinkSettingsTest, MissingLastKeyResetsEverything)
{
    // Only the final key is missing, yet the other 18 values read before it are discarded too.
    dir.Write("Config.Enu/Config.ini", FullFile(100, "LINK_TIME_WRITE_TOTAL_TIMEOUT_CONSTANT"));
    LoadLinkSettings();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, u"Load Config File Error.\r\n Position : "
                                 u"SECTION=ADVANCED_CONFIG KEY=LINK_TIME_WRITE_TOTAL_TIMEOUT_CONSTANT");
    EXPECT_EQ(Settings(), LinkSettings{});
}

TEST_F(LinkSettingsTest, ValueMinusOneCountsAsMissing)
{
    std::string file = FullFile(100);
    // 15 is the length of "LINK_PARITY=103". A value of -1 is reported exactly like an absent key.
    file.replace(file.find("LINK_PARITY=103"), 15, "LINK_PARITY=-1");
    dir.Write("Config.Enu/Config.ini", file);
    LoadLinkSettings();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_NE(ui->boxes[0].text.find(u"KEY=LINK_PARITY"), std::u16string::npos);
}

TEST_F(LinkSettingsTest, NarrowingAndFlagsThenSaveWritesAllKeys)
{
    std::string file = FullFile(100);
    // 16 is the length of "LINK_STATION=100". 300 does not fit the station field and arrives as
    // 44.
    file.replace(file.find("LINK_STATION=100"), 16, "LINK_STATION=300");
    // 14 is the length of "LINK_IOMAP=104". Any nonzero map value sets downloadMap, which is saved
    // back as 1.
    file.replace(file.find("LINK_IOMAP=104"), 14, "LINK_IOMAP=5");
    file += "[PLC_PASSWORD]\nDEFAULT=WXYZ\nFACTORY=abcdefgh\n";
    dir.Write("Config.Enu/Config.ini", file);
    LoadLinkSettings();
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(Settings().station, 44);  // 300 modulo 256
    EXPECT_EQ(Settings().port, 101);
    EXPECT_TRUE(Settings().downloadMap);
    // 100 + 18, the index of the last key.
    EXPECT_EQ(Settings().writeTotalTimeoutConstant, 118);
    EXPECT_EQ(DefaultPlcPassword(), "WXYZ");
    EXPECT_EQ(FactoryPlcPassword(), "abcdefgh");

    // With the file gone, the save has to produce every key itself instead of relying on lines
    // already present.
    std::filesystem::remove(dir.path() / "Config.Enu/Config.ini");
    SaveLinkSettings();
    EXPECT_TRUE(ui->boxes.empty());
    const std::string written = dir.Read("Config.Enu/Config.ini");
    for (const char* key : kKeys)
        EXPECT_NE(written.find(std::string(key) + "="), std::string::npos) << key;
    EXPECT_NE(written.find("LINK_IOMAP=1\r\n"), std::string::npos);
    EXPECT_NE(written.find("LINK_STATION=44\r\n"), std::string::npos);
    EXPECT_NE(written.find("[PLC_PASSWORD]"), std::string::npos);

    // What was written loads back to the same values.
    LinkSettings saved = Settings();
    // Reset first so the comparison proves the values came from the written file.
    ResetLinkSettings();
    LoadLinkSettings();
    EXPECT_EQ(Settings(), saved);
}

// A network device is kept as its address; its waits are written only once
// they differ from the defaults (or the file has them), so a shipped file
// stays as it was.
TEST_F(LinkSettingsTest, NetworkDeviceAndItsWaitsRoundTrip)
{
    // A file without LINK_NET_ keys loads the default network waits, and saving those defaults
    // adds no LINK_NET_ line.
    dir.Write("Config.Enu/Config.ini", FullFile(100));
    LoadLinkSettings();
    EXPECT_EQ(Settings().netTimeWait, LinkSettings{}.netTimeWait);
    SaveLinkSettings();
    EXPECT_EQ(dir.Read("Config.Enu/Config.ini").find("LINK_NET_"), std::string::npos);
    // Only netTimeWait changes from its default, so LINK_NET_CONNECT_TIMEOUT stays out of the
    // file.
    Settings().device = "rfc2217://10.0.0.7:4002";
    Settings().netTimeWait = 4500;
    SaveLinkSettings();
    const std::string written = dir.Read("Config.Enu/Config.ini");
    EXPECT_NE(written.find("LINK_DEVICE=rfc2217://10.0.0.7:4002\r\n"), std::string::npos);
    EXPECT_NE(written.find("LINK_NET_TIME_WAIT=4500\r\n"), std::string::npos);
    EXPECT_EQ(written.find("LINK_NET_CONNECT_TIMEOUT"), std::string::npos);
    const LinkSettings saved = Settings();
    ResetLinkSettings();
    LoadLinkSettings();
    EXPECT_EQ(Settings(), saved);
    // The loaded wait reaches the port parameters built from the settings.
    EXPECT_EQ(PortParamsFrom(Settings()).netTimeWait, 4500);
}

TEST_F(LinkSettingsTest, ChineseUsesItsOwnFileAndLeavesEnglishAlone)
{
    dir.Write("Config.Enu/Config.ini", FullFile(100));
    dir.Write("Config.Chs/Config.ini", FullFile(200));
    // Chinese reads Config.Chs. FullFile(200) puts 201 there, which tells it apart from the
    // English 101.
    SetLanguage(LanguageChinese);
    LoadLinkSettings();
    EXPECT_EQ(Settings().port, 201);
    Settings().timeWait = 777;
    SaveLinkSettings();
    EXPECT_NE(dir.Read("Config.Chs/Config.ini").find("LINK_TIME_WAIT=777"), std::string::npos);
    // The English file is still byte for byte what was written, not rewritten with "\r\n".
    EXPECT_EQ(dir.Read("Config.Enu/Config.ini"), FullFile(100));
}

TEST_F(LinkSettingsTest, SaveWithoutFolderFailsAtFirstKey)
{
    // The fresh scratch directory has no Config.Enu, and the save fails at the first key. The box
    // adds the path and the system's error text.
    SaveLinkSettings();
    ASSERT_EQ(ui->boxes.size(), 1u);
    // The written text, then the file and the system's reason.
    EXPECT_EQ(ui->boxes[0].text, u"Save Config File Error.\r\n Position : SECTION=CONFIG KEY=LINK_STATION\r\n"
                                 u"File Can Not Be Created. - " +
                                     FromUtf8(LinkSettingsPath()) + u": No such file or directory");
    // A failed save does not create the folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Config.Enu"));
}

// The file is replaced whole in one write: a failure midway (a full disk)
// leaves the old file and names the first key; a success gives a new file
// (what had the old one open still reads the old text) through the user's
// own link, which stays.
TEST_F(LinkSettingsTest, SaveReplacesTheFileWholeOrNotAtAll)
{
    // Config.Enu/Config.ini is a link to a file in another folder. The real text lives at the
    // link's target.
    std::filesystem::create_directories(dir.path() / "elsewhere");
    dir.Write("elsewhere/Config.ini", FullFile(100));
    std::filesystem::create_directories(dir.path() / "Config.Enu");
    std::filesystem::create_symlink(dir.path() / "elsewhere/Config.ini", dir.path() / "Config.Enu/Config.ini");
    LoadLinkSettings();
    ASSERT_TRUE(ui->boxes.empty());
    Settings().timeWait = 4321;

    // A write fault is injected for this save only and cleared at once so the next save can
    // succeed.
    SetWriteFaultForTesting(10);
    SaveLinkSettings();
    SetWriteFaultForTesting(std::nullopt);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text.rfind(u"Save Config File Error.\r\n Position : SECTION=CONFIG KEY=LINK_STATION\r\n"
                                      u"File Can Not Be Written. - ",
                                      0),
              0u);
    // The file as the program knows it (the link), and the full disk.
    EXPECT_NE(ui->boxes[0].text.find(FromUtf8(LinkSettingsPath()) + u": No space left on device"), std::u16string::npos)
        << ToUtf8(ui->boxes[0].text);
    // The target still holds its old text after the failed save.
    EXPECT_EQ(dir.Read("elsewhere/Config.ini"), FullFile(100));

    // The stream opened before the save keeps reading the old text, because the save puts a new
    // file in place instead of overwriting the old one.
    std::ifstream before(dir.path() / "elsewhere/Config.ini", std::ios::binary);
    SaveLinkSettings();
    // Still one box: the successful save adds none.
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_NE(dir.Read("elsewhere/Config.ini").find("LINK_TIME_WAIT=4321\r\n"), std::string::npos);
    // The link itself survives, and the new text lands at its target.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "Config.Enu/Config.ini"));
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    EXPECT_EQ(old, FullFile(100));
    // Only Config.ini is left in the target's folder, so no temporary file remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "elsewhere"), {}), 1);
}

TEST_F(LinkSettingsTest, DeviceKeyIsOptionalAndWinsOverPort)
{
    // FullFile(1) gives LINK_PORT=2, which maps to /dev/ttyS1.
    dir.Write("Config.Enu/Config.ini", FullFile(1));
    LoadLinkSettings();
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(Settings().port, 2);
    EXPECT_EQ(LinkDevicePath(Settings()), "/dev/ttyS1");
    // Once device is set it takes over from the port number.
    Settings().device = "/dev/ttyUSB0";
    EXPECT_EQ(LinkDevicePath(Settings()), "/dev/ttyUSB0");
    SaveLinkSettings();
    ResetLinkSettings();
    LoadLinkSettings();
    EXPECT_EQ(Settings().device, "/dev/ttyUSB0");
}

// A folder the user may not write (the shipped settings of another user):
// the box names the file and the system's reason.
TEST_F(LinkSettingsTest, SaveToAFolderWithoutPermissionNamesTheFile)
{
    // Permission bits do not stop root, so this test cannot fail the save there.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    dir.Write("Config.Enu/Config.ini", FullFile(1));
    LoadLinkSettings();
    // The file is read-only and its folder has no write permission, so the save can neither
    // replace nor create the file.
    std::filesystem::permissions(dir.path() / "Config.Enu/Config.ini", std::filesystem::perms::owner_read);
    std::filesystem::permissions(dir.path() / "Config.Enu",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    SaveLinkSettings();
    // Write permission is restored before any ASSERT can return early, so the scratch directory
    // can still be removed.
    std::filesystem::permissions(dir.path() / "Config.Enu", std::filesystem::perms::owner_all);
    ASSERT_EQ(ui->boxes.size(), 1u);
    const std::u16string& text = ui->boxes[0].text;
    EXPECT_EQ(text.rfind(u"Save Config File Error.\r\n Position : SECTION=CONFIG KEY=LINK_STATION\r\n", 0), 0u);
    EXPECT_NE(text.find(FromUtf8(LinkSettingsPath()) + u": Permission denied"), std::u16string::npos)
        << ToUtf8(text);
    // The exact style: an OK button with the error icon only.
    EXPECT_EQ(ui->boxes[0].style, mb::Ok | mb::IconError);
}

// The simulator's terminal is one user's, for one run: the file keeps the
// word "simulator", and a path that is not the simulator's stays a path.
TEST_F(LinkSettingsTest, TheSimulatorIsSavedAsAChoiceNotAPath)
{
    dir.Write("Config.Enu/Config.ini", FullFile(1));
    LoadLinkSettings();
    // A path that is registered below as the simulator's link for some cases.
    const std::string link = "/run/user/1000/korvex-plcsim-1000.tty";
    struct Case {
        const char* name;
        std::string device, registered, saved;
    };
    // Each case gives the device in the settings, the link registered during the save and the text
    // LINK_DEVICE must then hold.
    const Case cases[] = {
        {"the simulator of this run", link, link, kSimulatorDevice},
        {"a serial device while the simulator runs", "/dev/ttyUSB0", link, "/dev/ttyUSB0"},
        {"no simulator", link, "", link},
        {"the word itself", kSimulatorDevice, "", kSimulatorDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().device = c.device;
        // The link is registered only around the save and cleared before the reload, so the reload
        // sees only what the file says.
        SetSimulatorLink(c.registered);
        SaveLinkSettings();
        SetSimulatorLink({});
        EXPECT_NE(dir.Read("Config.Enu/Config.ini").find("LINK_DEVICE=" + c.saved), std::string::npos);
        ResetLinkSettings();
        LoadLinkSettings();
        // The saved text comes back unchanged, so the simulator word stays the word after a
        // reload.
        EXPECT_EQ(Settings().device, c.saved);
    }
    EXPECT_TRUE(ui->boxes.empty());
}

// A plain test without the fixture. It points at the built data directory and checks that both
// shipped files load silently and equal the defaults.
TEST(ShippedSettings, LoadWithoutMessages)
{
    SetExecutableDirOverride(test::BuiltDataDir());
    test::ServicesScope ui;
    for (int language : {LanguageEnglish, LanguageChinese}) {
        SetLanguage(language);
        LoadLinkSettings();
        EXPECT_TRUE(ui->boxes.empty());
        EXPECT_EQ(Settings(), LinkSettings{});
        EXPECT_EQ(DefaultPlcPassword().size(), 4u);
        // The shipped passwords are 4 and 8 characters long.
        EXPECT_EQ(FactoryPlcPassword().size(), 8u);
    }
    // No TearDown runs here, so the globals are put back by hand.
    SetLanguage(LanguageEnglish);
    SetExecutableDirOverride("");
}

// The passwords fall back to the built-in words when the settings file lacks
// them: a new project then gets the default password (never all zeros), the
// factory password keeps matching, and the next save writes both back.
TEST_F(LinkSettingsTest, PasswordsFallBackToBuiltInWordsAndAreWrittenBack)
{
    struct Case {
        const char* name;
        // The marker "-" means no settings file is written at all.
        std::string passwords;  // appended to a complete file; nullptr-like "-" for no file at all
        const char* wantDefault;
        const char* wantFactory;
    };
    const Case cases[] = {
        {"no settings file", "-", "KVEX", "korvexpl"},
        {"no password section", "", "KVEX", "korvexpl"},
        {"only the default", "[PLC_PASSWORD]\nDEFAULT=ABCD\n", "ABCD", "korvexpl"},
        {"empty values", "[PLC_PASSWORD]\nDEFAULT=\nFACTORY=\n", "KVEX", "korvexpl"},
        {"both set", "[PLC_PASSWORD]\nDEFAULT=WXYZ\nFACTORY=abcdefgh\n", "WXYZ", "abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Remove the folder each round so one case's save cannot feed the next case's load.
        std::filesystem::remove_all(dir.path() / "Config.Enu");
        if (c.passwords != "-")
            dir.Write("Config.Enu/Config.ini", FullFile(100) + c.passwords);
        // Clear the passwords so the values checked come from this load and not from the previous
        // case.
        SetPlcPasswords("", "");
        LoadLinkSettings();
        EXPECT_EQ(DefaultPlcPassword(), c.wantDefault);
        EXPECT_EQ(FactoryPlcPassword(), c.wantFactory);
        // A new config table takes its four password words from the default password in effect.
        const ConfigTable table = NewConfigTable();
        const auto words = PasswordWordsFromBytes(EncodePasswordBytes(c.wantDefault));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(table[cfg::Password + k], words[static_cast<size_t>(k)]);

        // The folder is recreated because a save does not create it, and the "no settings file"
        // case removed it.
        std::filesystem::create_directories(dir.path() / "Config.Enu");
        SaveLinkSettings();
        const std::string written = dir.Read("Config.Enu/Config.ini");
        EXPECT_NE(written.find(std::string("DEFAULT=") + c.wantDefault + "\r\n"), std::string::npos);
        EXPECT_NE(written.find(std::string("FACTORY=") + c.wantFactory + "\r\n"), std::string::npos);
    }
    // The "no settings file" case raised a load-error box. It is dropped here once its case is
    // done.
    ui->boxes.clear();
}
