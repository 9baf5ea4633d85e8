#include "core/files/recovery.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/common/error_text.h"
#include "core/common/paths.h"
#include "core/common/safe_file_write.h"
#include "core/common/small_file.h"
#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/project/ui_notify.h"

namespace korvex {
namespace {

std::mutex g_mutex;
std::string g_folderOverride;
// The list is read, changed and written back whole: one change at a time,
// as the window writes its copies on a thread of their own.
std::recursive_mutex g_listMutex;

struct Line {
    long pid = 0;
    std::string recovery;
    std::string project;
};

std::string ListPath() { return RecoveryDataFolder() + "/recovery.list"; }

// Lines with tabs inside the paths would not read back; such paths get no line.
bool Plain(const std::string& s) { return s.find('\t') == std::string::npos && s.find('\n') == std::string::npos; }

std::vector<Line> ReadList()
{
    std::vector<Line> lines;
    // Only a regular file of ours at that name is the list; anything else
    // (a link, a pipe) reads as an empty list and is replaced at the next write.
    const SmallFileRead read = ReadSmallFile(ListPath(), 1u << 20, false);
    std::istringstream in(read.bytes.value_or(std::string()));
    std::string text;
    while (std::getline(in, text)) {
        const size_t a = text.find('\t');
        const size_t b = a == std::string::npos ? a : text.find('\t', a + 1);
        if (b == std::string::npos)
            continue;
        Line l;
        l.pid = std::strtol(text.substr(0, a).c_str(), nullptr, 10);
        l.recovery = text.substr(a + 1, b - a - 1);
        l.project = text.substr(b + 1);
        lines.push_back(std::move(l));
    }
    return lines;
}

void WriteList(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& l : lines)
        text += std::to_string(l.pid) + "\t" + l.recovery + "\t" + l.project + "\n";
    WriteFileReplacing(ListPath(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Running(long pid) { return pid > 0 && (pid == getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The project's path from the root, as the list keeps it: a relative one
// counts from the current folder. Nothing is resolved: the name is the
// user's, links and all.
std::string FullPath(std::string path)
{
    if (path.empty() || path.front() == '/')
        return path;
    std::string here(4096, '\0');
    if (::getcwd(here.data(), here.size()) == nullptr)
        return path;
    here.resize(std::char_traits<char>::length(here.c_str()));
    while (path.rfind("./", 0) == 0)
        path.erase(0, 2);
    return (here == "/" ? std::string() : here) + "/" + path;
}
std::string FullPath(std::u16string_view projectPath) { return FullPath(ToUtf8(projectPath)); }

uint64_t PathHash(std::string_view path)
{
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : path)
        h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return h;
}

// The project's file name as it begins a copy's name: control characters
// become '_', and a long name is cut (at a whole UTF-8 character) so that
// the copy's name stays within what a folder holds.
std::string ReadableName(std::string_view fullPath)
{
    constexpr size_t kLongest = 120;
    const size_t slash = fullPath.rfind('/');
    std::string name(slash == std::string_view::npos ? fullPath : fullPath.substr(slash + 1));
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    if (name.size() > kLongest) {
        size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    if (name.empty() || name == "." || name == "..")
        name = "project";
    return name;
}

std::string CopyPathFor(const std::string& fullPath)
{
    if (fullPath.empty())
        return RecoveryCopyFolder() + "/untitled.fpp.recovery";
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PathHash(fullPath)));
    return RecoveryCopyFolder() + "/" + ReadableName(fullPath) + "-" + hash + ".recovery";
}

// Removes the lines (and the copies they name) of this process for the
// project `project` other than `keep`; true when any went.
bool DropOwnOtherCopies(std::vector<Line>& lines, const std::string& project, const std::string& keep)
{
    const long pid = getpid();
    const auto end = std::remove_if(lines.begin(), lines.end(), [&](const Line& l) {
        // An earlier version listed the project as it was named, maybe relative.
        if (l.pid != pid || l.recovery == keep || (l.project != project && FullPath(l.project) != project))
            return false;
        ::unlink(l.recovery.c_str());
        return true;
    });
    const bool dropped = end != lines.end();
    lines.erase(end, lines.end());
    return dropped;
}

}  // namespace

void SetRecoveryDataFolderForTesting(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_folderOverride = folder;
}

std::string RecoveryDataFolder()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_folderOverride.empty()) {
            MakeFolders(g_folderOverride);
            return g_folderOverride;
        }
    }
    return UserDataDir();
}

std::string RecoveryCopyFolder()
{
    const std::string folder = RecoveryDataFolder() + "/recovery";
    MakeFolders(folder);
    return folder;
}

std::string RecoveryPathFor(std::u16string_view projectPath) { return CopyPathFor(FullPath(projectPath)); }

RecoveryImage MakeRecoveryImage(const ProjectTables& tables)
{
    RecoveryImage image;
    image.projectPath = FullPath(tables.filePath);
    image.copyPath = CopyPathFor(image.projectPath);
    image.bytes = SerialiseProject(tables);
    return image;
}

void WriteRecoveryImage(const RecoveryImage& image)
{
    const std::string& copy = image.copyPath;
    const std::string& project = image.projectPath;
    {
        // The list line goes first: a process that dies at any moment after
        // the copy exists has it listed, so the next start always finds it.
        // A line whose copy was never written is skipped when the list is read.
        std::lock_guard lock(g_listMutex);
        std::vector<Line> lines = ReadList();
        const long pid = getpid();
        bool changed = DropOwnOtherCopies(lines, project, copy);
        auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.recovery == copy; });
        const bool listed = it != lines.end() && it->pid == pid && it->project == project;
        if (!listed && Plain(copy) && Plain(project)) {
            if (it != lines.end())
                lines.erase(it);
            lines.push_back({pid, copy, project});
            changed = true;
        }
        if (changed)
            WriteList(lines);
    }
    // The copy holds what the project holds, the PLC's password among it:
    // nobody but this user may read it.
    FileWriteOptions options = SecretFile();
    options.mode = 0600;
    WriteFileReplacing(copy, image.bytes, options);
}

void WriteRecovery(const ProjectTables& tables) { WriteRecoveryImage(MakeRecoveryImage(tables)); }

namespace {

void RemoveCopy(const std::string& copy, const std::string* project = nullptr)
{
    std::lock_guard lock(g_listMutex);
    ::unlink(copy.c_str());
    std::vector<Line> lines = ReadList();
    bool changed = project && DropOwnOtherCopies(lines, *project, copy);
    const auto end = std::remove_if(lines.begin(), lines.end(), [&](const Line& l) { return l.recovery == copy; });
    changed = changed || end != lines.end();
    lines.erase(end, lines.end());
    if (!changed)
        return;
    try {
        WriteList(lines);
    } catch (const ErrorText&) {
        // A stale line names a copy that is gone: it is skipped when read.
    }
}

}  // namespace

void RemoveRecovery(std::u16string_view projectPath)
{
    const std::string project = FullPath(projectPath);
    RemoveCopy(CopyPathFor(project), &project);
}

std::vector<RecoveryEntry> PendingRecoveries()
{
    std::vector<RecoveryEntry> entries;
    for (const Line& l : ReadList()) {
        struct stat st {};
        if (Running(l.pid) || ::stat(l.recovery.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        entries.push_back({l.recovery, FromUtf8(l.project), static_cast<int64_t>(st.st_mtime)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const RecoveryEntry& a, const RecoveryEntry& b) { return a.savedAt > b.savedAt; });
    return entries;
}

void ClaimRecovery(const RecoveryEntry& entry)
{
    std::lock_guard lock(g_listMutex);
    std::vector<Line> lines = ReadList();
    for (Line& l : lines)
        if (l.recovery == entry.recoveryPath)
            l.pid = getpid();
    try {
        WriteList(lines);
    } catch (const ErrorText&) {
    }
}

void DiscardRecovery(const RecoveryEntry& entry) { RemoveCopy(entry.recoveryPath); }

size_t RemoveStaleTemporaries()
{
    // The folders where this user's saves last went: the data folder and
    // those of the listed copies and their projects.
    std::vector<std::string> folders{RecoveryDataFolder(), RecoveryCopyFolder()};
    auto add = [&](const std::string& path) {
        const size_t slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    for (const Line& l : ReadList()) {
        add(l.recovery);
        if (!l.project.empty())
            add(l.project);
    }
    size_t removed = 0;
    for (const std::string& folder : folders)
        removed += RemoveStaleSavingTemporaries(folder);
    return removed;
}

}  // namespace korvex
