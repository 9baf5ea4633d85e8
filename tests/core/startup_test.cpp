// The core start-up sequence leaves an empty project, default view options and idle link flags.

#include <gtest/gtest.h>

#include <mutex>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/paths.h"
#include "core/common/view_options.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "core/settings/link_settings.h"
#include "support/test_support.h"

using namespace korvex;

// Seeds leftover project, view and link state, runs InitialiseCore, then checks each seeded field
// is back to its start value. The executable-dir override makes start-up read the settings shipped
// in the built data directory.
TEST(Startup, InitialiseCoreGivesTheNewState)
{
    SetExecutableDirOverride(test::BuiltDataDir());
    // ServicesScope collects the message boxes shown while it lives in ui->boxes, which the check
    // after start-up reads.
    test::ServicesScope ui;
    // Leave traces of an earlier project and link session.
    Project().modified = true;
    Project().filePath = u"/old.fpp";
    Project().referenceComments[u"00001"] = {u"x", u""};
    View().showLinkWarnings = true;
    View().scaleIndex = 3;
    Link().plcRunning = true;
    Link().stopOnlineRequest = true;

    InitialiseCore();

    EXPECT_TRUE(ui->boxes.empty());  // the shipped settings load cleanly
    const ProjectData& p = Project();
    EXPECT_FALSE(p.modified);
    EXPECT_TRUE(p.filePath.empty());
    EXPECT_TRUE(p.referenceComments.empty());
    ASSERT_EQ(p.networks.size(), 1u);
    EXPECT_TRUE(p.networks.at(0).IsEmptyNetwork());
    EXPECT_EQ(p.networks.at(0).usedRows, 1);
    // The new project holds exactly one empty network that uses one row, plus this exact two-word
    // ladder code.
    EXPECT_EQ(p.ladderCode, (std::vector<uint16_t>{0xF000, 0xA000}));
    // The new project's password is the default one from the settings file.
    auto words = PasswordWordsFromBytes(EncodePasswordBytes(DefaultPlcPassword()));
    // The expected words come from running the settings' default password through the same encode
    // and split helpers, so this checks where start-up stores the password, not how it is encoded.
    EXPECT_EQ(p.configTable[cfg::Password], words[0]);
    EXPECT_EQ(p.configTable[cfg::Password + 3], words[3]);
    EXPECT_EQ(View().scaleIndex, 0);
    EXPECT_FALSE(View().showLinkWarnings);
    EXPECT_TRUE(View().showReference);
    EXPECT_TRUE(IsLinkIdle());
    EXPECT_FALSE(Link().plcRunning);
    EXPECT_FALSE(Link().stopOnlineRequest);
    // Clears the override so later tests do not keep reading from the built data directory.
    SetExecutableDirOverride("");
}

// The first status page is named in the language set before InitialiseCore; a second start-up
// after switching to English renames that single page.
TEST(Startup, ChineseStatusPageName)
{
    SetExecutableDirOverride(test::BuiltDataDir());
    test::ServicesScope ui;
    SetLanguage(LanguageChinese);
    InitialiseCore();
    ASSERT_EQ(Project().statusPages.size(), 1u);
    EXPECT_EQ(Project().statusPages.begin()->first, u"状态页 1");
    SetLanguage(LanguageEnglish);
    InitialiseCore();
    EXPECT_EQ(Project().statusPages.begin()->first, u"Status Page 1");
    SetExecutableDirOverride("");
}
