/*
 * Thin wrappers over the core's project and link operations: each passes its argument straight to
 * one korvex call and returns that call's result unchanged. Any checks, worker start and error
 * reporting therefore happen inside the core call.
 */
#include "ui/shell/core_operations.h"

#include "core/common/link_state.h"
#include "core/common/ui_services.h"
#include "core/link/maintenance.h"
#include "core/link/online_connection.h"
#include "core/link/plc_compare.h"
#include "core/link/transfer.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/session/project_operations.h"

namespace coreops {

bool NewProject() { return korvex::NewProject(); }
bool OpenProject(const std::u16string& path) { return korvex::OpenProject(path); }
bool SaveProject(const std::u16string& path) { return korvex::SaveProject(path); }
bool ImportReferenceComments(const std::u16string& path) { return korvex::ImportReferenceComments(path); }
bool ImportStatusInformation(const std::u16string& path) { return korvex::ImportStatusInformation(path); }

// The link gatekeepers return as soon as the core has started the worker or refused it.
bool StartUpload() { return korvex::StartUpload(); }
bool StartDownload() { return korvex::StartDownload(); }
// Going online maps to GoOnline, which carries no Start prefix.
bool StartOnline() { return korvex::GoOnline(); }
bool GoOffline() { return korvex::GoOffline(); }
bool StartRunPlc() { return korvex::StartRunPlc(); }
bool StartStopPlc() { return korvex::StartStopPlc(); }
// The UI names StartUpdateMap and StartSetTime map to StartUpdateIoMap and StartSetPlcTime.
bool StartUpdateMap() { return korvex::StartUpdateIoMap(); }
bool StartSetTime() { return korvex::StartSetPlcTime(); }
bool StartWriteFlash() { return korvex::StartWriteFlash(); }
bool StartCompareWithPlc() { return korvex::StartCompareWithPlc(); }

}  // namespace coreops
