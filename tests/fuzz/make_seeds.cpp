// Makes the seed corpus of every fuzz target from our own writers: project
// files and their text form, code words, clipboard blocks, settings files,
// requests to the PLC and the simulated PLC's answers to them. Each target
// starts from inputs that its reader accepts, so the fuzzer spends its time
// past the first checks.
//
//   korvex_fuzz_seeds OUTDIR PROJECT.fpp... -- INI...
//
// writes OUTDIR/<target>/<name> for every target (the folders must exist or
// are made). The corpus in tests/fuzz/corpus is made this way.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/edit/memory_registration.h"
#include "core/files/project_file.h"
#include "core/files/project_text.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/ladder_clipboard.h"
#include "core/link/frame.h"
#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/telnet_com_port.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"
#include "plcsim/plc_simulator.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace korvex;

fs::path g_out;

void Write(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::ofstream f(dir / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + (dir / name).string());
}

Bytes ReadAll(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

Bytes Words(uint8_t first, const std::vector<uint16_t>& words, bool withFirst = true)
{
    Bytes b;
    if (withFirst)
        b.push_back(first);
    for (uint16_t w : words) {
        b.push_back(static_cast<uint8_t>(w & 0xFF));
        b.push_back(static_cast<uint8_t>(w >> 8));
    }
    return b;
}

std::string Stem(const std::string& path) { return fs::path(path).stem().string(); }

// Project files as written by the save, and their text form.
void ProjectSeeds(const std::vector<std::string>& projects)
{
    ProjectTables fresh;
    NewProjectTables(fresh);
    const Bytes image = SerialiseProject(fresh);
    Write("project_file_fuzz", "new_project.fpp", image);
    Write("project_text_fuzz", "new_project.fpp", image);
    const std::string text = ProjectToText(fresh);
    Write("project_text_fuzz", "new_project.txt", Bytes(text.begin(), text.end()));
    for (const std::string& path : projects) {
        ProjectTables t;
        ResetProjectTables(t);
        ReadProjectPath(path, t);
        const Bytes bytes = SerialiseProject(t);
        Write("project_file_fuzz", Stem(path) + ".fpp", bytes);
        Write("project_text_fuzz", Stem(path) + ".fpp", bytes);
        const std::string form = ProjectToText(t);
        Write("project_text_fuzz", Stem(path) + ".txt", Bytes(form.begin(), form.end()));
    }
}

// Code words: each network alone and the whole program (decoder and
// rebuild), and the whole program as the simulated PLC's memory.
void CodeSeeds(const std::vector<std::string>& projects)
{
    for (const std::string& path : projects) {
        ProjectData p;
        ResetProjectTables(p);
        ReadProjectPath(path, p);
        RebuildProgram(p);
        Write("decode_fuzz", Stem(path) + "_program", Words(0x01, p.ladderCode));
        Write("decode_fuzz", Stem(path) + "_program_comments", Words(0x1F, p.ladderCode));
        Write("scan_fuzz", Stem(path) + "_program", Words(0, p.ladderCode, false));
        for (size_t i = 0; i < p.networks.size(); ++i)
            Write("decode_fuzz", Stem(path) + "_network" + std::to_string(i + 1), Words(0x00, p.networks.at(i).code));
    }
}

// Clipboard blocks as Copy writes them (a cell area and two networks), for
// the raw mode of the paste target, and the header bytes of its own modes.
void ClipboardSeeds(const std::string& project)
{
    ProjectData p;
    ResetProjectTables(p);
    ReadProjectPath(project, p);
    RebuildProgram(p);
    ClipboardData cells;
    cells.selection = {-1, -1, 0, 0, 0, 0, 11, 3};
    cells.grid = p.networks.at(0).cells;
    ClipboardData networks;
    networks.networks = {p.networks.at(0), p.networks.at(1)};
    struct Case { const char* name; uint8_t where; uint8_t mode; const ClipboardData* data; };
    const Case cases[] = {
        {"cells_at_cell", 0x0C, 0, &cells},       {"cells_at_network", 0x90, 0, &cells},
        {"networks_at_cell", 0x00, 0, &networks}, {"networks_at_network", 0xA1, 0, &networks},
        {"copy_cells_mode", 0x17, 1, nullptr},    {"copy_networks_mode", 0x80, 2, nullptr},
    };
    for (const Case& c : cases) {
        Bytes b = {c.where, c.mode};
        if (c.data) {
            const Bytes block = PutLadderClipboard(*c.data);
            b.insert(b.end(), block.begin(), block.end());
        }
        Write("paste_fuzz", c.name, b);
    }
}

// What a device server sends on an RFC 2217 connection, after the byte that
// picks the fuzz target's read size: its agreement and acknowledgements, its
// refusals and offers, no-ops and other bare commands between line bytes,
// notices, subnegotiations cut short or too long, doubled 0xFF, and a server
// that offers the same refused option again and again.
void TelnetSeeds()
{
    using namespace korvex::telnet;
    // (termios.h makes ECHO a macro.)
    constexpr uint8_t kNoOp = 241, kGoAhead = 249, kAreYouThere = 246, kEcho = 1, kTerminalType = 24;
    // An answer with a 0xFF in it, escaped as the server sends it.
    Bytes answer{op::ReadConfigTable, 2, 0xFF, 0x0D};
    AddModbusHeader(answer, 1);
    AddCrc(answer);
    Bytes line;
    TelnetComPort::Escape(answer.data(), answer.size(), line);
    auto seed = [](uint8_t step, std::initializer_list<Bytes> parts) {
        Bytes b{step};
        for (const Bytes& p : parts)
            b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    const Bytes agree{IAC, DO, COM_PORT_OPTION, IAC, DO, BINARY, IAC, WILL, BINARY};
    const Bytes acks{IAC, SB, COM_PORT_OPTION, 101, 0, 0, 0x4B, 0, IAC, SE,
                     IAC, SB, COM_PORT_OPTION, 102, 8, IAC, SE,
                     IAC, SB, COM_PORT_OPTION, 103, 3, IAC, SE,
                     IAC, SB, COM_PORT_OPTION, 104, 1, IAC, SE};
    Bytes echoes;
    for (int i = 0; i < 64; ++i)
        echoes.insert(echoes.end(), {IAC, WILL, kEcho});
    Bytes noOps{0x01};
    for (int i = 0; i < 16; ++i)
        noOps.insert(noOps.end(), {IAC, kNoOp});
    Bytes overlong{IAC, SB, COM_PORT_OPTION, 107};
    overlong.insert(overlong.end(), 80, 0x55);
    overlong.insert(overlong.end(), {IAC, SE});
    const Bytes refuseThenAgree{IAC, DONT, COM_PORT_OPTION, IAC, WONT, BINARY, IAC, DO,   COM_PORT_OPTION,
                                IAC, WILL, BINARY,          IAC, DONT, BINARY, IAC, DO,   BINARY};
    const Bytes offers{IAC, WILL, kEcho,
                       IAC, DO,   kTerminalType,
                       IAC, WILL, 5,
                       IAC, DO,   SUPPRESS_GO_AHEAD,
                       IAC, WILL, SUPPRESS_GO_AHEAD,
                       IAC, WONT, SUPPRESS_GO_AHEAD,
                       IAC, DONT, SUPPRESS_GO_AHEAD,
                       IAC, WONT, kEcho,
                       IAC, DONT, kTerminalType};
    const Bytes bareCommands{0x01, IAC, kNoOp, 0x02, IAC, kGoAhead, 0x03, IAC, kAreYouThere, 0x04, IAC, SE, 0x05, IAC};
    // Line and modem state notices (one with a doubled 0xFF), another
    // option's subnegotiation, and one cut short by a command.
    const Bytes notices{IAC, SB, COM_PORT_OPTION, 106, 0x10, IAC, SE,
                        IAC, SB, COM_PORT_OPTION, 107, IAC, IAC, IAC, SE,
                        IAC, SB, kTerminalType, 0, IAC, SE,
                        IAC, SB, COM_PORT_OPTION, 101, 0, IAC, WILL, kEcho, 0x07};
    const Bytes crNul{IAC, IAC, '\r', 0, IAC, IAC, IAC, IAC, 'x', '\r', '\n'};
    const std::pair<const char*, Bytes> seeds[] = {
        {"agree_acknowledge_answer", seed(0, {agree, acks, line})},
        {"agree_in_pieces", seed(2, {agree, acks, line})},
        {"refuse_then_agree", seed(1, {refuseThenAgree, acks})},
        {"offers_refused", seed(0, {offers})},
        {"echo_offered_again_and_again", seed(0, {echoes})},
        {"no_ops_after_a_line_byte", seed(0, {agree, noOps})},
        {"bare_commands_between_line_bytes", seed(3, {bareCommands})},
        {"notices_and_cut_subnegotiations", seed(4, {agree, notices, overlong, line})},
        {"doubled_ff_and_cr_nul", seed(5, {crNul, agree, {'\r', 0, IAC, IAC}})},
    };
    for (const auto& [name, bytes] : seeds)
        Write("telnet_fuzz", name, bytes);
}

// Password files as people write them: one line, with or without its line
// break, CR LF, a second line, and a line longer than the reader's cap.
void PasswordLineSeeds()
{
    const std::string seeds[][2] = {
        {"plain", "secret12\n"},   {"no_line_break", "secret12"}, {"crlf", "secret12\r\nsecond line\n"},
        {"empty_line", "\n"}, {"long", std::string(100, 'x') + "\n"},
    };
    for (const auto& [name, text] : seeds)
        Write("password_line_fuzz", name, Bytes(text.begin(), text.end()));
}

void IniSeeds(const std::vector<std::string>& inis)
{
    for (const std::string& path : inis) {
        const Bytes bytes = ReadAll(path);
        const std::string name = fs::path(path).parent_path().filename().string() + "_" + fs::path(path).filename().string();
        Write("ini_fuzz", name, bytes);
        if (fs::path(path).filename() == "Module.ini")
            Write("module_catalogue_fuzz", name, bytes);
    }
}

// Inputs files as tests and demos write them, with the lines the reader
// skips, and a project text that names latch ranges across word edges.
// A PDF laid out as the printer writes one (info, catalog, page tree, three
// pages, one cross-reference table), for the bookmarks.
void PdfSeeds()
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> at;
    auto put = [&](const std::string& body) {
        at.push_back(pdf.size());
        pdf += std::to_string(at.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    put("<<\n/Producer (seed)\n>>");
    put("<<\n/Type /Catalog\n/Pages 3 0 R\n>>");
    put("<<\n/Type /Pages\n/Kids \n[\n4 0 R\n5 0 R\n6 0 R\n]\n/Count 3\n>>");
    for (int k = 0; k < 3; ++k)
        put("<<\n/Type /Page\n/Parent 3 0 R\n/MediaBox [0 0 612 792]\n>>");
    const size_t xref = pdf.size();
    pdf += "xref\n0 7\n0000000000 65535 f \n";
    char entry[24];
    for (size_t offset : at) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<<\n/Size 7 \n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n" + std::to_string(xref) + " \n%%EOF\n";
    Write("pdf_outline_fuzz", "three_pages.pdf", Bytes(pdf.begin(), pdf.end()));
}

void InputsSeeds()
{
    const std::pair<const char*, std::string> files[] = {
        {"switches", "10001=1\n10002=0\n30001=123\n"},
        {"commented", "# a conveyor\n10001 = 1  # start\r\n\n30002=65535\nbogus\n40001=1\n"},
        {"edges", "14096=1\n14097=1\n10000=1\n34096=7\n34097=7\n30001=65536\n1=1\n"},
    };
    for (const auto& [name, text] : files)
        Write("sim_inputs_fuzz", name, Bytes(text.begin(), text.end()));
    // Control lines as the window sends them, and the answers it reads.
    const std::pair<const char*, std::string> control[] = {
        {"field", "set 10001=1\nset 10002=0 30001=123\nstatus\n"},
        {"scans", "pause\nstep\nstep 10\nrun\nstep 0\nstep 1001\nbogus\n\n"},
        {"answers", "scan 0 0 running plc-running\nscan 12 120 paused plc-stopped\n/dev/pts/4\nerror x\n"},
        {"values", "get 10001 30001 14096\nget 40001\ninputs 10001=1 30001=65535\ninputs 101=1 10001=2\n"},
    };
    for (const auto& [name, text] : control)
        Write("sim_control_fuzz", name, Bytes(text.begin(), text.end()));
    const std::string latch = std::string(kTextFormatLine) +
                              "\nlatch 00001\nlatch 00005-00020\nlatch 00016-00017\nlatch 00001-012288\n";
    Write("project_text_fuzz", "latch_ranges.txt", Bytes(latch.begin(), latch.end()));
}

// Passes every request to a simulated PLC (never started) and keeps the
// request package and the answer frame.
class Recorder : public FrameTransport {
public:
    explicit Recorder(sim::PlcSimulator& plc) : plc_(plc) {}
    Bytes request;  // package: code, marker, payload
    Bytes answer;   // the whole answer frame
    void ExchangeFrame(std::vector<uint8_t>& data, const AnswerShape&) override
    {
        request.assign(data.begin() + 2, data.end() - 2);
        const auto a = plc_.HandleFrame(data);
        answer = a ? *a : Bytes{};
        data = answer;
    }

private:
    sim::PlcSimulator& plc_;
};

// The answer target's cases, in its order: each builder once.
const std::function<void()> kBuilders[20] = {
    [] { Bytes d; pkg::ReadConfigTable(d, 0); },
    [] { Bytes d(128, 0); pkg::WriteConfigTable(d, 0); },
    [] { Bytes d; pkg::ReadLatchCoil(d, 3, 0); },
    [] { Bytes d(128, 0); pkg::WriteLatchCoil(d, 3, 0); },
    [] { Bytes d; pkg::ReadLadderCode(d, 2, 0); },
    [] { Bytes d(240, 0); pkg::WriteLadderCode(d, 1, 0); },
    [] { Bytes d; pkg::ReadMap(d, 7, 0); },
    [] { Bytes d(166, 0); pkg::WriteMap(d, 7, 0); },
    [] { pkg::RunPlc(0); },
    [] { pkg::StopPlc(0, 3, 4); },
    [] { pkg::LeavePlc(0); },
    [] { Bytes d; pkg::WriteFlash(d); },
    [] { Bytes d; pkg::CheckFlash(d); },
    [] { pkg::DeleteLadderCode(1, 5, {0x12345678}); },
    [] { pkg::InsertLadderCode({1, 2}, 3, {0xF000, 0xA000}); },
    [] { Bytes d = {0x10, 0x00, 0x10, 0x80, 0x01, 0x40}; pkg::ReadReference(d); },
    [] { pkg::WriteReference({0x0010, 1, 0xFFFE}); },
    [] { Bytes d; pkg::GetLadderCurrentPage(d, 1, 0); },
    [] { pkg::GetTime(0); },
    [] { pkg::SetTerminateTimeout(10, 0); },
};

// The simulated PLC's answers for the answer target (as a frame, and as the
// package the target wraps itself), and the requests for the simulator's
// own target (each alone, and all in one run as the target reads them).
void LinkSeeds(const std::string& project)
{
    BuildOperationNameTable();
    Settings().timeCommandSleep = 0;
    ProjectTables t;
    ResetProjectTables(t);
    ReadProjectPath(project, t);
    sim::SimOptions options;
    options.program = t.ladderCode;
    options.run = true;
    sim::PlcSimulator plc(options);
    Recorder line(plc);
    FrameTransport* previous = SetTransport(&line);
    Bytes run;
    for (uint8_t i = 0; i < 20; ++i) {
        line.request.clear();
        line.answer.clear();
        try {
            kBuilders[i]();
        } catch (const ErrorText&) {
            // An exception answer is a seed too.
        }
        const std::string name = "op" + std::to_string(i);
        if (!line.answer.empty()) {
            Bytes framed = {i, 0};
            framed.insert(framed.end(), line.answer.begin(), line.answer.end());
            Write("answer_fuzz", name + "_frame", framed);
            if (line.answer.size() > 4) {
                Bytes wrapped = {i, 1};
                wrapped.insert(wrapped.end(), line.answer.begin() + 2, line.answer.end() - 2);
                Write("answer_fuzz", name + "_package", wrapped);
            }
        }
        if (!line.request.empty() && line.request.size() < 256) {
            Bytes one = {static_cast<uint8_t>(line.request.size())};
            one.insert(one.end(), line.request.begin(), line.request.end());
            Write("plcsim_fuzz", name + "_request", one);
            run.insert(run.end(), one.begin(), one.end());
        }
    }
    Write("plcsim_fuzz", "every_request", run);
    SetTransport(previous);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: korvex_fuzz_seeds OUTDIR PROJECT.fpp... -- INI...\n";
        return 2;
    }
    g_out = argv[1];
    std::vector<std::string> projects, inis;
    bool ini = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--")
            ini = true;
        else
            (ini ? inis : projects).push_back(a);
    }
    try {
        // The shipped instruction set, copied beside the program by the build.
        LoadFunctionCatalogueFrom(ExecutableDir() + "/Config.Enu/Function.ini");
        ProjectSeeds(projects);
        CodeSeeds(projects);
        if (!projects.empty()) {
            ClipboardSeeds(projects.front());
            LinkSeeds(projects.front());
        }
        IniSeeds(inis);
        InputsSeeds();
        PasswordLineSeeds();
        TelnetSeeds();
        PdfSeeds();
    } catch (const ErrorText& e) {
        std::cerr << "korvex_fuzz_seeds: " << ToUtf8(e.text()) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "korvex_fuzz_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
