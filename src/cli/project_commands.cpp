// Project file commands: new, check, info, code, config, list. Each opens
// or creates the project exactly as the desktop program does; the output
// lines of the operation go to stderr, the command's own lines to stdout.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "core/common/text_conv.h"
#include "core/iomap/map_image.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "core/session/project_operations.h"

namespace korvex::cli {
namespace {

// Arguments arrive as UTF-8 and the project calls take UTF-16 paths.
std::u16string PathArgument(const std::string& argument) { return FromUtf8(argument); }

int Result(bool ok) { return ok ? kExitOk : kExitFailed; }

// Opens the project named by the argument; a failure also names the file.
bool Open(const std::string& path)
{
    if (OpenProject(PathArgument(path)))
        return true;
    ReportFilePath(path);
    return false;
}

int RunNew(const std::vector<std::string>& args)
{
    // An existing file is refused before any project is made.
    if (RefuseToReplace(args[0]))
        return kExitFailed;
    if (!NewProject())
        return kExitFailed;
    if (SaveProject(PathArgument(args[0]), ReplaceAllowed()))
        return kExitOk;
    // After a failed save the path is reported, as Open does after a failed open.
    ReportFilePath(args[0]);
    return kExitFailed;
}

int RunCheck(const std::vector<std::string>& args) { return Result(Open(args[0])); }

void PrintValue(const char* key, size_t value) { PrintLine(std::string(key) + ": " + std::to_string(value)); }

int RunInfo(const std::vector<std::string>& args)
{
    if (!Open(args[0]))
        return kExitFailed;
    const ProjectData& p = Project();
    size_t drops = 0;
    // A drop counts as used when its user map entry is nonzero.
    for (int d = 0; d < kDrops; ++d)
        drops += p.userMap[DropIndex(d)] != 0;
    PrintValue("networks", p.configTable[cfg::NetworkCount]);
    PrintValue("used memory", p.configTable[cfg::UsedLadderMemory]);
    PrintValue("available memory", p.configTable[cfg::AvailableLadderMemory]);
    PrintValue("total memory", p.configTable[cfg::TotalLadderMemory]);
    PrintValue("reference comments", p.referenceComments.size());
    PrintValue("network comments", p.networkComments.size());
    PrintValue("status pages", p.statusPages.size());
    PrintValue("drops", drops);
    return kExitOk;
}

std::string Hex4(unsigned value)
{
    char text[8];
    // Prints only the low 16 bits, always as four hex digits: 0x1A gives 001A.
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

int RunCode(const std::vector<std::string>& args)
{
    if (!Open(args[0]))
        return kExitFailed;
    for (const auto& network : Project().networks) {
        std::string line;
        // Prints one line per network with its words separated by single spaces; a network with no
        // code prints an empty line.
        for (uint16_t word : network->code)
            line += (line.empty() ? "" : " ") + Hex4(word);
        PrintLine(line);
    }
    return kExitOk;
}

int RunConfig(const std::vector<std::string>& args)
{
    if (!Open(args[0]))
        return kExitFailed;
    const ConfigTable& t = Project().configTable;
    // --show-password is the one extra flag registered for config below.
    const bool showPassword = FlagGiven("--show-password");
    for (size_t i = 0; i < t.size(); ++i) {
        if (IsPasswordWord(i) && !showPassword)
            PrintLine(std::to_string(i) + ": " + std::string(kMaskedPassword));
        else
            PrintLine(std::to_string(i) + ": " + std::to_string(t[i]) + " (0x" + Hex4(t[i]) + ")");
    }
    return kExitOk;
}

// The operands of a cell: a contact's or coil's reference, or a function
// block's name and its parameters ("-" for a node without a value).
std::u16string Operands(const Cell& cell, uint32_t discreteInputs)
{
    if (IsContact(cell.kind) || IsCoil(cell.kind))
        return u" " + BitAddressText(cell.ref, discreteInputs);
    if (cell.kind != ElementKind::FunctionBlock)
        return {};
    std::u16string text;
    // The low byte of the function word selects the function, and an unknown one shows as "?". A
    // parameter code that does not decode, or decodes to empty text, shows as "-".
    const FunctionDefinition* f = FindFunction(cell.functionWord & 0xFF);
    text += u" " + (f ? f->name : u"?");
    for (uint32_t code : cell.params) {
        auto p = ParameterFromCode(code);
        std::u16string value = p ? ParameterText(p->kind, p->value) : std::u16string();
        text += u" " + (value.empty() ? std::u16string(u"-") : value);
    }
    return text;
}

int RunList(const std::vector<std::string>& args)
{
    if (!Open(args[0]))
        return kExitFailed;
    const ProjectData& p = Project();
    const uint32_t discreteInputs = p.configTable[cfg::DiscreteInputs];
    size_t number = 0;
    for (const auto& network : p.networks) {
        // Networks are numbered from 0 in project order, and their comment lines are joined onto
        // the heading.
        std::u16string head = u"Network " + FromUtf8(std::to_string(number++));
        if (!network->comment.empty()) {
            head += u":";
            for (const auto& line : network->comment)
                head += u" " + line;
        }
        PrintLine(head);
        // Lists cells row by row, left to right. A cell with neither an element letter nor a
        // vertical link is skipped, and one with both prints the letter and operands, then V.
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                const Cell& cell = network->cell(x, y);
                const char letter = ElementLetter(cell.kind);
                if (!letter && !cell.vlink)
                    continue;
                std::u16string line = u"  " + FromUtf8(std::to_string(x) + "," + std::to_string(y));
                if (letter)
                    line += u" " + std::u16string(1, static_cast<char16_t>(letter)) + Operands(cell, discreteInputs);
                if (cell.vlink)
                    line += u" V";
                PrintLine(line);
            }
    }
    return kExitOk;
}

const CommandRegistrar kNew({"new", "FILE", "write a new project", 1, RunNew});
const CommandRegistrar kCheck({"check", "FILE", "open a project as Open does", 1, RunCheck});
const CommandRegistrar kInfo({"info", "FILE", "memory, comment, page and drop counts", 1, RunInfo});
const CommandRegistrar kCode({"code", "FILE", "code words, one network per line", 1, RunCode});
const CommandRegistrar kConfig({"config", "FILE", "the 64 configuration words (password words as ****)", 1,
                                 RunConfig, 0, "--show-password"});
const CommandRegistrar kList({"list", "FILE", "the ladder: column,row letter operands (V: link down)", 1, RunList});

}  // namespace
}  // namespace korvex::cli
