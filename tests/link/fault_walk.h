#pragma once
// A fault at every step of a link operation: one table of cases, each run
// against a fresh PLC with the open project, and the same verdict for all.
// The operation ends as the case says; the project is what it must be
// afterwards (for most operations: exactly as it was); there is one report
// at most, the step's failure text with the reason; the packages of the
// later steps never went out; the link is idle and the port closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/project/ui_notify.h"
#include "link/project_image.h"
#include "plcsim/plc_simulator.h"

namespace korvex::test {

using Fault = sim::PlcSimulator::OperationFault;

// The reasons a package gives once its retries are spent.
inline const std::u16string kTimeOut = u"Exch Data - Time Out Waiting Comm Port.";
inline const std::u16string kBadCrc = u"CRC Unpack Failed.";
inline const std::u16string kOtherStation = u"Modbus Unpack Failed.";

inline const std::u16string& ReasonOf(Fault fault)
{
    switch (fault) {
    case Fault::Drop:
        return kTimeOut;
    case Fault::Corrupt:
        return kBadCrc;
    case Fault::WrongStation:
        break;
    }
    return kOtherStation;
}

inline const char* NameOf(Fault fault)
{
    switch (fault) {
    case Fault::Drop:
        return "lost";
    case Fault::Corrupt:
        return "damaged";
    case Fault::WrongStation:
        break;
    }
    return "from another station";
}

inline std::u16string Failed(const std::u16string& step, const std::u16string& reason)
{
    return step + u"\r\n Reason : " + reason;
}

using Inject = std::function<void(sim::PlcSimulator&)>;

// From the `after`-th request of `code` on (0: the first), every request of
// that code meets `fault`, retries included.
inline Inject OnOperation(uint8_t code, Fault fault, int after = 0)
{
    return [=](sim::PlcSimulator& plc) { plc.SetOperationFault(code, fault, after); };
}

struct FaultCase {
    std::string name;
    // Sets the fault up on the PLC (or the link) after the project is open.
    Inject inject;
    std::vector<int> answers;
    std::u16string expected;     // empty: no report
    bool reasonVaries = false;   // only the step's text and " Reason : " are fixed
    bool downloadMap = true;     // transfers: Settings().downloadMap
    std::vector<uint8_t> notSent = {};  // operations the PLC must never see
    bool succeeds = false;       // the operation recovers from the fault
};

inline constexpr Fault kEveryFault[] = {Fault::Drop, Fault::Corrupt, Fault::WrongStation};

// Each fault kind at one step: the step fails with its own text and the
// kind's reason, and the operations of the later steps never go out.
inline std::vector<FaultCase> EveryFault(const std::string& step, uint8_t code, int after,
                                         const std::u16string& failure, std::vector<uint8_t> notSent = {})
{
    std::vector<FaultCase> cases;
    for (Fault f : kEveryFault)
        cases.push_back({step + " " + NameOf(f), OnOperation(code, f, after), {}, Failed(failure, ReasonOf(f)),
                         false, true, notSent});
    return cases;
}

inline void Append(std::vector<FaultCase>& to, std::vector<FaultCase> more)
{
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// What one case left beside the project.
struct Outcome {
    size_t index;                       // the case's place in the table
    std::vector<NotifyCode> codes;      // the notification codes the operation sent
    std::vector<std::u16string> lines;  // its output lines
};

// One walked operation.
struct WalkedOperation {
    // A fresh PLC and the open project the operation starts from.
    std::function<void(const FaultCase&)> open;
    // The operation itself; true when it succeeded. It returns with the link idle.
    std::function<bool()> run;
    // The project as it must be afterwards; unset: exactly as it was opened.
    std::function<Image()> kept = {};
    // Whatever else must hold.
    std::function<void(const FaultCase&, const Outcome&)> then = {};
    // The report is the operation's last output line.
    bool reportIsLast = true;
};

// `Base` is a SimLinkTest with Requests(code) counting the requests the PLC saw.
template <class Base>
class FaultWalk : public Base {
protected:
    void Walk(const std::vector<FaultCase>& cases, const WalkedOperation& op)
    {
        for (size_t index = 0; index < cases.size(); ++index) {
            const FaultCase& c = cases[index];
            SCOPED_TRACE(c.name);
            op.open(c);
            const Image before = ImageOfProject();
            const size_t boxesBefore = this->ui().Boxes().size();
            const size_t codesBefore = this->Codes().size();
            const size_t linesBefore = this->OutputLines().size();
            this->ui().answers.assign(c.answers.begin(), c.answers.end());
            c.inject(this->plc());

            EXPECT_EQ(op.run(), c.succeeds);

            EXPECT_EQ(ImageOfProject(), op.kept ? op.kept() : before);
            EXPECT_TRUE(IsLinkIdle());
            EXPECT_FALSE(Port().IsOpen());
            const auto boxes = this->ui().Boxes();
            std::vector<std::u16string> reports;
            for (size_t i = boxesBefore; i < boxes.size(); ++i)
                if (boxes[i].style == (mb::Ok | mb::IconInformation))
                    reports.push_back(boxes[i].text);
            auto lines = this->OutputLines();
            lines.erase(lines.begin(), lines.begin() + static_cast<long>(linesBefore));
            if (c.expected.empty()) {
                EXPECT_TRUE(reports.empty()) << ToUtf8(reports.front());
            } else {
                ASSERT_EQ(reports.size(), 1u);
                if (c.reasonVaries) {
                    EXPECT_EQ(reports[0].rfind(c.expected, 0), 0u) << ToUtf8(reports[0]);
                    EXPECT_GT(reports[0].size(), c.expected.size());
                } else {
                    EXPECT_EQ(reports[0], c.expected) << ToUtf8(reports[0]);
                }
                EXPECT_EQ(std::count(lines.begin(), lines.end(), reports[0]), 1);
                if (op.reportIsLast) {
                    EXPECT_EQ(lines.back(), reports[0]);
                }
            }
            for (uint8_t code : c.notSent)
                EXPECT_EQ(this->Requests(code), 0) << ToUtf8(OperationName(code));
            ASSERT_FALSE(this->ui().ProgressCalls().empty());
            EXPECT_EQ(this->ui().ProgressCalls().back().overall, 100);  // the progress window is gone
            if (op.then) {
                auto codes = this->Codes();
                codes.erase(codes.begin(), codes.begin() + static_cast<long>(codesBefore));
                op.then(c, Outcome{index, std::move(codes), std::move(lines)});
            }
            this->plc().SetOperationFault(-1, Fault::Drop);
        }
    }
};

}  // namespace korvex::test
