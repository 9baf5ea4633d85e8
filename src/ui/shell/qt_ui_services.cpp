#include "ui/shell/qt_ui_services.h"

#include <QApplication>

#include "ui/dialogs/message_box_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/progress_dlg.h"
#include "ui/dialogs/set_time_dlg.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/notify_router.h"
#include "ui/shell/ui_text.h"
#include "ui/shell/ui_thread.h"

namespace {

QWidget* Owner() { return shell::CurrentFrame(); }

int SafeAnswer(int style)
{
    switch (style & korvex::mb::ButtonMask) {
    case korvex::mb::YesNo: return korvex::mb::IdNo;
    case korvex::mb::YesNoCancel: return korvex::mb::IdCancel;
    default: return korvex::mb::IdOk;
    }
}

}  // namespace

int QtUiServices::MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned)
{
    int result = SafeAnswer(style);
    uithread::Call([&] {
        CMessageBoxDlg box(QView(text), style, QView(caption), owned ? Owner() : nullptr);
        result = box.exec();
    });
    return result;
}

std::optional<std::u16string> QtUiServices::AskPassword()
{
    std::optional<std::u16string> result;
    uithread::Call([&] {
        CMainPasswordDlg dialog(Owner());
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.Password().toStdU16String();
    });
    return result;
}

std::optional<korvex::ClockBlock> QtUiServices::AskClock(const korvex::ClockBlock& current)
{
    std::optional<korvex::ClockBlock> result;
    uithread::Call([&] {
        CMainSetTimeDlg dialog(current, Owner());
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.Block();
    });
    return result;
}

void QtUiServices::Progress(std::u16string_view text, int overall, int step)
{
    uithread::Call([&] {
        if (CMainFrame* frame = shell::CurrentFrame())
            if (CMainProgressDlg* progress = frame->ProgressWindow())
                progress->Update(QView(text), overall, step);
    });
}
