/*
 * Reads and writes project files: a fixed-size header, then records, each a 16-bit kind, a 32-bit
 * little-endian length, that many data bytes and a CRC16 of the data, up to an End record. Reading
 * pulls bytes from a Source (memory or a buffered file descriptor) through Parse into a
 * ParsedProject, and only after the whole file has parsed does Apply copy it into the caller's
 * ProjectTables, so a failure anywhere leaves the tables as they were. The read mode picks which
 * records are kept. Writing builds the same layout with Writer, converting text to code page 936.
 * Failures in both directions carry the parse-failed prefix from ParseFileFailedText.
 */
#include "core/files/project_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/common/crc16.h"
#include "core/common/error_text.h"
#include "core/common/message_table.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/files/project_messages.h"

namespace korvex {
namespace {

// --- Reading ---------------------------------------------------------------

[[noreturn]] void Fail(const MessageText& message) { throw ErrorText(Text(message)); }

// The file that could not be opened and the system's reason, as the writer names its failures.
[[noreturn]] void FailToOpen(const std::string& path, int error)
{
    // Any failure to open ends up here, including a path that names a directory, which is reported
    // as EISDIR.
    throw ErrorText(Text(msg::FileCanNotBeOpened) + Text(msg::ParseFileSeparator) + PathReason(path, error));
}

// Where the bytes come from: a file or memory. Remaining() is known for
// memory and regular files, which lets a huge announced length fail before
// anything is set aside for it.
class Source {
public:
    virtual ~Source() = default;
    // Reads up to n bytes; fewer only at the end.
    virtual size_t Read(uint8_t* out, size_t n) = 0;
    virtual std::optional<uint64_t> Remaining() const = 0;
};

// Remaining() is always exact here, so ReadExactly sizes its buffer in one step.
class MemorySource : public Source {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Read(uint8_t* out, size_t n) override
    {
        size_t k = std::min(n, bytes_.size() - pos_);
        std::copy_n(bytes_.data() + pos_, k, out);
        pos_ += k;
        return k;
    }
    std::optional<uint64_t> Remaining() const override { return bytes_.size() - pos_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

class FileSource : public Source {
public:
    explicit FileSource(const std::string& path)
    {
        // O_CLOEXEC keeps the descriptor out of any child process the program starts.
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            FailToOpen(path, errno);
        struct stat st {};
        if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
            // When fstat fails, `st` stays zeroed, S_ISDIR is false, and errno from fstat is
            // reported instead.
            const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
            close(fd_);
            FailToOpen(path, error);
        }
        // Only a regular file has a size worth trusting; for a pipe or device `left_` stays empty
        // and Remaining() reports an unknown length.
        if (S_ISREG(st.st_mode))
            left_ = static_cast<uint64_t>(st.st_size);
    }
    ~FileSource() override { close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Buffered: records are read a few bytes at a time.
    size_t Read(uint8_t* out, size_t n) override
    {
        size_t done = 0;
        while (done < n) {
            if (pos_ == filled_ && !Fill())
                break;  // end of file; a read error ends the data the same way
            size_t k = std::min(n - done, filled_ - pos_);
            std::copy_n(buffer_.data() + pos_, k, out + done);
            pos_ += k;
            done += k;
        }
        // Clamped at zero, so a file that grows after it was opened cannot wrap the count below
        // zero.
        if (left_)
            *left_ -= std::min<uint64_t>(*left_, done);
        return done;
    }
    std::optional<uint64_t> Remaining() const override { return left_; }

private:
    bool Fill()
    {
        for (;;) {
            // Retried only on EINTR; any other error, like end of file, leaves the buffer empty
            // and returns false.
            ssize_t k = read(fd_, buffer_.data(), buffer_.size());
            if (k < 0 && errno == EINTR)
                continue;
            pos_ = 0;
            filled_ = k > 0 ? static_cast<size_t>(k) : 0;
            return filled_ > 0;
        }
    }

    int fd_ = -1;
    std::optional<uint64_t> left_;
    std::array<uint8_t, 65536> buffer_;
    size_t pos_ = 0;
    size_t filled_ = 0;
};

// Reads exactly n bytes into `buffer` (resized to n) or fails with "Unexpected File End.".
void ReadExactly(Source& in, std::vector<uint8_t>& buffer, uint64_t n)
{
    // A known remaining length lets an oversized request fail before any memory is reserved.
    if (auto left = in.Remaining(); left && n > *left)
        Fail(msg::UnexpectedFileEnd);
    buffer.clear();
    // With an unknown length the buffer grows with what actually arrives.
    const uint64_t step = in.Remaining() ? n : 65536;
    while (buffer.size() < n) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(n - buffer.size(), step));
        size_t at = buffer.size();
        buffer.resize(at + want);
        if (in.Read(buffer.data() + at, want) != want)
            Fail(msg::UnexpectedFileEnd);
    }
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Everything a file brought, held apart until the whole file has been read.
struct ParsedProject {
    std::array<uint8_t, kProjectHeaderBytes> header{};
    std::optional<ConfigTable> configTable;
    std::optional<std::vector<uint16_t>> latchCoilTable, pulseTable, ladderCode, systemMap, userMap;
    std::map<std::u16string, ReferenceComment> referenceComments;
    std::map<uint32_t, std::u16string> networkComments;
    std::map<std::u16string, StatusPage> statusPages;
};

// An odd trailing byte is dropped; callers check for even sizes first.
std::vector<uint16_t> Words(std::span<const uint8_t> data)
{
    std::vector<uint16_t> words(data.size() / 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = Le16(data.data() + 2 * i);
    return words;
}

// A narrow string inside a field: up to its zero byte, converted from code
// page 936. A field without a zero byte or text that does not convert fails.
bool TakeString(std::span<const uint8_t> field, std::u16string& out)
{
    size_t end = 0;
    while (end < field.size() && field[end] != 0)
        ++end;
    if (end == field.size())
        return false;
    // Bytes after the first zero are ignored.
    return TryFromCp936(std::string_view(reinterpret_cast<const char*>(field.data()), end), out);
}

// A CountedString at `offset`: 16-bit count N, then an N-byte field ending in a zero byte.
bool TakeCounted(std::span<const uint8_t> data, size_t& offset, std::u16string& out)
{
    // The count N includes the terminating zero; the writer stores the text length plus one, so
    // "AB" is stored as count 3, then 'A', 'B', 0.
    if (data.size() < 2 || offset > data.size() - 2)
        return false;
    const size_t n = Le16(data.data() + offset);
    if (n > data.size() - offset - 2)
        return false;
    if (!TakeString(data.subspan(offset + 2, n), out))
        return false;
    offset += 2 + n;
    return true;
}

void ParseReferenceComment(std::span<const uint8_t> data, ParsedProject& p)
{
    size_t offset = 0;
    std::u16string key;
    ReferenceComment value;
    if (!TakeCounted(data, offset, key) || !TakeCounted(data, offset, value.comment) ||
        !TakeCounted(data, offset, value.description))
        Fail(msg::LoadingReferenceCommentError);
    p.referenceComments[std::move(key)] = std::move(value);
}

// A network comment is a 16-bit network number followed by zero-terminated text filling the rest
// of the record.
void ParseNetworkComment(std::span<const uint8_t> data, ParsedProject& p)
{
    std::u16string text;
    if (data.size() < 2 || !TakeString(data.subspan(2), text))
        Fail(msg::LoadingNetworkCommentError);
    // A second record for the same network replaces the first.
    p.networkComments[Le16(data.data())] = std::move(text);
}

void ParseStatusPage(std::span<const uint8_t> data, ParsedProject& p)
{
    size_t offset = 0;
    std::u16string name;
    // The length check is only reached once TakeCounted has succeeded, so `offset` is at most
    // data.size() and the subtraction cannot wrap.
    if (!TakeCounted(data, offset, name) || data.size() - offset < 2)
        Fail(msg::LoadingStatusInformationError);
    const size_t count = Le16(data.data() + offset);
    offset += 2;
    // Each item is 12 bytes: a 6-byte reference, a 16-bit column field, a 16-bit row field and a
    // 16-bit format.
    if (count > (data.size() - offset) / 12)
        Fail(msg::LoadingStatusInformationError);
    StatusPage page;
    for (size_t i = 0; i < count; ++i, offset += 12) {
        const uint8_t* item = data.data() + offset;
        size_t length = 0;
        // The reference ends at its first zero or after 6 bytes; a full field has no terminator.
        while (length < 6 && item[length] != 0)
            ++length;
        StatusItem value;
        if (!TryFromCp936(std::string_view(reinterpret_cast<const char*>(item), length), value.reference))
            Fail(msg::LoadingStatusInformationError);
        // Example: a column field of 20 and a row field of 3 give low 5 and high 2, so the key is
        // 0x00020005; SerialiseProject reverses this. A row field of 0 wraps to high 0xFFFF.
        const uint32_t low = Le16(item + 6) >> 2;
        const uint32_t high = static_cast<uint16_t>(Le16(item + 8) - 1);
        // The format is one byte; a stray high byte is dropped.
        value.format = static_cast<uint8_t>(Le16(item + 10) & 0xFF);
        page[(high << 16) | low] = std::move(value);
    }
    p.statusPages[std::move(name)] = std::move(page);
}

// Checks a fixed table's size and keeps its words.
void TakeTable(std::span<const uint8_t> data, size_t words, const MessageText& sizeError,
               std::optional<std::vector<uint16_t>>& into)
{
    // An exact size is required: a table that is too short or too long is refused, not padded or
    // cut.
    if (data.size() != words * 2)
        Fail(sizeError);
    into = Words(data);
}

ParsedProject Parse(Source& in, ProjectReadMode mode)
{
    ParsedProject p;
    std::vector<uint8_t> data;
    ReadExactly(in, data, kProjectHeaderBytes);
    std::copy(data.begin(), data.end(), p.header.begin());

    // Every record is still read and CRC-checked in every mode; the mode only decides which ones
    // are kept.
    const bool whole = mode == ProjectReadMode::Whole;
    const bool comments = whole || mode == ProjectReadMode::ReferenceComments;
    const bool pages = whole || mode == ProjectReadMode::StatusPages;
    for (;;) {
        uint8_t head[6];
        if (in.Read(head, sizeof head) != sizeof head)
            Fail(msg::UnexpectedFileEnd);
        const uint16_t kind = Le16(head);
        const uint32_t length = Le32(head + 2);
        // A file cut short says so first; a length no project has is refused.
        if (auto left = in.Remaining(); left && length > *left)
            Fail(msg::UnexpectedFileEnd);
        if (length > kProjectRecordLimit)
            Fail(msg::RecordTooLarge);
        ReadExactly(in, data, length);
        uint8_t crc[2];
        // The CRC covers only the data, not the kind or length.
        if (in.Read(crc, sizeof crc) != sizeof crc || Le16(crc) != Crc16(data))
            Fail(msg::CrcCheckError);

        const std::span<const uint8_t> d(data);
        switch (kind) {
        case tag::ConfigTable:
            if (whole) {
                std::optional<std::vector<uint16_t>> words;
                TakeTable(d, kConfigTableWords, msg::ConfigTableSizeError, words);
                p.configTable.emplace();
                // TakeTable has already required exactly kConfigTableWords words, so the copy
                // fills the table exactly.
                std::copy(words->begin(), words->end(), p.configTable->begin());
            }
            break;
        case tag::LatchCoil:
            if (whole)
                TakeTable(d, kLatchCoilWords, msg::LatchCoilSizeError, p.latchCoilTable);
            break;
        case tag::PulseTable:
            if (whole)
                TakeTable(d, kPulseTableWords, msg::PulseTableSizeError, p.pulseTable);
            break;
        case tag::LadderCode:
            if (whole) {
                if (d.size() % 2 != 0)
                    Fail(msg::LadderCodeSizeError);
                p.ladderCode = Words(d);
            }
            break;
        case tag::SystemMap:
            if (whole)
                TakeTable(d, kMapWords, msg::SystemMapSizeError, p.systemMap);
            break;
        case tag::UserMap:
            if (whole)
                TakeTable(d, kMapWords, msg::UserMapSizeError, p.userMap);
            break;
        case tag::ReferenceComment:
            if (comments)
                ParseReferenceComment(d, p);
            break;
        case tag::NetworkComment:
            if (comments)
                ParseNetworkComment(d, p);
            break;
        case tag::StatusPage:
            if (pages)
                ParseStatusPage(d, p);
            break;
        case tag::End:
            return p;  // whatever follows is never looked at
        default:
            break;  // a kind this program does not know: checked and skipped
        }
    }
}

// Entries in `source` are left moved-from; same keys in `target` are replaced, other keys kept.
template <typename Map>
void MergeInto(Map& target, Map& source)
{
    for (auto& [key, value] : source)
        target[key] = std::move(value);
}

// The header is taken in every mode. A table the file did not contain keeps its current value.
void Apply(ParsedProject& p, ProjectTables& t, ProjectReadMode mode)
{
    t.projectHeader = p.header;
    if (mode == ProjectReadMode::Whole) {
        if (p.configTable)
            t.configTable = *p.configTable;
        auto put = [](std::optional<std::vector<uint16_t>>& from, std::vector<uint16_t>& to) {
            if (from)
                to.assign(from->begin(), from->end());  // assign keeps the held room
        };
        put(p.latchCoilTable, t.latchCoilTable);
        put(p.pulseTable, t.pulseTable);
        put(p.ladderCode, t.ladderCode);
        put(p.systemMap, t.systemMap);
        put(p.userMap, t.userMap);
    }
    // Only the import modes empty their maps first; in Whole mode the file's entries are merged
    // over what is already there.
    if (mode == ProjectReadMode::ReferenceComments) {
        t.referenceComments.clear();
        t.networkComments.clear();
    }
    if (mode == ProjectReadMode::StatusPages)
        t.statusPages.clear();
    MergeInto(t.referenceComments, p.referenceComments);
    MergeInto(t.networkComments, p.networkComments);
    MergeInto(t.statusPages, p.statusPages);
}

// Wraps any parse failure with the parse-failed prefix.
ParsedProject ParseWrapped(Source& in, ProjectReadMode mode)
{
    try {
        return Parse(in, mode);
    } catch (const ErrorText& e) {
        throw ErrorText(ParseFileFailedText(e.text()));
    }
}

ParsedProject ParsePath(const std::string& path, ProjectReadMode mode)
{
    try {
        // Constructed inside the try so that an open failure gets the same prefix as a parse
        // failure.
        FileSource in(path);
        return Parse(in, mode);  // the file closes before the failure leaves
    } catch (const ErrorText& e) {
        throw ErrorText(ParseFileFailedText(e.text()));
    }
}

// --- Writing ---------------------------------------------------------------

class Writer {
public:
    // The finished file image; records are appended in the order they are opened.
    std::vector<uint8_t> out;

    void U16(uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Bytes(std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

    // Opens a record; Close() fills in the length and appends the CRC.
    size_t Open(uint16_t kind)
    {
        U16(kind);
        U32(0);
        return out.size();
    }
    void Close(size_t dataStart)
    {
        // The length is written back into the four bytes just before the data, low byte first.
        const size_t length = out.size() - dataStart;
        for (int i = 0; i < 4; ++i)
            out[dataStart - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
        U16(Crc16(std::span<const uint8_t>(out.data() + dataStart, length)));
    }
    template <typename Words>
    void Table(uint16_t kind, const Words& words)
    {
        size_t start = Open(kind);
        for (uint16_t w : words)
            U16(w);
        Close(start);
    }
};

// The message reads reason, then entry kind, then the entry's name, so the user can find the
// offending entry.
[[noreturn]] void FailEntry(const MessageText& why, const MessageText& kind, std::u16string_view name)
{
    throw ErrorText(Text(why) + Text(kind) + std::u16string(name));
}

// Text that has no code page 936 form fails with the entry named.
std::string Narrow(std::u16string_view text, const MessageText& kind, std::u16string_view name)
{
    std::string narrow;
    if (!TryToCp936(text, narrow))
        FailEntry(msg::TextNotInCodePage936, kind, name);
    return narrow;
}

// A CountedString; its 16-bit count holds at most 65534 text bytes.
void Counted(Writer& w, std::u16string_view text, const MessageText& kind, std::u16string_view name)
{
    std::string narrow = Narrow(text, kind, name);
    // 0xFFFE keeps size plus one, the stored count, within 16 bits.
    if (narrow.size() > 0xFFFE)
        FailEntry(msg::TextTooLong, kind, name);
    w.U16(static_cast<uint16_t>(narrow.size() + 1));
    w.Bytes(narrow);
    w.out.push_back(0);
}

// The 6-byte reference field of a status item. A longer text is cut to 6
// bytes, but never inside a two-byte character: a lone lead byte would make
// the page unreadable.
void ItemReference(Writer& w, const std::string& narrow)
{
    size_t keep = 0;
    for (size_t i = 0; i < narrow.size();) {
        // Under code page 936 a byte of 0x81 or more starts a two-byte character. Example: "ABC"
        // followed by two such characters keeps 5 bytes and pads with one zero, since the second
        // character would end at 7.
        size_t step = static_cast<uint8_t>(narrow[i]) >= 0x81 ? 2 : 1;
        if (i + step > 6)
            break;
        i += step;
        keep = i;
    }
    // Clamps the case where the text ends in a lead byte without its second byte.
    keep = std::min(keep, narrow.size());
    w.Bytes(std::string_view(narrow).substr(0, keep));
    for (size_t i = keep; i < 6; ++i)
        w.out.push_back(0);
}

}  // namespace

// Also used for write failures, so both directions report with the same prefix.
std::u16string ParseFileFailedText(std::u16string_view specific)
{
    return Text(msg::ParseFileFailed) + Text(msg::ParseFileSeparator) + std::u16string(specific);
}

// Parses fully before Apply, so `tables` is untouched if the bytes are rejected.
void ReadProjectBytes(std::span<const uint8_t> bytes, ProjectTables& tables, ProjectReadMode mode)
{
    MemorySource in(bytes);
    ParsedProject p = ParseWrapped(in, mode);
    Apply(p, tables, mode);
}

void ReadProjectPath(const std::string& utf8Path, ProjectTables& tables, ProjectReadMode mode)
{
    ParsedProject p = ParsePath(utf8Path, mode);
    Apply(p, tables, mode);
}

// The modified flag and file path change only once the read has succeeded; an exception skips
// both.
void ReadProjectFile(std::u16string_view path)
{
    ProjectData& project = Project();
    ReadProjectPath(ToUtf8(path), project, ProjectReadMode::Whole);
    project.modified = false;
    project.filePath = std::u16string(path);
}

// Unlike ReadProjectFile, this leaves the project's path and modified flag as they were.
void ImportProjectFile(std::u16string_view path, ProjectReadMode mode)
{
    ReadProjectPath(ToUtf8(path), Project(), mode);
}

// Records come out as header, fixed tables, ladder code, reference comments, network comments,
// status pages, then End. Maps are walked in key order, so the same tables always give the same
// bytes.
std::vector<uint8_t> SerialiseProject(const ProjectTables& t)
{
    try {
        Writer w;
        // An estimate only: the header, 64 KiB for the tables and comments, and the ladder code.
        w.out.reserve(kProjectHeaderBytes + 65536 + t.ladderCode.size() * 2);
        w.out.insert(w.out.end(), t.projectHeader.begin(), t.projectHeader.end());
        w.Table(tag::ConfigTable, t.configTable);
        w.Table(tag::LatchCoil, t.latchCoilTable);
        w.Table(tag::PulseTable, t.pulseTable);
        w.Table(tag::SystemMap, t.systemMap);
        w.Table(tag::UserMap, t.userMap);
        w.Table(tag::LadderCode, t.ladderCode);

        for (const auto& [reference, value] : t.referenceComments) {
            size_t start = w.Open(tag::ReferenceComment);
            Counted(w, reference, msg::EntryReferenceComment, reference);
            Counted(w, value.comment, msg::EntryReferenceComment, reference);
            Counted(w, value.description, msg::EntryReferenceComment, reference);
            w.Close(start);
        }
        // Network numbers fit 16 bits: the ladder memory holds far fewer networks.
        for (const auto& [network, text] : t.networkComments) {
            size_t start = w.Open(tag::NetworkComment);
            w.U16(static_cast<uint16_t>(network));
            w.Bytes(Narrow(text, msg::EntryNetworkComment, DecimalText(network)));
            w.out.push_back(0);
            w.Close(start);
        }
        for (const auto& [name, page] : t.statusPages) {
            // The page name is quoted in error messages.
            const std::u16string quoted = u"\"" + name + u"\"";
            size_t start = w.Open(tag::StatusPage);
            Counted(w, name, msg::EntryStatusPage, quoted);
            // A page has at most 16 x 3 cells, far below the 16-bit count.
            w.U16(static_cast<uint16_t>(page.size()));
            for (const auto& [key, item] : page) {
                ItemReference(w, Narrow(item.reference, msg::EntryStatusPage, quoted));
                // Inverse of the reader: key 0x00020005 is written as column field 20 and row
                // field 3.
                w.U16(static_cast<uint16_t>((key & 0xFFFF) * 4));
                w.U16(static_cast<uint16_t>((key >> 16) + 1));
                w.U16(item.format);
            }
            w.Close(start);
        }
        // An End record with no data, whose CRC covers zero bytes.
        w.Close(w.Open(tag::End));
        return std::move(w.out);
    } catch (const ErrorText& e) {
        throw ErrorText(ParseFileFailedText(e.text()));
    }
}

void WriteProjectFile(std::u16string_view path, bool replaceExisting)
{
    ProjectData& project = Project();
    // Outside the try: SerialiseProject already adds the prefix itself, so wrapping here would add
    // it twice.
    std::vector<uint8_t> bytes = SerialiseProject(project);
    try {
        // A project holds the PLC's password.
        WriteFileReplacing(ToUtf8(path), bytes, SecretFile(replaceExisting));
    } catch (const ErrorText& e) {
        throw ErrorText(ParseFileFailedText(e.text()));
    }
    // Reached only after the write succeeded, so a failed save leaves the project marked as
    // modified.
    project.modified = false;
    project.filePath = std::u16string(path);
}

}  // namespace korvex
