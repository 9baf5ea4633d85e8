#include "ui/shell/core_operations.h"

#include "core/common/project_data.h"
#include "core/common/ui_notify.h"
#include "core/common/ui_services.h"
#include "core/link/link_state.h"
#include "core/link/maintenance.h"
#include "core/link/online_connection.h"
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

bool NewProject() { return NotInThisBuild(u"Create New File", u"新建文件"); }
bool OpenProject(const std::u16string&) { return NotInThisBuild(u"Open File", u"打开文件"); }
bool SaveProject(const std::u16string&) { return NotInThisBuild(u"Save File", u"保存文件"); }
bool ImportReferenceComments(const std::u16string&) { return NotInThisBuild(u"Import Reference Comment", u"导入参考注释"); }
bool ImportStatusInformation(const std::u16string&) { return NotInThisBuild(u"Import Status Information", u"导入状态信息"); }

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
