#pragma once
// The cycle the online connection runs while it holds the port. For now it
// keeps the PLC logged in and its run state known by reading the
// configuration table every cycle; live data joins it later.

namespace korvex {

// Runs until StopOnlineRequest is seen at a yield; throws ErrorText when the
// PLC stops answering. Called with PortLock held; returns with it held.
void RunMonitoringLoop();

// Gives the port away for a while: sleep LINK_TIME_UPDATE_SLEEP, release
// PortLock, sleep 200 ms, take PortLock again. True when the online
// connection has been asked to stop (the request is then cleared).
bool YieldPort();

}  // namespace korvex
