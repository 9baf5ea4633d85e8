// Frames on the wire: header, CRC, and the checks of an answer.

#include <gtest/gtest.h>

#include "core/common/crc16.h"
#include "core/common/error_text.h"
#include "core/link/frame.h"
#include "core/link/link_port.h"
#include "link/scripted_line.h"
#include "support/test_support.h"

using namespace korvex;
using korvex::test::ErrorOf;
using korvex::test::Bytes;

// Station 1 and function 0x0D go in front of the payload, and the CRC follows low byte first:
// 0x91, then 0x8B.
TEST(Frame, HeaderAndCrcLowByteFirst)
{
    Bytes f = {0x01, 0x00};  // Run PLC, empty payload
    AddModbusHeader(f, 1);
    AddCrc(f);
    EXPECT_EQ(f, (Bytes{0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B}));

    // "123456789" is the usual CRC check string; the Modbus CRC-16 of it is 0x4B37, appended as
    // 0x37 then 0x4B.
    Bytes check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    AddCrc(check);
    EXPECT_EQ(check[9], 0x37);
    EXPECT_EQ(check[10], 0x4B);
}

TEST(Frame, RemoveCrcAcceptsOnlyAMatchingCrc)
{
    Bytes good = {0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B};
    // On a match the two CRC bytes are stripped and the header stays.
    RemoveCrc(good);
    EXPECT_EQ(good, (Bytes{0x01, 0x0D, 0x01, 0x00}));

    struct Case {
        const char* name;
        Bytes answer;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x01}},
        {"wrong low byte", {0x01, 0x0D, 0x01, 0x00, 0x90, 0x8B}},
        {"wrong high byte", {0x01, 0x0D, 0x01, 0x00, 0x91, 0x8A}},
        {"payload byte changed", {0x01, 0x0D, 0x01, 0x01, 0x91, 0x8B}},
    };
    // Every bad answer, including those too short to hold a CRC, fails with the same text.
    for (auto& c : cases) {
        Bytes b = c.answer;
        EXPECT_EQ(ErrorOf([&] { RemoveCrc(b); }), u"CRC Unpack Failed.") << c.name;
    }
}

TEST(Frame, RemoveHeaderChecksStationAndFunction)
{
    Bytes ok = {0x07, 0x0D, 0x00, 0x00};
    // A matching station and function 0x0D leave only the payload.
    RemoveModbusHeader(ok, 7);
    EXPECT_EQ(ok, (Bytes{0x00, 0x00}));

    struct Case {
        const char* name;
        Bytes answer;
    } cases[] = {
        {"other station", {0x02, 0x0D, 0x00, 0x00}},
        {"exception answer", {0x07, 0x8D, 0x01}},
        {"one byte", {0x07}},
        {"empty", {}},
    };
    for (auto& c : cases) {
        Bytes b = c.answer;
        EXPECT_EQ(ErrorOf([&] { RemoveModbusHeader(b, 7); }), u"Modbus Unpack Failed.") << c.name;
    }
}

TEST(Frame, CompleteAnswerNeedsStationLengthAndCrc)
{
    // The two shapes differ only in the last field. The latch answer below has a count of 65 and
    // 130 data bytes, so it is complete when the count is read as words and incomplete when it is
    // read as bytes.
    const AnswerShape bytes{true, 1, false};
    const AnswerShape words{true, 1, true};
    Bytes run = test::Frame(1, {0x01, 0x00});
    EXPECT_TRUE(IsCompleteAnswer(run.data(), run.size(), bytes));
    EXPECT_FALSE(IsCompleteAnswer(run.data(), run.size() - 1, bytes));
    // Asking for station 2 rejects a frame from station 1.
    EXPECT_FALSE(IsCompleteAnswer(run.data(), run.size(), AnswerShape{true, 2, false}));
    EXPECT_FALSE(IsCompleteAnswer(run.data(), run.size(), AnswerShape{}));

    Bytes latch = {0x12, 65};
    latch.resize(2 + 130, 0x5A);
    Bytes f = test::Frame(1, latch);
    EXPECT_TRUE(IsCompleteAnswer(f.data(), f.size(), words));
    EXPECT_FALSE(IsCompleteAnswer(f.data(), f.size(), bytes));
    // Changing one data byte breaks the CRC, so the answer no longer counts as complete.
    f[10] ^= 1;
    EXPECT_FALSE(IsCompleteAnswer(f.data(), f.size(), words));

    Bytes exception = test::Frame(1, {0x01});
    // 0x8D marks an exception answer; the CRC computed for 0x0D no longer matches either.
    exception[1] = 0x8D;
    EXPECT_FALSE(IsCompleteAnswer(exception.data(), exception.size(), bytes));
}
