/*
 * Builds seeded random ProjectTables for tests, plus helpers to serialise them and read file bytes
 * back. Make() starts from reset tables with empty maps. It scatters random words over the header,
 * config, latch, pulse and map tables, then derives ReferenceRanges from the resulting config.
 * From those ranges it builds each ladder network with RandomNetwork(), which fills parameters
 * through RandomParameter() and then normalises the network. Every draw comes from the one
 * generator in rng_, so a given seed always rebuilds the same project, as long as the draw order
 * is unchanged.
 */
#pragma once
// Random projects for the text form and diff tests: every table the file
// holds, networks built from random cells by the program's own
// normalisation, texts with quotes, escapes, line breaks and Chinese.

#include <random>
#include <string>

#include "core/files/project_file.h"
#include "core/iomap/map_image.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"

namespace korvex::test {

class ProjectGenerator {
public:
    // Each seed gives its own fixed sequence, so a failing test can be rerun with its seed to get
    // the same project again.
    explicit ProjectGenerator(uint32_t seed) : rng_(seed) {}

    // Returns a uniform value from 0 to n - 1, so n must be at least 1; Below(1) is always 0.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // Chance(30) is true when the draw from 0..99 is below 30, which is 30 of the 100 values.
    bool Chance(int percent) { return Below(100) < percent; }

    std::u16string RandomText(int maxLength = 12)
    {
        // Holds quotes, a backslash, CR, LF, tab, a control character and Chinese, so the text
        // form's escaping and line handling are exercised.
        static const std::u16string kAlphabet = u"abcXYZ 019_-;#\"\\\r\n\t\x01电机启动停止中文";
        std::u16string s;
        // Length runs from 0 to maxLength, so empty strings occur too.
        const int length = Below(maxLength + 1);
        for (int i = 0; i < length; ++i)
            s.push_back(kAlphabet[static_cast<size_t>(Below(static_cast<int>(kAlphabet.size())))]);
        return s;
    }

    uint32_t RandomParameter(uint32_t function, size_t node, const ReferenceRanges& ranges)
    {
        // For the first node of functions 0x48 and 0x49 the value is built digit-wise: with draws
        // 3, 1 and 4 it is 300 + 20 + 5 = 325; the range is 11 to 1548.
        if (node == 0 && (function == 0x48 || function == 0x49))
            return static_cast<uint32_t>(Below(16) * 100 + (1 + Below(4)) * 10 + 1 + Below(8));
        // Draw 0 gives no value, 1 gives a raw 16-bit word, and 2 and 3 both give a typed
        // reference, so half the parameters are typed references.
        switch (Below(4)) {
        case 0: return kNoValueCode;
        case 1: return static_cast<uint32_t>(Below(0x10000));
        default: {
            // Picks one of the ReferenceKind values 1 to 8.
            const auto kind = static_cast<ReferenceKind>(1 + Below(8));
            uint32_t limit = ranges.Limit(kind);
            // Constants, P and L numbers get fixed limits here; the other kinds keep the limit
            // from the project's ranges.
            if (kind == ReferenceKind::DecimalConstant || kind == ReferenceKind::HexConstant)
                limit = 65535;
            else if (kind == ReferenceKind::PNumber)
                limit = 15;
            else if (kind == ReferenceKind::LNumber)
                limit = 150;
            // P numbers and both constant kinds may be 0; every other kind starts at 1.
            const uint32_t low = kind == ReferenceKind::PNumber || kind == ReferenceKind::DecimalConstant ||
                                         kind == ReferenceKind::HexConstant
                                     ? 0
                                     : 1;
            // A kind whose range limit is 0 has no valid value at all, so it falls back to no
            // value.
            if (limit < low)
                return kNoValueCode;
            // The value is drawn from low to limit inclusive: for LNumber, Below(150) gives
            // 0..149, so the value is 1..150.
            const auto value = low + static_cast<uint32_t>(Below(static_cast<int>(limit - low + 1)));
            return ParameterToCode(kind, value, ranges);
        }
        }
    }

    // A normalised network from random cells; the empty network when they do not translate.
    std::vector<uint16_t> RandomNetwork(const ReferenceRanges& ranges)
    {
        // Each cell starts empty, and the loop places at most 13 elements.
        Network n;
        const int elements = Below(14);
        for (int i = 0; i < elements; ++i) {
            const int x = Below(kColumns), y = Below(kRows);
            Cell& c = n.cell(x, y);
            // Two draws can hit the same cell; Reset drops whatever the earlier draw left there,
            // such as parameters.
            c.Reset();
            if (x == kCoilColumn) {
                static const ElementKind coils[] = {ElementKind::Coil, ElementKind::SetCoil, ElementKind::ResetCoil,
                                                    ElementKind::UpPulseCoil, ElementKind::DownPulseCoil};
                c.kind = coils[Below(5)];
                // Coil references are placed after ranges.discreteInputs, the same way the
                // operations test fixture numbers coil 00001 as 2048 when there are 2048 inputs.
                c.ref = ranges.discreteInputs + static_cast<BitAddress>(Below(2000));
            } else if (Chance(15) && !FunctionEntries().empty()) {
                const auto& entries = FunctionEntries();
                const FunctionDefinition& f = entries[static_cast<size_t>(Below(static_cast<int>(entries.size())))];
                c.kind = ElementKind::FunctionBlock;
                c.functionWord = static_cast<uint16_t>(0xE000 | f.code);
                // Half of the blocks get no pulse slot (-1); the rest get a slot from 0 to 2047.
                c.pulseSlot = static_cast<int16_t>(Chance(50) ? -1 : Below(2048));
                // One parameter is drawn per node of the definition, so the count of params always
                // matches f.nodes.
                for (size_t k = 0; k < f.nodes.size(); ++k)
                    c.params.push_back(RandomParameter(static_cast<uint32_t>(f.code), k, ranges));
            } else if (Chance(20)) {
                c.kind = ElementKind::HorizontalLine;
            } else {
                c.kind = Chance(50) ? ElementKind::OpenContact : ElementKind::CloseContact;
                c.ref = static_cast<BitAddress>(Chance(80) ? Below(4000) : Below(0x10000));
            }
            // A vertical link is never set on the last row.
            if (y < kRows - 1 && Chance(25))
                c.vlink = 1;
        }
        try {
            // Normalisation may throw on a random layout; the catch accepts any exception and
            // returns the two-word fallback instead.
            NormaliseNetwork(n);
        } catch (...) {
            return {0xF000, 0xA000};
        }
        // n.code is the word form that NormaliseNetwork produced.
        return n.code;
    }

    ProjectTables Make()
    {
        ProjectTables t;
        // Reset happens before any random writes, so each table has its default size and content;
        // the indices drawn below stay in range.
        ResetProjectTables(t);
        FillEmptyMap(t.userMap);
        FillEmptyMap(t.systemMap);
        // The index draws can repeat, so fewer than 5 bytes may actually change.
        if (Chance(30))
            for (int i = 0; i < 5; ++i)
                t.projectHeader[static_cast<size_t>(Below(256))] = static_cast<uint8_t>(Below(256));
        if (Chance(30))
            for (int i = 0; i < 8; ++i)
                t.configTable[static_cast<size_t>(Below(kConfigTableWords))] = static_cast<uint16_t>(Below(0x10000));
        // Runs 0 to 5 times; the loop count is drawn once, at the start.
        for (int i = Below(6); i > 0; --i)
            t.latchCoilTable[static_cast<size_t>(Below(kLatchCoilWords))] = static_cast<uint16_t>(Below(0x10000));
        for (int i = Below(4); i > 0; --i)
            t.pulseTable[static_cast<size_t>(Below(kPulseTableWords))] = static_cast<uint16_t>(Below(0x10000));
        for (auto* map : {&t.userMap, &t.systemMap})
            for (int i = Below(10); i > 0; --i)
                (*map)[static_cast<size_t>(Below(kMapWords))] = static_cast<uint16_t>(Below(0x10000));

        // The ranges come from the randomised config, so RandomParameter follows whatever limits
        // that config gives.
        const ReferenceRanges ranges = ReferenceRanges::From(t.configTable);
        // From 0 to 24 networks, so a program with no drawn networks also occurs.
        const int networks = Below(25);
        t.ladderCode.clear();
        for (int i = 0; i < networks; ++i) {
            std::vector<uint16_t> code = RandomNetwork(ranges);
            if (Chance(3))
                code = {0xF000, static_cast<uint16_t>(Below(0x10000)), 0xFFFF};  // words that do not decode
            t.ladderCode.insert(t.ladderCode.end(), code.begin(), code.end());
            // The comment is keyed by network index i, so it names one of the drawn networks.
            if (Chance(40))
                t.networkComments[static_cast<uint32_t>(i)] = RandomText(30);
        }
        // The closing pair is appended even when no network was drawn, so ladderCode never ends up
        // empty.
        t.ladderCode.insert(t.ladderCode.end(), {0xF000, 0xA000});
        // This key is at least three past the count of drawn networks, so it names a network
        // beyond the program's end.
        if (Chance(10))
            t.networkComments[static_cast<uint32_t>(networks + 3)] = RandomText();
        for (int i = Below(20); i > 0; --i)
            t.referenceComments[RandomText(6)] = {RandomText(20), RandomText(20)};
        for (int i = Below(4); i > 0; --i) {
            // operator[] creates the page if its name is new. Pages already in the tables after
            // ResetProjectTables stay beside the random ones.
            StatusPage& page = t.statusPages[RandomText(8)];
            for (int k = Below(6); k > 0; --k)
                page[static_cast<uint32_t>(Below(16) << 16 | Below(3))] = {RandomText(6),
                                                                           static_cast<uint8_t>(Below(256))};
        }
        return t;
    }

    // What Korvex writes and reads back of `t`: its file bytes.
    std::vector<uint8_t> FileOf(const ProjectTables& t) { return SerialiseProject(t); }

private:
    // Every random draw in the class goes through this one engine.
    std::mt19937 rng_;
};

// The tables a file holds, read exactly as stored.
inline ProjectTables TablesOfFile(const std::vector<uint8_t>& bytes)
{
    ProjectTables t;
    ResetProjectTables(t);
    // Clears the pages that ResetProjectTables leaves, so the result holds only the pages the file
    // itself stores.
    t.statusPages.clear();
    ReadProjectBytes(bytes, t);
    return t;
}

}  // namespace korvex::test
