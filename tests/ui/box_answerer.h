#pragma once
// Answers the program's message boxes (and, when given a password, its
// password dialog) from a timer while a test waits for a worker, keeping the
// texts the boxes showed.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "ui/dialogs/message_box_dlg.h"
#include "ui/dialogs/password_dlg.h"

namespace uitest {

class BoxAnswerer {
public:
    // An answer that presses Enter on the box instead of clicking a button.
    static constexpr int kEnter = 0;

    // `choose` gives the button id (or kEnter) for a box's text; it may be
    // asked more than once for one box.
    explicit BoxAnswerer(std::function<int(const QString&)> choose, QString password = {})
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, choose, password] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<CMainPasswordDlg*>(w); !password.isNull() && d && d->isVisible()) {
                    d->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
                    d->accept();
                    return;
                }
                auto* box = qobject_cast<CMessageBoxDlg*>(w);
                if (!box || !box->isVisible())
                    continue;
                const int id = choose(box->Message());
                // A person presses Enter once the box has come up and has the focus.
                if (id == kEnter && QApplication::activeWindow() != box)
                    return;
                shown << box->Message();
                if (id == kEnter) {
                    // As a person's Enter: to the widget with the focus.
                    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
                    QTest::keyClick(target, Qt::Key_Return);
                } else if (auto* b = box->findChild<QPushButton*>(QStringLiteral("button%1").arg(id))) {
                    b->click();
                }
                return;
            }
        });
        timer_.start(10);
    }
    // Every box answered with `id`.
    explicit BoxAnswerer(int id) : BoxAnswerer([id](const QString&) { return id; }) {}

    QStringList shown;

private:
    QTimer timer_;
};

}  // namespace uitest
