// The package layer against a scripted line: byte-exact requests, word
// swapping, markers, check levels, retries and warnings, and the checks of
// every builder.

#include <gtest/gtest.h>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/view_options.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/settings/link_settings.h"
#include "link/scripted_line.h"
#include "support/test_support.h"

using namespace korvex;
using korvex::test::ErrorOf;
using korvex::test::Bytes;
using korvex::test::Frame;

namespace {

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is set before the name table is built, because the table is filled from the
        // current language; OperationNamesFollowTheLanguage rebuilds it after each SetLanguage for
        // the same reason.
        SetLanguage(LanguageEnglish);
        BuildOperationNameTable();
        ResetLinkSettings();
        Settings().timeCommandSleep = 0;
        ResetViewOptions();
        // Warnings are turned on for every test because most tests count the warning lines that
        // notes records; WarningsOnlyWhileShown turns them off again.
        View().showLinkWarnings = true;
        ResetLinkFlags();
    }
    void TearDown() override
    {
        // Settings and view options are reset here as well, so that a test that changes the
        // station or hides warnings does not affect the next test.
        ResetViewOptions();
        ResetLinkSettings();
    }

    // The answer of station 1 to `code` with the given payload (as on the wire).
    static Bytes Answer(uint8_t code, const Bytes& payload, int marker = -1)
    {
        // The marker defaults to the payload size. An explicit marker lets an answer count its
        // payload in words: for example, 130 payload bytes with marker 65.
        Bytes p = {code, static_cast<uint8_t>(marker >= 0 ? marker : payload.size())};
        p.insert(p.end(), payload.begin(), payload.end());
        return Frame(1, p);
    }

    test::LineScope scope;
    // This reference is bound to scope's line, so scope must be declared above it and therefore
    // constructed first.
    test::ScriptedLine& line = scope.line;
    test::NotifyRecorder notes;
};

}  // namespace

TEST_F(PackageTest, RunPlcForStationOneIsExact)
{
    line.answers.push_back(Answer(0x01, {}));
    pkg::RunPlc(0);
    ASSERT_EQ(line.sent.size(), 1u);
    // The request is the station, 0x0D, code 0x01 with an empty marker, and two check bytes.
    EXPECT_EQ(line.sent[0], (Bytes{0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B}));
    // After the exchange the port has been told which station's answer to expect.
    EXPECT_TRUE(line.lastShape.known);
    EXPECT_EQ(line.lastShape.station, 1);
}

TEST_F(PackageTest, StationComesFromTheSettings)
{
    Settings().station = 2;
    line.answers.push_back(Frame(2, {0x18, 0x00}));
    pkg::LeavePlc(0);
    EXPECT_EQ(line.sent[0], (Bytes{0x02, 0x0D, 0x18, 0x00, 0x9A, 0x5F}));
}

TEST_F(PackageTest, WordsAreSwappedExceptForTheClock)
{
    Bytes s = {1, 2, 3, 4, 5};
    // Each byte pair is swapped, and a trailing odd byte stays where it is: {1,2,3,4,5} becomes
    // {2,1,4,3,5}.
    SwapWords(s);
    EXPECT_EQ(s, (Bytes{2, 1, 4, 3, 5}));

    // Latch block 3: the index word travels high byte first.
    Bytes block(130, 0);
    block[0] = 0x00;
    block[1] = 0x03;
    for (size_t i = 2; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i);
    // The first two payload bytes echo the block index 0x0003, and marker 65 counts the 130
    // payload bytes as words.
    line.answers.push_back(Answer(0x12, block, 65));
    Bytes data;
    pkg::ReadLatchCoil(data, 3, 0);
    EXPECT_EQ(line.sent[0], (Bytes{0x01, 0x0D, 0x12, 0x02, 0x00, 0x03, 0xC8, 0xB2}));
    // The 128 bytes are the 130 payload bytes without the two-byte index echo.
    ASSERT_EQ(data.size(), 128u);
    EXPECT_EQ(data[0], 3);  // wire bytes 2,3 come back as 3,2
    EXPECT_EQ(data[1], 2);
    EXPECT_TRUE(line.lastShape.wordMarker);

    // The clock travels byte for byte both ways.
    const ClockBlock clock = {0x59, 0x58, 0x23, 0x31, 0x12, 0x07, 0x99, 0xAB};
    line.answers.push_back(Answer(0x36, {}));
    // The eight clock bytes are sent in order, unswapped, after code 0x36 and marker 8.
    pkg::SetTime(clock, 0);
    EXPECT_EQ(line.sent[1], Frame(1, {0x36, 0x08, 0x59, 0x58, 0x23, 0x31, 0x12, 0x07, 0x99, 0xAB}));
    line.answers.push_back(Answer(0x35, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));
    EXPECT_EQ(pkg::GetTime(0), (ClockBlock{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));
}

TEST_F(PackageTest, LengthMarkers)
{
    // Each request is answered with its own code (the byte after the station and 0x0D) and no
    // payload, so every builder below succeeds.
    line.responder = [](const Bytes& req) { return Answer(req[2], {}); };

    Bytes code;
    for (int i = 0; i < 120; ++i)
        AppendWord(code, static_cast<uint16_t>(0x1000 + i));
    pkg::WriteLadderCode(code, 1, 0);
    // The marker 242 is 2 block-number bytes plus 240 code bytes. The frame is 2 header bytes,
    // code and marker, those 242 bytes, and 2 check bytes.
    EXPECT_EQ(line.sent.back()[3], 242);
    EXPECT_EQ(line.sent.back().size(), 2u + 2 + 242 + 2);
    EXPECT_EQ(line.sent.back()[4], 0x00);  // block number 1, high byte first
    EXPECT_EQ(line.sent.back()[5], 0x01);
    EXPECT_EQ(line.sent.back()[6], 0x10);  // first code word 0x1000
    EXPECT_EQ(line.sent.back()[7], 0x00);

    Bytes latch(128, 0xEE);
    pkg::WriteLatchCoil(latch, 0, 0);
    // Here 128 latch bytes plus the 2-byte index make 130 bytes, which is 65 words.
    EXPECT_EQ(line.sent.back()[3], 65);

    pkg::DeleteLadderCode(10, 20, {});
    // The payload holds the range 10 to 20 and a record count of 0, six bytes in all.
    EXPECT_EQ(line.sent.back(), Frame(1, {0x0C, 6, 0x00, 10, 0x00, 20, 0x00, 0x00}));

    pkg::InsertLadderCode({}, 4, std::vector<uint16_t>(10, 0xABCD));
    // The marker is 23 while the payload is 26 bytes, so this marker does not equal the byte
    // count.
    EXPECT_EQ(line.sent.back()[3], 23);
    EXPECT_EQ(line.sent.back().size(), 2u + 2 + 26 + 2);

    // Records travel most significant byte first.
    pkg::DeleteLadderCode(1, 2, {0x11223344});
    // One record adds four bytes to the payload, so the marker grows from 6 to 10 and the count
    // becomes 1.
    EXPECT_EQ(line.sent.back(),
              Frame(1, {0x0C, 10, 0x00, 1, 0x00, 2, 0x00, 0x01, 0x11, 0x22, 0x33, 0x44}));
}

TEST_F(PackageTest, SilentPlcIsSentFourTimesWithFourWarnings)
{
    // No answer is queued, so every send times out, and the last timeout is the error that is
    // thrown.
    EXPECT_EQ(ErrorOf([] {
                  Bytes d;
                  pkg::ReadConfigTable(d, 0);
              }),
              u"Exch Data - Time Out Waiting Comm Port.");
    EXPECT_EQ(line.sent.size(), 4u);
    auto lines = notes.OutputLines();
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i], u"    Warning : [0." + std::u16string(1, u'0' + i) +
                                u"] [#00H|Read Config Table] Exch Data - Time Out Waiting Comm Port.");
    for (const auto& f : line.sent)
        EXPECT_EQ(f, line.sent[0]);  // every retry sends the same request
    // The message counter stays at zero because no exchange succeeded.
    EXPECT_EQ(Link().messageCounter, 0u);
}

TEST_F(PackageTest, WarningsOnlyWhileShown)
{
    View().showLinkWarnings = false;
    EXPECT_NE(ErrorOf([] { pkg::RunPlc(0); }), u"(no error)");
    // Run PLC is sent five times here, while Read Config Table was sent four times, so the number
    // of retries differs between operations.
    EXPECT_EQ(line.sent.size(), 5u);  // Run PLC retries four times
    EXPECT_TRUE(notes.OutputLines().empty());
}

TEST_F(PackageTest, RetryRestoresTheRequest)
{
    Bytes corrupted = Answer(0x00, Bytes(128, 0x11));
    corrupted[10] ^= 0xFF;  // a byte damaged on the line: the CRC no longer holds
    line.answers.push_back(corrupted);
    line.answers.push_back(Answer(0x00, Bytes(128, 0x22)));
    Bytes password = {'K', 'V', 'E', 'X', 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes data = password;
    // The data goes out word-swapped and is replaced by the answer; the retry must still send the
    // original request.
    pkg::ReadConfigTable(data, 0);
    EXPECT_EQ(data, Bytes(128, 0x22));
    ASSERT_EQ(line.sent.size(), 2u);
    EXPECT_EQ(line.sent[0], line.sent[1]);
    // The password bytes 'K','V','E','X' travel as 'V','K','X','E'.
    EXPECT_EQ(line.sent[0], Frame(1, {0x00, 0x08, 'V', 'K', 'X', 'E', 0xFF, 0xFF, 0xFF, 0xFF}));
    ASSERT_EQ(notes.OutputLines().size(), 1u);
    EXPECT_EQ(notes.OutputLines()[0], u"    Warning : [0.0] [#00H|Read Config Table] CRC Unpack Failed.");
    // After one successful exchange the counter is 1, even though a retry was needed first.
    EXPECT_EQ(Link().messageCounter, 1u);
}

TEST_F(PackageTest, CheckLevels)
{
    struct Case {
        int level;
        Bytes answerPackage;  // code, marker, payload
        const char16_t* error;
    } cases[] = {
        {4, {0x05, 0x00}, u"Parse Package Failed (Package Code Error)."},
        {3, {0x05, 0x00}, u"Parse Package Failed (Package Code Error)."},
        {2, {0x05, 0x00}, nullptr},
        {1, {0x05, 0x00}, nullptr},
        {2, {0x01}, u"Parse Package Failed (Package Length Less Than 2)."},
        {1, {0x01}, nullptr},
        {4, {0x01, 0x03, 0xAA, 0xBB}, u"Parse Package Failed (Package Length Marker Error)."},
        {3, {0x01, 0x03, 0xAA, 0xBB}, nullptr},
        {4, {0x01, 0x02, 0xAA, 0xBB}, nullptr},
    };
    for (const auto& c : cases) {
        line.sent.clear();
        line.answers.clear();
        line.answers.push_back(Frame(1, c.answerPackage));
        Bytes data;
        // Code 0x01 is requested, so an answer with code 0x05 is wrong; whether that is reported
        // depends on the level.
        std::u16string error = ErrorOf([&] { ExchangePackage(data, 0x01, 0, c.level, 0); });
        EXPECT_EQ(error, c.error ? c.error : u"(no error)") << "level " << c.level;
    }
    // A passing answer loses code and marker and is swapped back.
    line.answers.push_back(Frame(1, {0x01, 0x03, 0xAA, 0xBB, 0xCC}));
    Bytes data;
    ExchangePackage(data, 0x01, 0, 3, 0);
    // The payload AA BB CC loses its code and marker and is swapped back to BB AA CC, with the odd
    // last byte left in place.
    EXPECT_EQ(data, (Bytes{0xBB, 0xAA, 0xCC}));
}

TEST_F(PackageTest, CheckLevelZeroSwallowsALostAnswer)
{
    Bytes data;
    // No answer is queued, yet there is one send, no error and no warning.
    pkg::WriteFlash(data);  // silent PLC
    EXPECT_EQ(line.sent.size(), 1u);
    EXPECT_TRUE(notes.OutputLines().empty());

    line.answers.push_back(Answer(0x3C, {0xAA, 0xAA}));
    data.clear();
    // From WriteFlash, the status AA AA is reported as hardware protection.
    EXPECT_EQ(ErrorOf([&] { pkg::WriteFlash(data); }), u"Flash Is Protected By Hardware.");
    line.answers.push_back(Answer(0x3C, {0x11, 0x11}));
    data.clear();
    // From WriteFlash, the status 11 11 raises no error, although CheckFlash reports it as a write
    // error.
    pkg::WriteFlash(data);
}

TEST_F(PackageTest, CheckFlashStatus)
{
    struct Case {
        Bytes status;
        const char16_t* error;
    } cases[] = {
        {{0x00, 0x00}, nullptr},
        {{0x11, 0x11}, u"Write PLC Flash Error."},
        {{0x22, 0x22}, u"Clear PLC Flash Error."},
        {{0x33, 0x33}, u"Flash Is Protected By Hardware."},
        {{0x44, 0x44}, u"Unknow Error Code."},
        {{0x00, 0x11}, u"Unknow Error Code."},
        {{}, nullptr},
        {{0x11, 0x11, 0x11, 0x11}, nullptr},
    };
    for (const auto& c : cases) {
        line.answers.clear();
        line.answers.push_back(Answer(0x3E, c.status));
        Bytes data;
        // A status raises an error only when it has exactly two bytes and those two bytes are
        // equal; 00 11 is unknown, and an empty or four-byte status passes.
        EXPECT_EQ(ErrorOf([&] { pkg::CheckFlash(data); }), c.error ? c.error : u"(no error)");
    }
}

TEST_F(PackageTest, UnnamedOperationShowsAnEmptyName)
{
    // Code 0x47 has no name, so its warnings show empty brackets.
    EXPECT_EQ(OperationName(0x47), u"");
    EXPECT_EQ(OperationName(0x0C), u"#0CH|Delate Ladder Code");
    EXPECT_NE(ErrorOf([] { pkg::SetTerminateTimeout(30, 0); }), u"(no error)");
    ASSERT_EQ(notes.OutputLines().size(), 4u);
    EXPECT_EQ(notes.OutputLines()[0], u"    Warning : [0.0] [] Exch Data - Time Out Waiting Comm Port.");
    // The time-out of 30 is sent as one word, high byte first, after code 0x47 and marker 2.
    EXPECT_EQ(line.sent[0], Frame(1, {0x47, 0x02, 0x00, 30}));
}

TEST_F(PackageTest, OperationNamesFollowTheLanguage)
{
    EXPECT_EQ(OperationName(0x00), u"#00H|Read Config Table");
    EXPECT_EQ(OperationName(0x3E), u"#3EH|Check Flash");
    SetLanguage(LanguageChinese);
    BuildOperationNameTable();
    EXPECT_EQ(OperationName(0x00), u"#00H|读配置表");
    SetLanguage(LanguageEnglish);
    BuildOperationNameTable();
    int named = 0;
    for (int c = 0; c < 256; ++c)
        named += !OperationName(static_cast<uint8_t>(c)).empty();
    // Exactly 23 of the 256 codes have a name in the English table.
    EXPECT_EQ(named, 23);
}

TEST_F(PackageTest, BuildersRefuseBadRequestsBeforeSending)
{
    struct Case {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"write config of 127 bytes", [] { Bytes d(127); pkg::WriteConfigTable(d, 0); }},
        {"read latch with payload", [] { Bytes d(1); pkg::ReadLatchCoil(d, 0, 0); }},
        {"write latch of 127 bytes", [] { Bytes d(127); pkg::WriteLatchCoil(d, 0, 0); }},
        {"read map with payload", [] { Bytes d(2); pkg::ReadMap(d, 0, 0); }},
        {"write map of 165 bytes", [] { Bytes d(165); pkg::WriteMap(d, 0, 0); }},
        {"write flash with payload", [] { Bytes d(1); pkg::WriteFlash(d); }},
        {"check flash with payload", [] { Bytes d(1); pkg::CheckFlash(d); }},
        {"get page with payload", [] { Bytes d(2); pkg::GetLadderCurrentPage(d, 1, 0); }},
        {"get time with payload", [] { Bytes d(1); pkg::GetTime(d, 0); }},
        {"set time of 7 bytes", [] { Bytes d(7); pkg::SetTime(d, 0); }},
        {"terminate time-out of 3 bytes", [] { Bytes d(3); pkg::SetTerminateTimeout(d, 0); }},
    };
    for (auto& c : cases)
        EXPECT_EQ(ErrorOf(c.call), u"Create Package Failed.") << c.name;
    EXPECT_TRUE(line.sent.empty());
    EXPECT_TRUE(notes.OutputLines().empty());
}

TEST_F(PackageTest, BuildersCheckTheirAnswers)
{
    struct Case {
        const char* name;
        Bytes answer;  // code, marker, payload as on the wire
        std::function<void()> call;
        const char16_t* error;
    } cases[] = {
        {"write config answers data", {0x1E, 1, 0}, [] { Bytes d(128); pkg::WriteConfigTable(d, 0); },
         u"Parse Package Failed (Package Length Error)."},
        {"run answers data", {0x01, 2, 0, 0}, [] { pkg::RunPlc(0); },
         u"Parse Package Failed (Package Length Error)."},
        {"latch block too short", {0x12, 1, 0, 0}, [] { Bytes d; pkg::ReadLatchCoil(d, 0, 0); },
         u"Parse Package Failed (Package Length Error)."},
        {"ladder echo missing", {0x41, 0}, [] { Bytes d; pkg::ReadLadderCode(d, 1, 0); },
         u"Parse Package Failed (Package Length Error)."},
        {"ladder echo wrong", {0x41, 2, 0x00, 0x02}, [] { Bytes d; pkg::ReadLadderCode(d, 1, 0); },
         u"Parse Package Failed (Package Index Error)."},
        {"get time short", {0x35, 2, 0, 0}, [] { Bytes d; pkg::GetTime(d, 0); },
         u"Parse Package Failed (Package Length Error)."},
        {"read reference short", {0x19, 2, 0, 0}, [] { Bytes d(4); pkg::ReadReference(d); },
         u"Parse Package Failed (Package Length Error)."},
        {"write reference answers data", {0x1A, 2, 0, 0}, [] { pkg::WriteReference({0, 1, 0xFFFE}); },
         u"Parse Package Failed (Package Length Error)."},
        {"delete answers data", {0x0C, 2, 0, 0}, [] { pkg::DeleteLadderCode(0, 1, {}); },
         u"Parse Package Failed (Package Length Error)."},
    };
    for (auto& c : cases) {
        line.sent.clear();
        line.answers.clear();
        // The same answer every time, so retries cannot hide the check.
        line.responder = [&](const Bytes&) { return Frame(1, c.answer); };
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.name;
        // Builder checks fail on the first answer and are not retried.
        EXPECT_EQ(line.sent.size(), 1u) << c.name << ": builder checks are not retried";
    }

    // Map block with the wrong echo, then a good one: the echo goes, the data stays.
    Bytes block(168, 0x33);
    block[0] = 0;
    // The first two block bytes echo the map index 6; marker 168 counts the block in bytes.
    block[1] = 6;
    line.responder = [&](const Bytes&) {
        Bytes p = {0x1F, 168};
        p.insert(p.end(), block.begin(), block.end());
        return Frame(1, p);
    };
    Bytes d;
    // Index 5 was requested but 6 was echoed, which the builder rejects.
    EXPECT_EQ(ErrorOf([&] { pkg::ReadMap(d, 5, 0); }), u"Parse Package Failed (Package Index Error).");
    d.clear();
    pkg::ReadMap(d, 6, 0);
    // The 168-byte block minus its 2-byte echo leaves 166 bytes of 0x33, which are unchanged by
    // the word swap.
    EXPECT_EQ(d, Bytes(166, 0x33));
}
