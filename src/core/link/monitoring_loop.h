#pragma once
// The cycle the online connection runs while it holds the port: the PLC's
// run state, then the highlight words of the wanted ladder pages, then the
// values of the wanted references, with a yield of the port between steps.

#include <cstddef>
#include <vector>

namespace korvex {

// Runs until StopOnlineRequest is seen at a yield; throws ErrorText when the
// PLC stops answering. Called with PortLock held; returns with it held.
// With `checkProgram`, each cycle also reads the next blocks of the PLC's
// program until it has been compared with the project's, and reports "the
// program in the PLC differs from the project" when it is not the same.
void RunMonitoringLoop(bool checkProgram = false);

// How long one cycle reads program blocks for the check before it goes on
// with the pages and references.
inline constexpr int kProgramCheckBudgetMs = 500;

// Gives the port away for a while: sleep LINK_TIME_UPDATE_SLEEP, release
// PortLock, sleep 200 ms, take PortLock again. True when the online
// connection has been asked to stop (the request is then cleared).
bool YieldPort();

// The page step from `position` (advanced past the page handled): selects
// and reads one wanted page, retrying as the settings say. True when wanted
// pages remain.
bool MonitorPageStep(size_t& position);
// The reference step from `position`: reads the next batch of wanted
// records (items added while the payload holds at most 128 bytes). True
// when wanted records remain.
bool MonitorReferenceStep(size_t& position);

// "    Warning : [1.n] Group Operation Failed." in the output pane while
// link warnings are shown: a failed page read or online change, attempt n.
void GroupWarning(int attempt);

// The Read Reference payload of at most one batch from `position`: the
// records it covers. Exposed for tests of the batching rule.
std::vector<size_t> NextReferenceBatch(size_t position);

}  // namespace korvex
