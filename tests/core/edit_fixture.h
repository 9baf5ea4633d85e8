#pragma once
// The editing tests' fixture: a new project with a small catalogue of our
// own, scripted answers and recorded notifications, selection helpers and a
// picture of every table an edit may touch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/ini_file.h"
#include "core/edit/cell_edit.h"
#include "core/edit/change_engine.h"
#include "core/edit/memory_registration.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"
#include "support/test_support.h"

namespace korvex::test {

//   code 1 TMR  height 3: preset (34D), accumulator (4), base (A)
//   code 2 ADD  height 2: a (34E), b (34E), result (4)
//   code 3 SIX  height 1: six constants (E): 7 words, full with any extension
//   code 4 NOP  height 1: one node without value
//   code 5 BITS height 1: coil or input words (01)
inline const char16_t* kEditCatalogue = uR"([TYPE]
G=Test
[Test]
1=TMR
2=ADD
3=SIX
4=NOP
5=BITS
[TMR]
NAME=TMR
DESCRIPTION=timer
EDIT=3
CODE=1
NODE=3
NODE0=PRESET
DESC0=preset
PARA0=34D
NODE1=ACCUM
DESC1=accumulator
PARA1=4
NODE2=BASE
DESC2=time base
PARA2=A
[ADD]
NAME=ADD
DESCRIPTION=addition
EDIT=2
CODE=2
NODE=3
NODE0=A
DESC0=a
PARA0=34E
NODE1=B
DESC1=b
PARA1=34E
NODE2=R
DESC2=result
PARA2=4
[SIX]
NAME=SIX
DESCRIPTION=six constants
EDIT=1
CODE=3
NODE=6
NODE0=A
DESC0=a
PARA0=E
NODE1=B
DESC1=b
PARA1=E
NODE2=C
DESC2=c
PARA2=E
NODE3=D
DESC3=d
PARA3=E
NODE4=E
DESC4=e
PARA4=E
NODE5=F
DESC5=f
PARA5=E
[NOP]
NAME=NOP
DESCRIPTION=no value
EDIT=1
CODE=4
NODE=1
NODE0=X
DESC0=x
PARA0=
[BITS]
NAME=BITS
DESCRIPTION=bit words
EDIT=1
CODE=5
NODE=1
NODE0=W
DESC0=word of bits
PARA0=01
)";

inline constexpr uint32_t kInputs = 2048;
inline BitAddress CoilBit(uint32_t n) { return kInputs + n - 1; }
inline BitAddress InputBit(uint32_t n) { return n - 1; }

// Everything a commit, undo or redo may change.
struct EditState {
    std::vector<NetworkPtr> networks;
    ConfigTable config{};
    std::vector<uint16_t> ladderCode, pulseTable, coilCounts;
    std::map<uint32_t, std::u16string> networkComments;
    size_t cursor = 0;
    std::vector<std::pair<std::vector<NetworkPtr>, std::vector<NetworkPtr>>> changes;

    static EditState Capture(const ProjectData& p = Project())
    {
        EditState s;
        for (const auto& n : p.networks)
            s.networks.push_back(n);
        s.config = p.configTable;
        s.ladderCode = p.ladderCode;
        s.pulseTable = p.pulseTable;
        s.coilCounts = p.coilCounts;
        s.networkComments = p.networkComments;
        s.cursor = p.history.cursor;
        for (const auto& c : p.history.changes)
            s.changes.emplace_back(c.removed, c.inserted);
        return s;
    }
    bool operator==(const EditState&) const = default;
};

// The program as its code and comments, network by network.
inline std::vector<std::pair<std::vector<uint16_t>, std::vector<std::u16string>>> Program(
    const ProjectData& p = Project())
{
    std::vector<std::pair<std::vector<uint16_t>, std::vector<std::u16string>>> out;
    for (const auto& n : p.networks)
        out.emplace_back(n->code, n->comment);
    return out;
}

class EditTest : public ::testing::Test {
public:
    ServicesScope services;
    NotifyRecorder notes;

    void SetUp() override
    {
        LoadFunctionCatalogue(IniFile::Parse(kEditCatalogue));
        NewProgram();
    }
    void TearDown() override { SetOnlineChangeHook({}); }

    static void NewProgram()
    {
        ProjectData& p = Project();
        NewProjectTables(p);
        p.networks.clear();
        RebuildProgram(p);
        ResetEditing(p);
    }

    static ProjectData& P() { return Project(); }
    static const Network& Net(size_t n) { return Project().networks.at(n); }
    static const Cell& At(size_t n, int x, int y) { return Net(n).cell(x, y); }
    static size_t Count() { return Project().networks.size(); }

    static void Select(int n, int x, int y) { SelectArea(n, x, y, x + 1, y + 1); }
    static void SelectArea(int n, int x1, int y1, int x2, int y2)
    {
        CellSelection& s = Project().selection;
        s.first = s.end = n;
        s.x = x1;
        s.y = y1;
        s.x1 = x1;
        s.y1 = y1;
        s.x2 = x2;
        s.y2 = y2;
    }
    static void SelectNetworks(int first, int end)
    {
        CellSelection& s = Project().selection;
        s.Clear();
        s.first = first;
        s.end = end;
    }

    // Places an open contact on `ref` at (n, x, y).
    static void Contact(int n, int x, int y, const char16_t* ref = u"10001")
    {
        Select(n, x, y);
        PlaceElement(ElementKind::OpenContact, ref);
    }
    static void CoilAt(int n, int y, const char16_t* ref = u"00001", ElementKind kind = ElementKind::Coil)
    {
        Select(n, 0, y);
        PlaceElement(kind, ref);
    }

    // Whether `f` refuses silently and leaves everything as it was.
    template <typename F>
    static ::testing::AssertionResult RefusedSilently(F&& f)
    {
        const EditState before = EditState::Capture();
        try {
            f();
        } catch (const ErrorText& e) {
            if (!e.silent())
                return ::testing::AssertionFailure() << "refused with a message";
            if (!(EditState::Capture() == before))
                return ::testing::AssertionFailure() << "refused but changed the project";
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "not refused";
    }
};

}  // namespace korvex::test
