#pragma once
// Upload and download against the simulated PLC: projects to move, the
// packages the PLC saw, and the project's file image for "nothing changed".

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/text_conv.h"
#include "core/edit/change_engine.h"
#include "core/edit/memory_registration.h"
#include "core/files/project_file.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/ladder_fixtures.h"
#include "core/link/transfer.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "core/session/project_operations.h"
#include "link/project_image.h"
#include "link/sim_fixture.h"
#include "support/test_support.h"

namespace korvex::test {

inline constexpr uint32_t kInputs = 2048;  // discrete inputs of a new project

// A coil's BitAddress for coil number c (1-based) with the new project's inputs.
inline BitAddress CoilBit(uint32_t c) { return kInputs + c - 1; }

// Networks with every kind of code word: contacts (one on an extended
// address), coils of all five kinds, a line and a vertical link, and two
// counters with pulse words (so that the download adjustment has work).
inline std::vector<Network> MixedNetworks()
{
    std::vector<Network> list;
    Network a;
    PutBit(a, 0, 0, ElementKind::OpenContact, 3);
    PutBit(a, 1, 0, ElementKind::CloseContact, 9000);
    PutBit(a, 2, 0, ElementKind::HorizontalLine, 0);
    a.cell(0, 0).vlink = true;
    PutBit(a, 0, 1, ElementKind::OpenContact, 4);
    PutBit(a, 10, 0, ElementKind::Coil, CoilBit(1));
    PutBit(a, 10, 1, ElementKind::SetCoil, CoilBit(2));
    PutBit(a, 0, 2, ElementKind::OpenContact, 5);
    PutBit(a, 10, 2, ElementKind::ResetCoil, CoilBit(3));
    PutBit(a, 0, 3, ElementKind::OpenContact, 6);
    PutBit(a, 10, 3, ElementKind::UpPulseCoil, CoilBit(4));
    PutBit(a, 0, 4, ElementKind::OpenContact, 7);
    PutBit(a, 10, 4, ElementKind::DownPulseCoil, CoilBit(5));
    list.push_back(a);

    Network b;
    PutBit(b, 0, 0, ElementKind::OpenContact, 8);
    PutBlock(b, 1, 0, 8,
             {ParameterToCode(ReferenceKind::DecimalConstant, 10),
              ParameterToCode(ReferenceKind::HoldingRegister, 1)},
             0);
    PutBit(b, 10, 0, ElementKind::Coil, CoilBit(6));
    PutBit(b, 0, 3, ElementKind::OpenContact, 9);
    PutBlock(b, 1, 3, 8,
             {ParameterToCode(ReferenceKind::DecimalConstant, 20000),
              ParameterToCode(ReferenceKind::HoldingRegister, 2)},
             0);
    list.push_back(b);
    for (auto& n : list)
        NormaliseNetwork(n);
    return list;
}

// The code of `networks` followed by the empty network that ends every program.
inline std::vector<uint16_t> ProgramCode(const std::vector<Network>& networks)
{
    std::vector<uint16_t> code;
    for (const auto& n : networks)
        code.insert(code.end(), n.code.begin(), n.code.end());
    code.push_back(0xF000);
    code.push_back(0xA000);
    return code;
}

class TransferTest : public SimLinkTest {
protected:
    void SetUp() override
    {
        SimLinkTest::SetUp();
        // Short waits: a dropped package costs four of these.
        Settings().timeWait = 150;
        LoadFunctionCatalogueFrom(BuiltDataDir() + "/Config.Enu/Function.ini");
        Settings().downloadMap = true;
        RestartPlc();
    }
    // A PLC fresh from the factory, logging every package it sees.
    void RestartPlc()
    {
        ClearLog();
        sim::SimOptions o;
        o.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        };
        StartPlc(o);
    }

    // The open project: New, then `code` as its program, rebuilt.
    static void LoadProgram(const std::vector<uint16_t>& code)
    {
        std::lock_guard lock(DataLock());
        ProjectData& p = Project();
        SetNewState(p, false);
        p.ladderCode = code;
        RebuildDerivedData();
    }

    // A project with something in every table upload and download move:
    // the mixed program, latch bits, two map units with their own words and
    // changed port settings. It has a name and unsaved changes.
    static void LoadFullProject()
    {
        LoadProgram(ProgramCode(MixedNetworks()));
        std::lock_guard lock(DataLock());
        ProjectData& p = Project();
        p.configTable[cfg::MapUnits] = 2;
        p.configTable[cfg::Port1Setting] = 0x0002;
        p.configTable[cfg::Port2Extra] = 0x0501;
        p.latchCoilTable[0] = 0x8001;
        p.latchCoilTable[63] = 0x1234;
        p.latchCoilTable[64] = 0x00F0;
        p.latchCoilTable[639] = 0xFFFF;  // the last word of the tenth block (9984 coils)
        for (size_t i = 0; i < 2 * 165; ++i)
            p.userMap[i] = static_cast<uint16_t>(0x100 + i);
        p.filePath = u"/projects/line.fpp";
        p.modified = true;
    }

    // Two edits of the program, the second undone: a history to keep.
    static void EditProgram()
    {
        std::lock_guard lock(DataLock());
        CommitChange(Project(), 0, 0, {EmptyNetwork()});
        CommitChange(Project(), 0, 0, {EmptyNetwork()});
        UndoChange(Project());
    }

    using Image = test::Image;
    static Image ProjectImage() { return ImageOfProject(); }

    // Request payload sizes of one operation, from the PLC's log.
    std::vector<int> RequestSizes(uint8_t code)
    {
        const std::string name = ToUtf8(OperationName(code)) + ": ";
        std::vector<int> sizes;
        std::lock_guard lock(logMutex_);
        for (const auto& line : log_)
            if (line.rfind(name, 0) == 0)
                sizes.push_back(std::atoi(line.c_str() + name.size()));
        return sizes;
    }
    int Requests(uint8_t code) { return static_cast<int>(RequestSizes(code).size()); }
    void ClearLog()
    {
        std::lock_guard lock(logMutex_);
        log_.clear();
    }

    template <class F>
    auto Plc(F&& f)
    {
        return plc().WithState(std::forward<F>(f));
    }

    // Questions answered in order: the keep-online question included.
    void Answer(std::initializer_list<int> answers) { ui().answers.assign(answers.begin(), answers.end()); }

    std::vector<Box> InformationBoxes() const
    {
        std::vector<Box> boxes;
        for (const auto& b : const_cast<TransferTest*>(this)->ui().Boxes())
            if (b.style == (mb::Ok | mb::IconInformation))
                boxes.push_back(b);
        return boxes;
    }
    std::vector<std::u16string> Questions() const
    {
        std::vector<std::u16string> q;
        for (const auto& b : const_cast<TransferTest*>(this)->ui().Boxes())
            if ((b.style & mb::ButtonMask) == mb::YesNo)
                q.push_back(b.text);
        return q;
    }

private:
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace korvex::test
