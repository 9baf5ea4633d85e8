#include "ui/shell/core_operations.h"

#include "core/common/project_data.h"
#include "core/common/ui_notify.h"
#include "core/common/ui_services.h"
#include "core/link/link_state.h"
#include "core/link/maintenance.h"
#include "core/link/online_connection.h"
#include "core/project/project_operations.h"
#include "ui/shell/ui_text.h"

namespace coreops {
namespace {

// An operation whose core part is not in this build yet: it says so and
// reports failure, so that the command sends no notification.
bool NotInThisBuild(const char16_t* english, const char16_t* chinese)
{
    const std::u16string text =
        Lang(english, chinese).toStdU16String() +
        Lang(u" Is Not Available In This Build.", u" 在此版本中不可用。").toStdU16String();
    korvex::UiNotify(korvex::notify::OutputLine, text);
    korvex::Services().MessageBox(text, korvex::mb::Ok | korvex::mb::IconInformation);
    return false;
}

}  // namespace

bool NewProject() { return korvex::NewProject(); }
bool OpenProject(const std::u16string& path) { return korvex::OpenProject(path); }
bool SaveProject(const std::u16string& path) { return korvex::SaveProject(path); }
bool ImportReferenceComments(const std::u16string& path) { return korvex::ImportReferenceComments(path); }
bool ImportStatusInformation(const std::u16string& path) { return korvex::ImportStatusInformation(path); }

bool StartUpload() { return NotInThisBuild(u"Open From PLC", u"从PLC上载"); }
bool StartDownload() { return NotInThisBuild(u"Save To PLC", u"下载到PLC"); }
bool StartOnline() { return korvex::GoOnline(); }
bool GoOffline() { return korvex::GoOffline(); }
bool StartRunPlc() { return korvex::StartRunPlc(); }
bool StartStopPlc() { return korvex::StartStopPlc(); }
bool StartUpdateMap() { return korvex::StartUpdateIoMap(); }
bool StartSetTime() { return korvex::StartSetPlcTime(); }
bool StartWriteFlash() { return korvex::StartWriteFlash(); }

}  // namespace coreops
