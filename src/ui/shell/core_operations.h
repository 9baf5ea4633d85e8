#pragma once
// The core operations the main frame's File and PLC commands call. Each
// returns true on success and false on refusal or failure; the operation
// itself reports its failure (output pane, message box).

#include <string>

namespace coreops {

bool NewProject();
bool OpenProject(const std::u16string& path);
bool SaveProject(const std::u16string& path);
bool ImportReferenceComments(const std::u16string& path);
bool ImportStatusInformation(const std::u16string& path);

// Link gatekeepers: each starts its worker and returns true, or refuses.
bool StartUpload();
bool StartDownload();
bool StartOnline();
bool GoOffline();
bool StartRunPlc();
bool StartStopPlc();
bool StartUpdateMap();
bool StartSetTime();
bool StartWriteFlash();
// Compare With PLC: the PLC's program and tables against the open project, which stays as it is.
bool StartCompareWithPlc();

}  // namespace coreops
