// The project file: record layout of a new project, every failure message
// with the project left as it was, code page 936 text, status items, and
// saves that fail or are cut short.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/common/crc16.h"
#include "core/common/error_text.h"
#include "core/common/language.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/iomap/map_image.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the value low byte first, so 0x0100 becomes 00 01, the order the test expects at the
// first record's tag.
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Two little-endian halves, low half first: a length of 128 becomes 80 00 00 00.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}
// The characters' raw bytes, with no count and no terminating zero.
Bytes Str(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One record as the format lays it out, built independently of the writer.
Bytes Record(uint16_t tag, const Bytes& data, std::optional<uint32_t> length = std::nullopt)
{
    // The layout is a 2-byte tag, a 4-byte length, the data, then a CRC-16 over the data alone,
    // not over tag or length. The optional length lets a case announce more bytes than it carries,
    // as the huge-length and pipe cases do.
    Bytes b;
    Put16(b, tag);
    Put32(b, length.value_or(static_cast<uint32_t>(data.size())));
    b.insert(b.end(), data.begin(), data.end());
    Put16(b, Crc16(data));
    return b;
}
// Makes count 16-bit words, so 2 * count bytes: Words(768) is a 1536-byte latch table and
// Words(128) a 256-byte pulse table.
Bytes Words(size_t count, uint16_t value = 0)
{
    Bytes b;
    for (size_t i = 0; i < count; ++i)
        Put16(b, value);
    return b;
}
// The count includes the trailing zero: Counted("00001") is 06 00, five digits and 00, eight bytes
// in all.
Bytes Counted(std::string_view s)
{
    Bytes b;
    Put16(b, static_cast<uint16_t>(s.size() + 1));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    return b;
}
// 256 bytes ahead of the first record, so the first tag sits at offset 256.
Bytes Header() { return Bytes(256, 0); }
// Tag 0xFFFF with no data; the layout test expects its CRC bytes to be FF FF.
Bytes EndRecord() { return Record(0xFFFF, {}); }
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Field by field rather than one comparison, so a failure names the table that differs; modified
// and filePath count too, since a failed read must not change them.
void ExpectSameTables(const ProjectTables& a, const ProjectTables& b)
{
    EXPECT_EQ(a.modified, b.modified);
    EXPECT_EQ(a.filePath, b.filePath);
    EXPECT_EQ(a.projectHeader, b.projectHeader);
    EXPECT_EQ(a.configTable, b.configTable);
    EXPECT_EQ(a.latchCoilTable, b.latchCoilTable);
    EXPECT_EQ(a.pulseTable, b.pulseTable);
    EXPECT_EQ(a.ladderCode, b.ladderCode);
    EXPECT_EQ(a.systemMap, b.systemMap);
    EXPECT_EQ(a.userMap, b.userMap);
    EXPECT_EQ(a.referenceComments, b.referenceComments);
    EXPECT_EQ(a.networkComments, b.networkComments);
    EXPECT_EQ(a.statusPages, b.statusPages);
    EXPECT_EQ(a.coilCounts, b.coilCounts);
}

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(LanguageEnglish);
        ResetToNewProject();
    }
    void TearDown() override
    {
        // Every hook and setting is cleared even when a test stopped partway, so a write fault or
        // refused folder never reaches the next test.
        SetWriteFaultForTesting(std::nullopt);
        SetTemporaryRefusedForTesting(false);
        SetLanguage(LanguageEnglish);
        ResetToNewProject();
    }
    // The project calls take the path as UTF-16, so the scratch path is converted.
    std::u16string PathOf(const std::string& name) const { return FromUtf8(dir.str() + "/" + name); }
    void WriteBytes(const std::string& name, const Bytes& bytes) const
    {
        dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    Bytes ReadBytes(const std::string& name) const
    {
        std::string s = dir.Read(name);
        return Bytes(s.begin(), s.end());
    }
    // A project that differs from the New state everywhere the file reaches.
    void FillProject()
    {
        // Each assignment moves a table away from its New value, so ExpectSameTables catches any
        // table a failed read touches.
        ProjectData& p = Project();
        p.modified = true;
        p.filePath = u"/somewhere/before.fpp";
        p.projectHeader[7] = 0x5A;
        p.configTable[cfg::Coils] = 4096;
        p.latchCoilTable[3] = 0x8001;
        p.pulseTable[127] = 0x00FF;
        p.ladderCode = {0xF000, 0x1234, 0xA000};
        p.systemMap[0] = 1;
        p.userMap[SlotIndex(0, 0, 0)] = 208;
        p.referenceComments[u"00001"] = {u"Start", u"Start button"};
        p.networkComments[0] = u"Conveyor";
        // The key holds 1 in its high half and 2 in its low half, the packing the status item test
        // uses.
        p.statusPages[u"Page B"][(1u << 16) | 2] = {u"40001", 4};
        p.coilCounts[5] = 2;
    }

    test::ScratchDir dir;
};

TEST_F(ProjectFileTest, NewProjectHasExactRecordLayout)
{
    // The bytes a save would write, built in memory without a file.
    const Bytes image = SerialiseProject(Project());

    // Expected file, built record by record from the format alone.
    // The New configuration, with the one empty network (two words) registered.
    ConfigTable newConfig = NewConfigTable();
    // A New project holds one empty network of two ladder words; the serialised configuration
    // records that network, so the expected table is adjusted to match.
    newConfig[cfg::UsedLadderMemory] = 2;
    newConfig[cfg::AvailableLadderMemory] = static_cast<uint16_t>(newConfig[cfg::TotalLadderMemory] - 2);
    newConfig[cfg::NetworkCount] = 1;
    Bytes config;
    for (uint16_t w : newConfig)
        Put16(config, w);
    Bytes emptyMap;
    for (uint16_t w : EmptyMap())
        Put16(emptyMap, w);
    Bytes ladder;
    Put16(ladder, 0xF000);
    Put16(ladder, 0xA000);
    Bytes page = Counted("Status Page 1");
    Put16(page, 0);
    // Records appear in this order, the ladder after both maps; there is no comment record because
    // the New project has no comments.
    const Bytes expected = Join({Header(), Record(0x0100, config), Record(0x0101, Words(768)),
                                 Record(0x0102, Words(128)), Record(0x0104, emptyMap), Record(0x0105, emptyMap),
                                 Record(0x0103, ladder), Record(0x4010, page), EndRecord()});
    ASSERT_EQ(image.size(), expected.size());
    EXPECT_EQ(image, expected);

    // Spot checks of the raw bytes: the first record's head, the end record.
    EXPECT_EQ(image[256], 0x00);
    // The tag 0x0100 is stored as 00 01, and 128 is the low byte of the configuration record's
    // length.
    EXPECT_EQ(image[257], 0x01);
    EXPECT_EQ(image[258], 128);
    // The last eight bytes are the end record: tag FF FF, a zero length, and FF FF as the CRC of
    // no data.
    const Bytes tail(image.end() - 8, image.end());
    EXPECT_EQ(tail, (Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}));
    // An empty slot is module 255 with four zero words.
    EXPECT_EQ(EmptyMap()[SlotIndex(15, 3, 7)], 255);

    // Written at once, the file is the image; reading it back gives the same tables.
    const ProjectTables before = Project();
    // A successful write clears modified and makes the written path the project's path.
    WriteProjectFile(PathOf("new.fpp"));
    EXPECT_EQ(ReadBytes("new.fpp"), expected);
    EXPECT_FALSE(Project().modified);
    EXPECT_EQ(Project().filePath, PathOf("new.fpp"));

    // The tables are emptied first, so every value compared afterwards must have come from the
    // file.
    ResetProjectTables(Project());
    ReadProjectFile(PathOf("new.fpp"));
    ProjectTables expectedTables = before;
    expectedTables.filePath = PathOf("new.fpp");
    ExpectSameTables(Project(), expectedTables);
}

TEST_F(ProjectFileTest, EveryFailureGivesItsMessageAndLeavesTheProject)
{
    const Bytes head = Header();
    const Bytes end = EndRecord();
    // A valid comment record of reference, comment and description; the count-of-0 case puts it
    // before a bad record, so a failure after a good record must still leave the project as it
    // was.
    const Bytes goodComment = Record(0x4000, Join({Counted("00001"), Counted("a"), Counted("b")}));
    Bytes badCrc = Record(0x0200, Str("abc"));
    // The last byte is the high byte of the CRC, so one of its bits is flipped.
    badCrc[badCrc.size() - 1] ^= 0x01;
    Bytes wrongCrcTable = Record(0x0100, Words(64));
    // size - 2 is the CRC's low byte; flipping its top bit spoils the check on a table record.
    wrongCrcTable[wrongCrcTable.size() - 2] ^= 0x80;
    Bytes cutCrc = Join({head, Record(0x0200, Str("xyz"))});
    // Dropping the CRC's last byte leaves no end record, yet the case list expects a CRC error,
    // not a file-end error.
    cutCrc.pop_back();
    Bytes cutData = Join({head, Record(0x0102, Words(128))});
    // 256 header bytes, 6 bytes of tag and length, then only 94 of the 256 data bytes.
    cutData.resize(head.size() + 100);
    Bytes network;
    // A network comment is a 16-bit network number followed by zero-terminated text; this one ends
    // after "n".
    Put16(network, 3);
    network.push_back('n');  // no zero byte
    Bytes pageTooMany = Counted("P");
    // The page announces two items of 12 bytes each, but only 12 bytes follow.
    Put16(pageTooMany, 2);
    pageTooMany.resize(pageTooMany.size() + 12, 0);  // room for one item only

    struct Case {
        const char* name;
        std::optional<Bytes> file;  // nullopt: no file at all
        std::u16string message;
    };
    const std::vector<Case> cases = {
        // The file that could not be opened and the system's reason follow (checked below).
        {"missing file", std::nullopt, u"File Can Not Be Opened. - "},
        {"short header", Bytes(100, 0), u"Unexpected File End."},
        {"empty file", Bytes{}, u"Unexpected File End."},
        {"no end record", Join({head, Record(0x0102, Words(128))}), u"Unexpected File End."},
        {"cut tag", Join({head, Bytes{0xFF}}), u"Unexpected File End."},
        {"cut length", Join({head, Bytes{0x00, 0x01, 0x80, 0x00}}), u"Unexpected File End."},
        {"huge length", Join({head, Record(0x0103, Words(2), 0xFFFFFFF0u)}), u"Unexpected File End."},
        {"cut data", cutData, u"Unexpected File End."},
        {"wrong crc on a table", Join({head, wrongCrcTable, end}), u"CRC Check Error."},
        {"wrong crc on an unknown tag", Join({head, badCrc, end}), u"CRC Check Error."},
        {"crc cut short", cutCrc, u"CRC Check Error."},
        {"config of 0 bytes", Join({head, Record(0x0100, {}), end}), u"Config Table Size Error."},
        {"latch of 1534 bytes", Join({head, Record(0x0101, Words(767)), end}), u"Latch Coil Size Error."},
        {"pulse of 258 bytes", Join({head, Record(0x0102, Words(129)), end}), u"Pulse Table Size Error."},
        {"ladder of 3 bytes", Join({head, Record(0x0103, Bytes{0, 0xF0, 0}), end}), u"Ladder Code Size Error."},
        {"system map short", Join({head, Record(0x0104, Words(2639)), end}), u"System Map Size Error."},
        {"user map of 5278 bytes", Join({head, Record(0x0105, Words(2639)), end}), u"User Map Size Error."},
        {"comment count past the end", Join({head, Record(0x4000, Join({Counted("00001"), Bytes{50, 0, 'x'}})), end}),
         u"Loading Reference Comemnt Error."},
        {"comment with two strings", Join({head, Record(0x4000, Join({Counted("00001"), Counted("a")})), end}),
         u"Loading Reference Comemnt Error."},
        {"comment not code page 936", Join({head, Record(0x4000, Join({Counted("00001"), Counted("\xFF\xFF"), Counted("")})), end}),
         u"Loading Reference Comemnt Error."},
        {"comment count of 0", Join({head, goodComment, Record(0x4000, Bytes{0, 0, 1, 0, 0, 1, 0, 0}), end}),
         u"Loading Reference Comemnt Error."},
        {"network comment of 1 byte", Join({head, Record(0x4001, Bytes{1}), end}), u"Loading Network Comment Error."},
        {"network comment without zero", Join({head, Record(0x4001, network), end}), u"Loading Network Comment Error."},
        {"page with too many items", Join({head, Record(0x4010, pageTooMany), end}),
         u"Loading Status Information Error."},
        {"page without count", Join({head, Record(0x4010, Counted("P")), end}), u"Loading Status Information Error."},
    };
    // Each case starts from a filled project and compares against a snapshot, so a partly applied
    // read shows up as a mismatch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillProject();
        const ProjectTables before = Project();
        const std::string name = std::string(c.name) + ".fpp";
        // The missing-file case writes nothing, so the open itself fails.
        if (c.file)
            WriteBytes(name, *c.file);
        try {
            ReadProjectFile(PathOf(name));
            ADD_FAILURE() << "no failure";
        } catch (const ErrorText& e) {
            // Only the open failure appends the path and the system's reason; every other message
            // ends at the case text.
            const std::u16string reason = c.file ? u"" : PathOf(name) + u": No such file or directory";
            EXPECT_EQ(e.text(), u"Parse File Failed. - " + c.message + reason);
        }
        ExpectSameTables(Project(), before);
    }
}

TEST_F(ProjectFileTest, FailureTextFollowsTheLanguage)
{
    SetLanguage(LanguageChinese);
    // The CRC is damaged and there is no end record, yet the CRC error is the one reported, and it
    // is in the chosen language.
    WriteBytes("crc.fpp", Join({Header(), [] {
                                    Bytes r = Record(0x0100, Words(64));
                                    r.back() ^= 1;
                                    return r;
                                }()}));
    try {
        ReadProjectFile(PathOf("crc.fpp"));
        FAIL();
    } catch (const ErrorText& e) {
        EXPECT_EQ(e.text(), u"解析文件失败。 - CRC 校验错误。");
    }
}

TEST_F(ProjectFileTest, RecordsInAnyOrderUnknownKindsAndTrailingBytes)
{
    // The first and last header bytes are set so the test can see the whole 256-byte header copied
    // into projectHeader.
    Bytes header = Header();
    header[0] = 0xAB;
    header[255] = 0xCD;
    Bytes latchA = Words(768);
    latchA[0] = 1;
    Bytes latchB = Words(768);
    latchB[2] = 7;
    Bytes network;
    Put16(network, 12);
    for (char c : std::string("Motor\r\nline 2"))
        network.push_back(static_cast<uint8_t>(c));
    network.push_back(0);
    // The end record is followed by bytes that would fail if they were read.
    const Bytes file = Join({header, Record(0x4001, network), Record(0x0101, latchA), Record(0x0200, Str("future")),
                             Record(0x0103, {}), Record(0x0101, latchB), EndRecord(), Str("garbage after the end")});
    WriteBytes("order.fpp", file);
    FillProject();
    // The read builds on the caller's tables, so tables missing from the file stay as they are
    // here.
    ResetProjectTables(Project());  // the caller's New state
    ReadProjectFile(PathOf("order.fpp"));
    const ProjectData& p = Project();
    EXPECT_EQ(p.projectHeader[0], 0xAB);
    EXPECT_EQ(p.projectHeader[255], 0xCD);
    // latchA set word 0 to 1, but the second latch record replaces the whole table: its byte 2 of
    // 7 is the low byte of word 1.
    EXPECT_EQ(p.latchCoilTable[0], 0);  // the later record wins
    EXPECT_EQ(p.latchCoilTable[1], 7);
    // A ladder record of zero bytes is accepted and leaves the ladder empty.
    EXPECT_TRUE(p.ladderCode.empty());
    EXPECT_EQ(p.networkComments.at(12), u"Motor\r\nline 2");
    // Tables the file lacks keep the caller's values.
    EXPECT_EQ(p.configTable, NewConfigTable());
    ASSERT_EQ(p.statusPages.size(), 1u);
    // The file has no page record, so the one page from the reset remains.
    EXPECT_TRUE(p.statusPages.count(u"Status Page 1"));
    EXPECT_FALSE(p.modified);
}

TEST_F(ProjectFileTest, StatusItemsKeepSixBytesAndTheirKeyEncoding)
{
    ProjectData& p = Project();
    p.statusPages.clear();
    StatusPage& page = p.statusPages[u"Watch"];
    page[(2u << 16) | 1] = {u"40001", 3};
    page[(15u << 16) | 0] = {u"400012345", 18};  // longer than 6 bytes
    // The file keeps only the low half times four in 16 bits; 16384 * 4 = 65536 wraps to 0.
    page[16384] = {u"00001", 0};                 // low half too large for the file
    page[(0xFFFFu << 16) | 2] = {u"10001", 255};
    // The character takes two code page 936 bytes, which would become the sixth and seventh, so it
    // is left out, not split.
    page[(3u << 16)] = {u"30001\u5B57", 1};  // a two-byte character across the 6th byte

    const Bytes image = SerialiseProject(p);
    // Find the page record and check its items byte for byte.
    const Bytes name = Counted("Watch");
    auto it = std::search(image.begin(), image.end(), name.begin(), name.end());
    ASSERT_NE(it, image.end());
    // at is where the page record's item count begins, just past its counted name.
    const size_t at = static_cast<size_t>(it - image.begin()) + name.size();
    EXPECT_EQ(image[at], 5);  // item count
    // Each item is 12 bytes: 6 reference bytes padded with zeros, a word holding the low half
    // times four, a word holding the high half plus one, and the format word.
    auto item = [&](int i) { return Bytes(image.begin() + static_cast<long>(at + 2 + 12 * i),
                                          image.begin() + static_cast<long>(at + 14 + 12 * i)); };
    // Items in key order: 16384 (0x4000), (2,1), (3,0), (15,0), (0xFFFF,2).
    EXPECT_EQ(item(0), (Bytes{'0', '0', '0', '0', '1', 0, 0x00, 0x00, 0x01, 0x00, 0, 0}));
    // For key (2,1), 1 * 4 = 4 and 2 + 1 = 3 give 04 00 03 00.
    EXPECT_EQ(item(1), (Bytes{'4', '0', '0', '0', '1', 0, 0x04, 0x00, 0x03, 0x00, 3, 0}));
    EXPECT_EQ(item(2), (Bytes{'3', '0', '0', '0', '1', 0, 0x00, 0x00, 0x04, 0x00, 1, 0}));
    EXPECT_EQ(item(3), (Bytes{'4', '0', '0', '0', '1', '2', 0x00, 0x00, 0x10, 0x00, 18, 0}));
    // For key (0xFFFF,2), 2 * 4 = 8 and 0xFFFF + 1 wraps to 0, giving 08 00 00 00; reading
    // subtracts one again, which returns 0xFFFF.
    EXPECT_EQ(item(4), (Bytes{'1', '0', '0', '0', '1', 0, 0x08, 0x00, 0x00, 0x00, 255, 0}));

    WriteProjectFile(PathOf("items.fpp"));
    ResetProjectTables(Project());
    ReadProjectFile(PathOf("items.fpp"));
    const StatusPage& back = Project().statusPages.at(u"Watch");
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back.at((2u << 16) | 1), (StatusItem{u"40001", 3}));
    // Only the first six bytes of "400012345" are kept.
    EXPECT_EQ(back.at(15u << 16), (StatusItem{u"400012", 18}));
    EXPECT_EQ(back.at(3u << 16), (StatusItem{u"30001", 1}));
    EXPECT_EQ(back.at((0xFFFFu << 16) | 2), (StatusItem{u"10001", 255}));
    // 16384 * 4 wraps to 0: the item comes back under key 0.
    EXPECT_EQ(back.count(16384), 0u);
    EXPECT_EQ(back.at(0), (StatusItem{u"00001", 0}));
}

TEST_F(ProjectFileTest, ChineseTextSurvivesWriteAndRead)
{
    SetLanguage(LanguageChinese);
    // Resetting after the language change gives the New page its Chinese name.
    ResetToNewProject();
    ProjectData& p = Project();
    EXPECT_TRUE(p.statusPages.count(u"状态页 1"));
    p.referenceComments[u"00001"] = {u"启动按钮", u"输送带启动, 常开"};
    // Entries with empty text and an empty network comment must survive the round trip too.
    p.referenceComments[u"40001"] = {u"", u""};
    p.referenceComments[u"10016"] = {u"急停", u"Emergency stop 急停"};
    p.networkComments[0] = u"输送带控制\r\n第二行";
    p.networkComments[7] = u"";
    p.statusPages[u"温度监视"][(1u << 16) | 0] = {u"30001", 2};
    p.statusPages[u"温度监视"][(1u << 16) | 1] = {u"30002", 12};
    const ProjectTables written = p;
    WriteProjectFile(PathOf("中文.fpp"));

    // The comment text is code page 936 in the file.
    const Bytes image = ReadBytes("中文.fpp");
    // The comment's code page 936 bytes must appear somewhere in the file as written.
    const Bytes narrow = Str(ToCp936(u"启动按钮"));
    EXPECT_NE(std::search(image.begin(), image.end(), narrow.begin(), narrow.end()), image.end());

    ResetProjectTables(Project());
    ReadProjectFile(PathOf("中文.fpp"));
    ProjectTables expected = written;
    // Saving clears modified and records the path, so the expected tables follow suit.
    expected.modified = false;
    expected.filePath = PathOf("中文.fpp");
    ExpectSameTables(Project(), expected);
}

TEST_F(ProjectFileTest, TextOutsideCodePage936FailsTheSaveNamingTheEntry)
{
    // Written from the New project as the baseline; every failed save below must leave these bytes
    // untouched.
    WriteProjectFile(PathOf("keep.fpp"));
    const Bytes old = ReadBytes("keep.fpp");
    struct Case {
        const char* name;
        void (*change)(ProjectData&);
        std::u16string message;
    };
    const Case cases[] = {
        {"reference comment", [](ProjectData& p) { p.referenceComments[u"00002"] = {u"ok", u"smile \U0001F600"}; },
         u"Text Can Not Be Stored In Code Page 936: Reference Comment 00002"},
        {"network comment", [](ProjectData& p) { p.networkComments[4] = u"\U0001F600"; },
         u"Text Can Not Be Stored In Code Page 936: Network Comment 4"},
        {"page name", [](ProjectData& p) { p.statusPages[u"Page \U0001F600"] = {}; },
         u"Text Can Not Be Stored In Code Page 936: Status Page \"Page \U0001F600\""},
        {"item reference", [](ProjectData& p) { p.statusPages[u"Status Page 1"][0] = {u"\U0001F600", 0}; },
         u"Text Can Not Be Stored In Code Page 936: Status Page \"Status Page 1\""},
        {"comment too long", [](ProjectData& p) { p.referenceComments[u"00003"] = {std::u16string(70000, u'x'), u""}; },
         u"Text Too Long To Be Stored: Reference Comment 00003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetToNewProject();
        Project().modified = true;
        Project().filePath = PathOf("keep.fpp");
        c.change(Project());
        try {
            WriteProjectFile(PathOf("keep.fpp"));
            ADD_FAILURE() << "saved";
        } catch (const ErrorText& e) {
            EXPECT_EQ(e.text(), u"Parse File Failed. - " + c.message);
        }
        // A refused save leaves the project marked modified and the old file's bytes unchanged.
        EXPECT_TRUE(Project().modified);
        EXPECT_EQ(ReadBytes("keep.fpp"), old);
    }
}

TEST_F(ProjectFileTest, InterruptedSaveLeavesTheOldFileWhole)
{
    Project().referenceComments[u"00001"] = {u"old", u""};
    WriteProjectFile(PathOf("p.fpp"));
    const Bytes old = ReadBytes("p.fpp");
    // A mode that differs from the usual default, so the successful save at the end can show it is
    // kept.
    chmod((dir.str() + "/p.fpp").c_str(), 0640);

    Project().referenceComments[u"00001"] = {u"new", u""};
    // Two thousand filler comments, keys 41000 to 42999, make the file large enough that a fault
    // at half its size strikes mid-write.
    for (int i = 0; i < 2000; ++i)
        Project().referenceComments[u"4" + FromUtf8(std::to_string(1000 + i))] = {u"filler", u""};
    Project().modified = true;
    const size_t fullSize = SerialiseProject(Project()).size();
    // The fault stops the write after half the bytes and reports a full device.
    SetWriteFaultForTesting(fullSize / 2);
    try {
        // A failed save under a new name leaves no file behind, as the directory listing below
        // shows.
        WriteProjectFile(PathOf("other-name.fpp"));
        FAIL();
    } catch (const ErrorText& e) {
        EXPECT_EQ(e.text(), u"Parse File Failed. - File Can Not Be Written. - " + PathOf("other-name.fpp") +
                                u": No space left on device");
    }
    try {
        WriteProjectFile(PathOf("p.fpp"));
        FAIL();
    } catch (const ErrorText& e) {
        EXPECT_EQ(e.text(),
                  u"Parse File Failed. - File Can Not Be Written. - " + PathOf("p.fpp") + u": No space left on device");
    }
    EXPECT_EQ(ReadBytes("p.fpp"), old);
    EXPECT_TRUE(Project().modified);
    // The failed saves keep the path of the last successful one.
    EXPECT_EQ(Project().filePath, PathOf("p.fpp"));
    // Neither the half-written file nor the new name is left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"p.fpp"});

    // The old file still reads; a save without the fault replaces it and keeps its permissions.
    ProjectTables t;
    // Reads into a separate table set, leaving the project's own tables alone.
    ReadProjectPath(dir.str() + "/p.fpp", t);
    EXPECT_EQ(t.referenceComments.at(u"00001").comment, u"old");
    SetWriteFaultForTesting(std::nullopt);
    WriteProjectFile(PathOf("p.fpp"));
    ReadProjectPath(dir.str() + "/p.fpp", t);
    EXPECT_EQ(t.referenceComments.at(u"00001").comment, u"new");
    struct stat st {};
    ASSERT_EQ(stat((dir.str() + "/p.fpp").c_str(), &st), 0);
    // The save that replaced the file kept the 0640 mode set earlier.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A folder that takes no new file (a shared folder where only the project
// file is ours): the save writes the file where it stands, whole and flushed,
// instead of failing; a file that does not exist yet still cannot be made.
TEST_F(ProjectFileTest, SaveIntoAFolderWithoutRoomForANewFileWritesInPlace)
{
    Project().referenceComments[u"00001"] = {u"a much longer comment than the next one", u""};
    WriteProjectFile(PathOf("p.fpp"));
    const size_t oldSize = ReadBytes("p.fpp").size();

    // root ignores folder permissions, so the refusal is also simulated.
    const bool asRoot = geteuid() == 0;
    SetTemporaryRefusedForTesting(asRoot);
    // With a read-only folder no new entry can be made, but the existing file can still be
    // written.
    chmod(dir.str().c_str(), 0555);
    Project().referenceComments[u"00001"] = {u"short", u""};
    Project().modified = true;
    EXPECT_NO_THROW(WriteProjectFile(PathOf("p.fpp")));
    try {
        WriteProjectFile(PathOf("new.fpp"));
        ADD_FAILURE() << "a new file was made in a folder without room";
    } catch (const ErrorText& e) {
        EXPECT_EQ(e.text(),
                  u"Parse File Failed. - File Can Not Be Created. - " + PathOf("new.fpp") + u": Permission denied");
    }
    // Restored before reading back, and before the fixture's own cleanup runs.
    chmod(dir.str().c_str(), 0755);
    SetTemporaryRefusedForTesting(false);

    const Bytes now = ReadBytes("p.fpp");
    // The in-place write cuts the file to the new, shorter length, so no bytes of the longer
    // comment remain.
    EXPECT_LT(now.size(), oldSize);  // cut to the new length, no stale tail
    EXPECT_EQ(now, SerialiseProject(Project()));
    ProjectTables t;
    ReadProjectPath(dir.str() + "/p.fpp", t);
    EXPECT_EQ(t.referenceComments.at(u"00001").comment, u"short");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"p.fpp"});
}

TEST_F(ProjectFileTest, SaveIntoAMissingFolderCannotCreateTheFile)
{
    Project().modified = true;
    try {
        WriteProjectFile(PathOf("no-such-folder/p.fpp"));
        FAIL();
    } catch (const ErrorText& e) {
        EXPECT_EQ(e.text(), u"Parse File Failed. - File Can Not Be Created. - " + PathOf("no-such-folder/p.fpp") +
                                u": No such file or directory");
    }
    EXPECT_TRUE(Project().modified);
}

TEST_F(ProjectFileTest, SaveThroughASymbolicLinkKeepsTheLink)
{
    WriteProjectFile(PathOf("real.fpp"));
    std::filesystem::create_symlink(dir.path() / "real.fpp", dir.path() / "link.fpp");
    Project().referenceComments[u"00001"] = {u"via link", u""};
    // Saving through the link updates the target and leaves the link a link, not a regular file.
    WriteProjectFile(PathOf("link.fpp"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.fpp"));
    ProjectTables t;
    ReadProjectPath(dir.str() + "/real.fpp", t);
    EXPECT_EQ(t.referenceComments.at(u"00001").comment, u"via link");
}

TEST_F(ProjectFileTest, PipeWithHugeLengthFailsWithoutReservingIt)
{
    // A pipe has no known size: the reader must take what arrives, not what
    // is announced, and a length beyond any project is refused at once.
    struct Case {
        const char* name;
        uint32_t length;
        std::u16string message;
    };
    const std::vector<Case> cases = {
        {"far beyond", 0xFFFFFFF0u, u"Record Larger Than 16777216 Bytes."},
        {"one past the limit", kProjectRecordLimit + 1, u"Record Larger Than 16777216 Bytes."},
        {"at the limit", kProjectRecordLimit, u"Unexpected File End."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh FIFO; opening one for writing blocks until a reader opens it, so
        // the writer runs on its own thread.
        const std::string fifo = dir.str() + "/pipe.fpp";
        std::filesystem::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::thread writer([&] {
            std::ofstream out(fifo, std::ios::binary);
            // The record announces c.length bytes but carries only eight.
            Bytes b = Join({Header(), Record(0x0103, Words(4), c.length)});
            out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        });
        ProjectTables t;
        try {
            ReadProjectPath(fifo, t);
            ADD_FAILURE();
        } catch (const ErrorText& e) {
            // A length above the limit is refused at once; one exactly at the limit is accepted
            // and the read then finds the pipe's end.
            EXPECT_EQ(e.text(), u"Parse File Failed. - " + c.message);
        }
        writer.join();
    }
    // A file that holds such a record is refused the same way.
    const Bytes big(kProjectRecordLimit + 2, 0);
    WriteBytes("big.fpp", Join({Header(), Record(0x4000, big), EndRecord()}));
    ProjectTables t;
    try {
        ReadProjectPath(dir.str() + "/big.fpp", t);
        ADD_FAILURE();
    } catch (const ErrorText& e) {
        EXPECT_EQ(e.text(), u"Parse File Failed. - Record Larger Than 16777216 Bytes.");
    }
}

TEST_F(ProjectFileTest, ImportModesReplaceOnlyTheirMaps)
{
    ProjectData& p = Project();
    p.referenceComments[u"00009"] = {u"source", u""};
    p.networkComments[1] = u"source network";
    p.statusPages[u"A"] = {};
    p.statusPages[u"B"][0] = {u"40002", 1};
    p.configTable[cfg::Coils] = 1000;
    WriteProjectFile(PathOf("source.fpp"));

    ResetToNewProject();
    // The filled project has "Status Page 1" and "Page B" and one comment each of both kinds, so
    // each import's effect can be seen.
    FillProject();
    ProjectTables before = Project();
    // This mode replaces the page map with the file's pages: "Page B" is gone and the file's three
    // pages remain.
    ReadProjectPath(dir.str() + "/source.fpp", Project(), ProjectReadMode::StatusPages);
    EXPECT_EQ(Project().statusPages.size(), 3u);  // A, B and the source's own "Status Page 1"
    EXPECT_EQ(Project().statusPages.at(u"B").at(0).reference, u"40002");
    EXPECT_EQ(Project().referenceComments, before.referenceComments);
    EXPECT_EQ(Project().configTable, before.configTable);

    // This mode replaces both reference and network comments with the file's, leaving the ladder
    // and modified as they were.
    ReadProjectPath(dir.str() + "/source.fpp", Project(), ProjectReadMode::ReferenceComments);
    EXPECT_EQ(Project().referenceComments.size(), 1u);
    EXPECT_EQ(Project().networkComments.size(), 1u);
    EXPECT_EQ(Project().networkComments.at(1), u"source network");
    EXPECT_EQ(Project().ladderCode, before.ladderCode);
    EXPECT_EQ(Project().modified, before.modified);

    // Table records are skipped without their size rule in an import.
    WriteBytes("odd.fpp", Join({Header(), Record(0x0105, Words(3)), EndRecord()}));
    ReadProjectPath(dir.str() + "/odd.fpp", Project(), ProjectReadMode::ReferenceComments);
    // The file has no comment record, yet the import still replaces the comments, leaving them
    // empty.
    EXPECT_TRUE(Project().referenceComments.empty());
}

}  // namespace
