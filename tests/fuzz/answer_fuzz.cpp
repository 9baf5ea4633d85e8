// Any bytes as the PLC's answer to every package builder: each either
// fails with an ErrorText or returns what its operation promises.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/common/error_text.h"
#include "core/iomap/map_difference.h"
#include "core/link/frame.h"
#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/transfer_blocks.h"
#include "core/settings/link_settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Answers every request with the fuzz bytes, either as they are or wrapped
// into a well-formed frame (so the package checks are reached too).
class FuzzLine : public korvex::FrameTransport {
public:
    // The bytes returned for every request; they replace the frame buffer.
    Bytes answer;
    bool wrap = false;
    // Receives the request in data and overwrites it with the answer; a request shorter than six
    // bytes or with a different second byte ends the run.
    void ExchangeFrame(std::vector<uint8_t>& data, const korvex::AnswerShape& shape) override
    {
        if (data.size() < 6 || data[1] != 13)
            __builtin_trap();  // every request is a whole frame
        // Runs the completeness check over the raw fuzz bytes against the shape this request
        // expects, whatever the wrap flag.
        korvex::IsCompleteAnswer(answer.data(), answer.size(), shape);
        data = answer;
        // With wrap set, a header and CRC are put round the bytes, so the answer gets past the
        // frame checks and the package checks see the fuzz bytes.
        if (wrap) {
            korvex::AddModbusHeader(data, 1);
            korvex::AddCrc(data);
        }
    }
};

// Stops the run when a builder's promise about its output is broken.
void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process: the operation name table is built, and the time command's sleep is
    // set to zero so runs do not wait.
    static bool ready = [] {
        korvex::BuildOperationNameTable();
        korvex::Settings().timeCommandSleep = 0;
        return true;
    }();
    (void)ready;
    // Byte 0 picks the builder, bit 0 of byte 1 the wrapping, and the rest is the answer; fewer
    // than two bytes leave nothing to test.
    if (size < 2)
        return 0;
    FuzzLine line;
    line.wrap = data[1] & 1;
    line.answer.assign(data + 2, data + size);
    // Every builder sends through the installed transport, and the previous one is put back after
    // the call.
    korvex::FrameTransport* previous = korvex::SetTransport(&line);
    Bytes d;
    try {
        // A builder that throws ErrorText skips its Check, so each Check only tests an answer that
        // was accepted.
        switch (data[0] % 20) {
        case 0: korvex::pkg::ReadConfigTable(d, 0); break;
        // A write consumes the buffer it is given: 128 bytes in, none left.
        case 1: d.assign(128, 0); korvex::pkg::WriteConfigTable(d, 0); Check(d.empty()); break;
        case 2: korvex::pkg::ReadLatchCoil(d, 3, 0); Check(d.size() == 128); break;
        case 3: d.assign(128, 0); korvex::pkg::WriteLatchCoil(d, 3, 0); break;
        case 4: korvex::pkg::ReadLadderCode(d, 2, 0); break;
        case 5: d.assign(240, 0); korvex::pkg::WriteLadderCode(d, 1, 0); break;
        case 6: {
            korvex::pkg::ReadMap(d, 7, 0);
            // An accepted map read yields 166 bytes, which then go through the user map
            // comparison.
            Check(d.size() == 166);
            // What a download names of the PLC's user map beside the project's.
            korvex::MapImage map = korvex::EmptyMap();
            korvex::StoreMapBlock(map, 0, 0, d);
            korvex::UserMapDifferences(korvex::EmptyMap(), map, 1);
            break;
        }
        case 7: d.assign(166, 0); korvex::pkg::WriteMap(d, 7, 0); break;
        case 8: korvex::pkg::RunPlc(0); break;
        case 9: korvex::pkg::StopPlc(0, 3, 4); break;
        case 10: korvex::pkg::LeavePlc(0); break;
        case 11: korvex::pkg::WriteFlash(d); break;
        case 12: korvex::pkg::CheckFlash(d); break;
        case 13: korvex::pkg::DeleteLadderCode(1, 5, {0x12345678}); break;
        case 14: korvex::pkg::InsertLadderCode({1, 2}, 3, {0xF000, 0xA000}); break;
        case 15: {
            // The item list goes in through d, and ReadReference must hand back as many bytes.
            const Bytes items = {0x10, 0x00, 0x10, 0x80, 0x01, 0x40};
            d = items;
            korvex::pkg::ReadReference(d);
            Check(d.size() == items.size());
            break;
        }
        case 16: korvex::pkg::WriteReference({0x0010, 1, 0xFFFE}); break;
        case 17: korvex::pkg::GetLadderCurrentPage(d, 1, 0); break;
        case 18: Check(korvex::pkg::GetTime(0).size() == 8); break;
        case 19: korvex::pkg::SetTerminateTimeout(10, 0); break;
        }
    } catch (const korvex::ErrorText&) {
    }
    // ErrorText is caught above as the allowed failure; any other exception ends the run.
    korvex::SetTransport(previous);
    return 0;
}
