#include "ui/shell/qt_ui_services.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

namespace {

// Runs `f` on the UI thread and waits for it.
template <typename F>
auto OnUiThread(F f) -> decltype(f())
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    decltype(f()) result{};
    QMetaObject::invokeMethod(app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

QWidget* Owner(bool owned) { return owned ? QApplication::activeWindow() : nullptr; }

}  // namespace

int QtUiServices::MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned)
{
    return OnUiThread([&]() -> int {
        QMessageBox box(Owner(owned));
        box.setWindowTitle(caption.empty() ? QStringLiteral("Korvex") : QString::fromStdU16String(std::u16string(caption)));
        box.setText(QString::fromStdU16String(std::u16string(text)));
        switch (style & korvex::mb::IconMask) {
        case korvex::mb::IconError: box.setIcon(QMessageBox::Critical); break;
        case korvex::mb::IconQuestion: box.setIcon(QMessageBox::Question); break;
        case korvex::mb::IconExclamation: box.setIcon(QMessageBox::Warning); break;
        default: box.setIcon(QMessageBox::Information); break;
        }
        switch (style & korvex::mb::ButtonMask) {
        case korvex::mb::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case korvex::mb::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return korvex::mb::IdYes;
        case QMessageBox::No: return korvex::mb::IdNo;
        case QMessageBox::Cancel: return korvex::mb::IdCancel;
        default: return korvex::mb::IdOk;
        }
    });
}

std::optional<std::u16string> QtUiServices::AskPassword()
{
    return OnUiThread([&]() -> std::optional<std::u16string> {
        bool ok = false;
        QString text = QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Password"), QString(),
                                             QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text.left(8).toStdU16String();
    });
}

std::optional<korvex::ClockBlock> QtUiServices::AskClock(const korvex::ClockBlock& current)
{
    return current;
}

void QtUiServices::Progress(std::u16string_view, int, int) {}
