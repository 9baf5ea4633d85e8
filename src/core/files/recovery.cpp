#include "core/files/recovery.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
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

std::string RecoveryPathFor(std::u16string_view projectPath)
{
    if (projectPath.empty())
        return RecoveryDataFolder() + "/untitled.fpp.recovery";
    return ToUtf8(projectPath) + ".recovery";
}

void WriteRecovery(const ProjectTables& tables)
{
    const std::string copy = RecoveryPathFor(tables.filePath);
    const std::vector<uint8_t> bytes = SerialiseProject(tables);
    // The list line goes first: a process that dies at any moment after the
    // copy exists has it listed, so the next start always finds it. A line
    // whose copy was never written is skipped when the list is read.
    const std::string project = ToUtf8(tables.filePath);
    std::vector<Line> lines = ReadList();
    const long pid = getpid();
    auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.recovery == copy; });
    const bool listed = it != lines.end() && it->pid == pid && it->project == project;
    if (!listed && Plain(copy) && Plain(project)) {
        if (it != lines.end())
            lines.erase(it);
        lines.push_back({pid, copy, project});
        WriteList(lines);
    }
    // The copy holds what the project holds, the PLC's password among it:
    // nobody but this user may read it.
    FileWriteOptions options = SecretFile();
    options.mode = 0600;
    WriteFileReplacing(copy, bytes, options);
}

namespace {

void RemoveCopy(const std::string& copy)
{
    ::unlink(copy.c_str());
    std::vector<Line> lines = ReadList();
    const auto end = std::remove_if(lines.begin(), lines.end(), [&](const Line& l) { return l.recovery == copy; });
    if (end == lines.end())
        return;
    lines.erase(end, lines.end());
    try {
        WriteList(lines);
    } catch (const ErrorText&) {
        // A stale line names a copy that is gone: it is skipped when read.
    }
}

}  // namespace

void RemoveRecovery(std::u16string_view projectPath) { RemoveCopy(RecoveryPathFor(projectPath)); }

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
    std::vector<std::string> folders{RecoveryDataFolder()};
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
