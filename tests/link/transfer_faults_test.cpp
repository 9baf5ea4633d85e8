// A fault at every step of upload and download: the step's own failure
// text with the reason, reported once, and the open project exactly as it
// was before (its file image, name, unsaved-changes mark and networks).

#include <gtest/gtest.h>

#include "core/link/package.h"
#include "core/link/transfer_blocks.h"
#include "link/fault_walk.h"
#include "link/transfer_fixture.h"

using namespace korvex;
using test::Failed;
using test::Fault;
using test::FaultCase;
using test::kBadCrc;
using test::kOtherStation;
using test::kTimeOut;
using test::OnOperation;
using test::TransferTest;

namespace {

// Button results scripted in a case's answers, one for each question in the order the questions
// come.
constexpr int kNo = mb::IdNo;
constexpr int kYes = mb::IdYes;
constexpr int kCancel = mb::IdCancel;

// Writes the four words that PasswordWords gives into the configuration from cfg::Password on, so
// the PLC demands a password other than the one the case answers with.
void SetPassword(sim::PlcSimulator& plc, const char* password)
{
    const auto words = PasswordWords(password);
    plc.WithState([&](sim::PlcState& s) {
        for (int i = 0; i < 4; ++i)
            s.config[cfg::Password + i] = words[i];
    });
}

// Walk hands FaultWalk::Walk an operation in three parts: open prepares each case, run starts the
// worker, and then checks the notification codes the worker left.
class TransferFaultTest : public test::FaultWalk<TransferTest> {
protected:
    // Upload or download against a fresh PLC with the fault.
    void Walk(const std::vector<FaultCase>& cases, bool upload)
    {
        test::WalkedOperation op;
        op.open = [this, upload](const FaultCase& c) {
            // Each case starts from a fresh PLC, the case's map setting and no scripted password,
            // so nothing carries over from the case before.
            RestartPlc();
            Settings().downloadMap = c.downloadMap;
            ui().password.reset();
            if (upload) {
                // The PLC holds the full project; another project is open.
                LoadFullProject();
                // The three answers are all No, for the download's questions, keep-online
                // included.
                Answer({kNo, kNo, kNo});
                ASSERT_TRUE(DownloadWorker());
            }
            // The project is loaded again so that the open one, not the one just downloaded, is
            // what must survive.
            LoadFullProject();
            EditProgram();
            const Image before = ProjectImage();
            // Two commits with the second undone give 2 changes with the cursor at 1, so the
            // editing history is part of what must be kept.
            ASSERT_EQ(before.changes, 2u);
            ASSERT_EQ(before.cursor, 1u);
        };
        op.run = [upload] { return upload ? UploadWorker() : DownloadWorker(); };
        op.then = [upload](const FaultCase&, const test::Outcome& outcome) {
            const std::vector<NotifyCode>& codes = outcome.codes;
            using C = NotifyCode;
            // Whatever the fault, the codes must end this way: upload ends with ProjectReplaced,
            // ProjectReload, ProjectReplaced, and download ends with a single ProjectReplaced.
            const std::vector<C> endCodes = upload
                                                ? std::vector{C::ProjectReplaced, C::ProjectReload, C::ProjectReplaced}
                                                : std::vector{C::ProjectReplaced};
            // Guards the tail comparison, which steps back endCodes.size() codes from the end.
            ASSERT_GE(codes.size(), endCodes.size());
            EXPECT_EQ(std::vector<NotifyCode>(codes.end() - static_cast<long>(endCodes.size()), codes.end()), endCodes);
        };
        FaultWalk::Walk(cases, op);
    }
};

}  // namespace

// Each case gives a name, the fault set on the PLC, the scripted answers and the expected failure
// text, whose second part is the reason.
TEST_F(TransferFaultTest, EveryUploadStep)
{
    const std::vector<FaultCase> cases = {
        {"wrong password",
         [this](sim::PlcSimulator& plc) {
             SetPassword(plc, "othrpass");
             ui().password = u"guess";
         },
         {},
         Failed(u"Upload : Log In PLC Failed.", u"Password Error.")},
        {"log in lost", OnOperation(op::ReadConfigTable, Fault::Drop), {},
         Failed(u"Upload : Log In PLC Failed.", kTimeOut)},
        {"configuration damaged", OnOperation(op::ReadConfigTable, Fault::Corrupt, 1), {},
         Failed(u"Upload : Read Config Table Failed.", kBadCrc)},
        {"system map from another station", OnOperation(op::ReadMap, Fault::WrongStation), {},
         Failed(u"Upload : Read System Map Failed.", kOtherStation)},
        {"user map lost", OnOperation(op::ReadMap, Fault::Drop, 4), {},
         Failed(u"Upload : Read User Map Failed.", kTimeOut)},
        {"code damaged", OnOperation(op::ReadLadderCode, Fault::Corrupt), {},
         Failed(u"Upload : Read Ladder Code Failed.", kBadCrc)},
        // The PLC announces more code than it gives: reading would never end.
        {"code runs out",
         [](sim::PlcSimulator& plc) { plc.WithState([](sim::PlcState& s) { s.config[cfg::UsedLadderMemory] += 200; }); },
         {},
         Failed(u"Upload : Read Ladder Code Failed.", u"Parse Package Failed (No Ladder Code In Package).")},
        {"latch lost", OnOperation(op::ReadLatchCoil, Fault::Drop, 3), {},
         Failed(u"Upload : Read Latch Coil Failed.", kTimeOut)},
        {"log off from another station", OnOperation(op::LeavePlc, Fault::WrongStation), {},
         Failed(u"Upload : Log Off PLC Failed.", kOtherStation)},
        {"code that does not translate",
         [](sim::PlcSimulator& plc) {
             // The program becomes one word followed by the end network's 0xA000. Updating the
             // counters makes the PLC announce exactly this code, so reading succeeds and the
             // failure comes only at translation.
             plc.WithState([](sim::PlcState& s) {
                 s.program = {0xF000, 0x1234};
                 s.UpdateProgramCounters();
             });
         },
         {},
         Failed(u"Upload : Update Data Failed.", u"Translate Error (Code To Edit).\r\n    Error Cdoe : _2")},
    };
    // true selects upload.
    Walk(cases, true);
}

TEST_F(TransferFaultTest, EveryDownloadStep)
{
    // Sets RunState to 1 so the download meets a running PLC and asks about stopping, then applies
    // the wrapped fault if there is one.
    auto running = [](std::function<void(sim::PlcSimulator&)> then) {
        return [then](sim::PlcSimulator& plc) {
            plc.WithState([](sim::PlcState& s) { s.config[cfg::RunState] = 1; });
            if (then)
                then(plc);
        };
    };
    // Cases that end in a cancel expect an empty failure text. In the stop and run cases, the
    // first scripted answer is the one given at that question.
    const std::vector<FaultCase> cases = {
        {"wrong password",
         [this](sim::PlcSimulator& plc) {
             SetPassword(plc, "othrpass");
             ui().password = u"guess";
         },
         {},
         Failed(u"Download : Log In PLC Failed.", u"Password Error.")},
        {"configuration lost", OnOperation(op::ReadConfigTable, Fault::Drop, 1), {},
         Failed(u"Download : Read Config Table Failed.", kTimeOut)},
        {"stop lost", running(OnOperation(op::StopPlc, Fault::Drop)), {kYes},
         Failed(u"Download : Stop PLC Failed.", kTimeOut)},
        {"cancelled at the running PLC", running({}), {kNo}, u""},
        {"configuration read again lost", OnOperation(op::ReadConfigTable, Fault::Drop, 2), {},
         Failed(u"Download : Write Config Table Failed.", kTimeOut)},
        {"configuration write damaged", OnOperation(op::WriteConfigTable, Fault::Corrupt), {},
         Failed(u"Download : Write Config Table Failed.", kBadCrc)},
        {"clear from another station", OnOperation(op::ClearLadderCode, Fault::WrongStation), {},
         Failed(u"Download : Clear Ladder Code Failed.", kOtherStation)},
        {"code lost", OnOperation(op::WriteLadderCode, Fault::Drop), {},
         Failed(u"Download : Write Ladder Code Failed.", kTimeOut)},
        {"latch damaged", OnOperation(op::WriteLatchCoil, Fault::Corrupt, 2), {},
         Failed(u"Download : Write Latch Coil Failed.", kBadCrc)},
        {"map write lost", OnOperation(op::WriteMap, Fault::Drop, 1), {},
         Failed(u"Download : Write User Map Failed.", kTimeOut)},
        // Without the map setting the PLC's user map (two units, four blocks) is
        // read first, to compare it with the project's; the fresh PLC's differs.
        {"user map read for the comparison lost", OnOperation(op::ReadMap, Fault::Drop), {},
         Failed(u"Download : Read User Map Failed.", kTimeOut), false, false,
         {op::WriteConfigTable, op::ClearLadderCode}},
        {"cancelled at the map question", [](sim::PlcSimulator&) {}, {kCancel}, u"", false, false,
         {op::WriteConfigTable, op::ClearLadderCode, op::WriteMap}},
        {"system map read lost", OnOperation(op::ReadMap, Fault::Drop, 4), {kNo},
         Failed(u"Download : Read System Map Failed.", kTimeOut), false, false},
        {"user map read from another station", OnOperation(op::ReadMap, Fault::WrongStation, 8), {kNo},
         Failed(u"Download : Read User Map Failed.", kOtherStation), false, false},
        {"map write lost after the question", OnOperation(op::WriteMap, Fault::Drop, 1), {kYes},
         Failed(u"Download : Write User Map Failed.", kTimeOut), false, false},
        // Setting the page has no text of its own: it fails as the map step before it.
        {"current page lost", OnOperation(op::SetLadderCurrentPage, Fault::Drop), {},
         Failed(u"Download : Write User Map Failed.", kTimeOut)},
        {"current page lost after reading the maps", OnOperation(op::SetLadderCurrentPage, Fault::Drop), {kNo},
         Failed(u"Download : Read User Map Failed.", kTimeOut), false, false},
        {"protected flash", [](sim::PlcSimulator& plc) { plc.SetFlashProtected(true); }, {kYes},
         Failed(u"Download : Write Flash.", u"Flash Is Protected By Hardware.")},
        {"flash check lost", OnOperation(op::CheckFlash, Fault::Drop), {kYes},
         Failed(u"Download : Write Flash.", kTimeOut)},
        {"run lost", OnOperation(op::RunPlc, Fault::Drop), {kNo, kYes},
         Failed(u"Download : Run PLC Failed.", kTimeOut)},
        {"log off damaged", OnOperation(op::LeavePlc, Fault::Corrupt), {kNo, kNo},
         Failed(u"Download : Log Off PLC Failed.", kBadCrc)},
        // A PLC with more discrete inputs moves every coil below the coil area.
        {"registration refused",
         [](sim::PlcSimulator& plc) { plc.WithState([](sim::PlcState& s) { s.config[cfg::DiscreteInputs] = 4000; }); },
         {kNo, kNo},
         u"Download : Update Data Failed.\r\n Reason : ", true},
    };
    // false selects download.
    Walk(cases, false);
}
