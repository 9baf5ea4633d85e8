#pragma once
// Small ladder programs for the simulator and monitoring tests, built with
// the editor's own translation, so that what the PLC runs is exactly what
// the project would send.

#include <string>
#include <vector>

#include "core/ladder/function_catalogue.h"
#include "core/ladder/model.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_parameters.h"
#include "support/test_support.h"

namespace korvex::test {

inline void LoadShippedFunctions() { LoadFunctionCatalogueFrom(BuiltDataDir() + "/Config.Enu/Function.ini"); }

// The counts of a new project, which the simulated PLC also starts with.
inline ReferenceRanges DefaultRanges() { return ReferenceRanges::From(NewConfigTable()); }

inline BitAddress Bit(const char16_t* text)
{
    const auto r = ParseDataReference(text, DefaultRanges());
    return r ? BitAddressOf(*r, DefaultRanges().discreteInputs) : 0;
}

class NetworkBuilder {
public:
    NetworkBuilder& Contact(int x, int y, const char16_t* ref, bool closed = false)
    {
        Cell& c = net_.cell(x, y);
        c.kind = closed ? ElementKind::CloseContact : ElementKind::OpenContact;
        c.ref = Bit(ref);
        return *this;
    }
    NetworkBuilder& Line(int x, int y)
    {
        net_.cell(x, y).kind = ElementKind::HorizontalLine;
        return *this;
    }
    NetworkBuilder& Link(int x, int y)
    {
        net_.cell(x, y).vlink = 1;
        return *this;
    }
    // A coil of any of the five kinds in column 10 of row y.
    NetworkBuilder& Coil(int y, const char16_t* ref, ElementKind kind = ElementKind::Coil)
    {
        Cell& c = net_.cell(kCoilColumn, y);
        c.kind = kind;
        c.ref = Bit(ref);
        return *this;
    }
    // A function block by code with its node texts ("" for a node without value).
    NetworkBuilder& Block(int x, int y, uint32_t code, const std::vector<std::u16string>& nodes, int pulseSlot = -1)
    {
        Cell& c = net_.cell(x, y);
        c.kind = ElementKind::FunctionBlock;
        c.functionWord = static_cast<uint16_t>(0xE000 | code);
        c.pulseSlot = static_cast<int16_t>(pulseSlot);
        c.params.clear();
        for (const auto& text : nodes) {
            if (text.empty()) {
                c.params.push_back(kNoValueCode);
                continue;
            }
            auto p = ParseParameter(text, DefaultRanges());
            c.params.push_back(p ? ParameterToCode(p->kind, p->value, DefaultRanges()) : kNoValueCode);
        }
        return *this;
    }
    Network Build()
    {
        Network n = net_;
        NormaliseNetwork(n);
        return n;
    }
    std::vector<uint16_t> Code() { return Build().code; }

private:
    Network net_;
};

// The words the PLC holds for these networks (the download form: the
// function word after a pulse word counts the pulse word).
inline std::vector<uint16_t> PlcProgram(const std::vector<std::vector<uint16_t>>& networks)
{
    std::vector<uint16_t> all;
    for (const auto& n : networks)
        all.insert(all.end(), n.begin(), n.end());
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if ((all[i] & 0xF800) == 0xC000 && (all[i + 1] & 0xF000) == 0xE000)
            all[i + 1] = static_cast<uint16_t>(all[i + 1] + 0x200);
    return all;
}

}  // namespace korvex::test
