// CRC, code page 936 conversion, messages and the INI layer.

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "core/common/bounded_line.h"
#include "core/common/crc16.h"
#include "core/common/error_text.h"
#include "core/common/ini_file.h"
#include "core/common/language.h"
#include "core/common/message_table.h"
#include "core/common/text_conv.h"
#include "support/test_support.h"

using namespace korvex;

TEST(Crc16, CheckValueAndEmptyData)
{
    const std::string check = "123456789";
    EXPECT_EQ(Crc16(check.data(), check.size()), 0x4B37);
    EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
    // A Modbus request whose CRC is known from the wire: 01 03 00 00 00 0A -> C5 CD.
    const uint8_t frame[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    EXPECT_EQ(Crc16(frame, sizeof frame), 0xCDC5);
    // Continuing a CRC over a split buffer gives the same value.
    uint16_t part = Crc16Update(0xFFFF, std::span<const uint8_t>(frame, 2));
    EXPECT_EQ(Crc16Update(part, std::span<const uint8_t>(frame + 2, 4)), 0xCDC5);
}

TEST(Cp936, ChineseRoundTripAndByteForm)
{
    const std::u16string text = u"输入继电器 X1 启动";
    std::string narrow = ToCp936(text);
    // Two bytes per Chinese character, one per ASCII character.
    EXPECT_EQ(narrow.size(), 5 * 2 + 4 + 2 * 2);
    EXPECT_EQ(static_cast<uint8_t>(narrow[0]), 0xCA);  // 输 = CA E4 in GBK
    EXPECT_EQ(static_cast<uint8_t>(narrow[1]), 0xE4);
    EXPECT_EQ(FromCp936(narrow), text);
    EXPECT_EQ(ToCp936(u""), "");
}

TEST(Cp936, UnconvertibleTextFailsWithErrorText)
{
    // Characters outside code page 936: an emoji (surrogate pair) and a Devanagari letter.
    for (std::u16string bad : {std::u16string(u"ok \U0001F600"), std::u16string(u"\u0915")}) {
        std::string out;
        EXPECT_FALSE(TryToCp936(bad, out));
        EXPECT_THROW(ToCp936(bad), ErrorText);
    }
    // A lead byte with nothing after it is not a whole character.
    EXPECT_THROW(FromCp936(std::string("A\xCA")), ErrorText);
}

TEST(Utf8, RoundTripAndInvalidInput)
{
    const std::u16string text = u"Korvex 梯形图 \U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_TRUE(IsValidUtf8(ToUtf8(text)));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong
    EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
}

TEST(MessageTable, PicksTheLanguage)
{
    constexpr MessageText m{{u"", u"Hello.", u"你好。"}};
    SetLanguage(LanguageChinese);
    EXPECT_EQ(Text(m), u"你好。");
    EXPECT_EQ(ResourceBase(), 200);
    SetLanguage(3);  // anything but 2 is English
    EXPECT_EQ(Text(m), u"Hello.");
    EXPECT_EQ(ResourceBase(), 100);
    EXPECT_EQ(Text(m, 0), u"");
}

TEST(IniFile, ReadsLikeTheProfileFunctions)
{
    IniFile f = IniFile::Parse(u"; comment\r\n[Type]\r\nzeta=1\r\n alpha = 2 \r\nQuoted=\"a b\"\r\n"
                               u"Neg=-1\r\nJunk=x12\r\nLead=42abc\r\n[other]\r\nzeta=9\r\n");
    EXPECT_EQ(f.Keys(u"TYPE"), (std::vector<std::u16string>{u"zeta", u"alpha", u"Quoted", u"Neg", u"Junk", u"Lead"}));
    EXPECT_EQ(f.GetInt(u"type", u"ZETA", -1), 1);
    EXPECT_EQ(f.GetInt(u"Type", u"alpha", -1), 2);
    EXPECT_EQ(f.Get(u"Type", u"Quoted"), u"a b");
    EXPECT_EQ(f.GetInt(u"Type", u"Neg", 7), -1);
    EXPECT_EQ(f.GetInt(u"Type", u"Junk", 7), 0);
    EXPECT_EQ(f.GetInt(u"Type", u"Lead", 7), 42);
    EXPECT_EQ(f.GetInt(u"Type", u"missing", 7), 7);
    EXPECT_EQ(f.GetInt(u"nosection", u"zeta", 7), 7);
    EXPECT_TRUE(f.Keys(u"nosection").empty());
}

TEST(IniFile, WritesCreateKeyAndSectionButNeverAFolder)
{
    test::ScratchDir dir;
    const std::string path = dir.str() + "/a.ini";
    dir.Write("a.ini", "[S]\nk1=1\n\n[T]\nx=0\n");
    ASSERT_TRUE(ProfileWriteString(path, u"S", u"k2", u"2"));  // new key at the end of its section
    ASSERT_TRUE(ProfileWriteString(path, u"s", u"K1", u"5"));  // replaced in place, case-blind
    ASSERT_TRUE(ProfileWriteString(path, u"New", u"n", u"3"));
    EXPECT_EQ(dir.Read("a.ini"), "[S]\r\nk1=5\r\nk2=2\r\n\r\n[T]\r\nx=0\r\n[New]\r\nn=3\r\n");
    EXPECT_EQ(ProfileSectionKeys(path, u"S"), (std::vector<std::u16string>{u"k1", u"k2"}));

    EXPECT_TRUE(ProfileWriteString(dir.str() + "/fresh.ini", u"A", u"b", u"c"));
    EXPECT_FALSE(ProfileWriteString(dir.str() + "/missing/folder.ini", u"A", u"b", u"c"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// Sections are found through an index: it must follow keys inserted in
// front of later sections, and a section named twice is its first one.
TEST(IniFile, SectionsStayFoundAcrossWritesAndRepeats)
{
    IniFile f = IniFile::Parse(u"[A]\na=1\n[B]\nb=2\n[a]\na=9\n[C]\nc=3\n");
    EXPECT_EQ(f.Get(u"A", u"a"), u"1");
    for (int i = 0; i < 20; ++i)
        f.Set(u"A", u"k" + std::u16string(1, static_cast<char16_t>(u'a' + i)), u"x");
    f.Set(u"b", u"b2", u"4");
    f.Set(u"D", u"d", u"5");
    EXPECT_EQ(f.Get(u"A", u"a"), u"1");
    EXPECT_EQ(f.Get(u"A", u"kt"), u"x");
    EXPECT_EQ(f.Get(u"B", u"b"), u"2");
    EXPECT_EQ(f.Get(u"B", u"b2"), u"4");
    EXPECT_EQ(f.Get(u"C", u"c"), u"3");
    EXPECT_EQ(f.Get(u"d", u"D"), u"5");
    EXPECT_EQ(f.Keys(u"a").size(), 21u);
    const IniFile again = IniFile::Parse(f.Serialise());
    EXPECT_EQ(again.Get(u"C", u"c"), u"3");
    EXPECT_EQ(again.Get(u"B", u"b2"), u"4");
}

// Settings are read only from a regular file within the limit: a device or
// a pipe put at the name is refused at once, naming it, never waited on.
TEST(IniFile, AFileOverTheLimitOrNoFileIsRefusedNamingIt)
{
    test::ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.str() + "/pipe.ini").c_str(), 0666), 0);
    struct Case {
        const char* name;
        std::string path;
        size_t size;        // written first when not 0
        const char* error;  // null: read
    };
    const std::vector<Case> cases = {
        {"small", dir.str() + "/small.ini", 64, nullptr},
        {"past the limit", dir.str() + "/big.ini", IniFile::kSizeLimit + 1, "big.ini: larger than 33554432 bytes"},
        {"endless device", "/dev/zero", 0, "/dev/zero: not a regular file"},
        {"a pipe nobody writes", dir.str() + "/pipe.ini", 0, "pipe.ini: not a regular file"},
        {"missing", dir.str() + "/none.ini", 0, "none.ini: cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.size) {
            std::string text = "[S]\nk=1\n";
            text.resize(c.size, ';');
            dir.Write(c.path.substr(dir.str().size() + 1), text);
        }
        std::string error;
        const auto file = IniFile::Load(c.path, &error);
        EXPECT_EQ(file.has_value(), c.error == nullptr);
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(file->Get(u"S", u"k"), u"1");
        }
    }
}

TEST(IniFile, ReadsUtf8WithBomAndFallsBackToCp936)
{
    test::ScratchDir dir;
    dir.Write("u.ini", "\xEF\xBB\xBF[A]\nname=定时器\n");
    dir.Write("g.ini", std::string("[A]\nname=") + ToCp936(u"定时器") + "\n");
    EXPECT_EQ(ProfileGetString(dir.str() + "/u.ini", u"A", u"name"), u"定时器");
    EXPECT_EQ(ProfileGetString(dir.str() + "/g.ini", u"A", u"name"), u"定时器");
    // A write keeps the BOM of a file that had one.
    ASSERT_TRUE(ProfileWriteString(dir.str() + "/u.ini", u"A", u"x", u"1"));
    EXPECT_EQ(dir.Read("u.ini").substr(0, 3), "\xEF\xBB\xBF");
}

// A line of outside input through a pipe: the line without its break, at most
// the cap, and nothing after the line taken from the pipe.
TEST(BoundedLine, ReadsOneLineWithinTheCap)
{
    struct Case {
        std::string input;
        LineRead result;
        std::string line;
        std::string left;  // what the pipe still holds
    };
    const Case cases[] = {
        {"secret12\nnext\n", LineRead::Ok, "secret12", "next\n"},
        {"secret12\r\nnext", LineRead::Ok, "secret12", "next"},
        {"secret12", LineRead::Ok, "secret12", ""},
        {"", LineRead::Ok, "", ""},
        {"\nsecret12\n", LineRead::Ok, "", "secret12\n"},
        {"12345678\n", LineRead::Ok, "12345678", ""},   // exactly the cap
        {"123456789\n", LineRead::TooLong, "12345678", "\n"},
        {"12345678\r\n", LineRead::Ok, "12345678", ""},
        {"12345678\r", LineRead::Ok, "12345678", ""},
        {"12345678\rX\n", LineRead::TooLong, "12345678", "\n"},
        {"1234567\rX\n", LineRead::TooLong, "1234567\r", "\n"},
    };
    for (const Case& c : cases) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_EQ(::write(fds[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
        ::close(fds[1]);
        std::string line;
        EXPECT_EQ(ReadBoundedLine(fds[0], 8, line), c.result) << c.input;
        EXPECT_EQ(line, c.line) << c.input;
        std::string left(64, '\0');
        const ssize_t n = ::read(fds[0], left.data(), left.size());
        left.resize(n > 0 ? static_cast<size_t>(n) : 0);
        EXPECT_EQ(left, c.left) << c.input;
        ::close(fds[0]);
    }
    std::string line;
    EXPECT_EQ(ReadBoundedLine(-1, 8, line), LineRead::Failed);
}
