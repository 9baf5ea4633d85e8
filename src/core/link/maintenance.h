#pragma once
// The maintenance operations on a PLC that is online: run, stop, update the
// I/O map, write flash, set the clock, write the configuration table and
// the password. Each worker runs in command mode from start to end and
// reports through the output pane, the message box and the progress window.
//
// The *Worker functions run on the calling thread and return true when the
// operation succeeded; the Start* gatekeepers check the link state and run
// the worker on a link thread, or refuse (false) without doing anything.

#include <cstdint>
#include <functional>
#include <vector>

namespace korvex {

bool RunPlcWorker();
bool StopPlcWorker();
bool UpdateIoMapWorker();
bool WriteFlashWorker();
bool SetPlcTimeWorker();
// `terminateTimeout`: 0 sends no operation 0x47; else its value in 10 ms.
bool WriteConfigTableWorker(uint8_t terminateTimeout);
// `oldWords`: none or the 4 password words the PLC must hold; `newWords`: 4 words.
bool WritePasswordWorker(const std::vector<uint16_t>& oldWords, const std::vector<uint16_t>& newWords);

bool StartRunPlc();
bool StartStopPlc();
bool StartUpdateIoMap();
bool StartWriteFlash();
bool StartSetPlcTime();
bool StartWriteConfigTable(uint8_t terminateTimeout);
bool StartWritePassword(std::vector<uint16_t> oldWords, std::vector<uint16_t> newWords);

// The I/O map update rebuilds the program from LadderCode after it has
// replaced the maps; the map editor's working copy lives elsewhere and is
// reloaded through this hook (under DataLock), after success as after a
// restore. Unset, nothing is reloaded.
struct MapUpdateHooks {
    std::function<void()> reloadMapEditor;
};
void SetMapUpdateHooks(MapUpdateHooks hooks);

}  // namespace korvex
