/*
 * Makes the ladder, I/O map and project tree panes give up their command focus, by sending each
 * its focus notification with 0, whenever the focus enters a watched widget.
 */
#include "ui/base/pane_focus.h"

#include <QApplication>
#include <QWidget>

#include "core/project/ui_notify.h"

void ReleaseSharedCommandFocus()
{
    korvex::UiNotify(korvex::NotifyCode::LadderCommandFocus, 0);
    korvex::UiNotify(korvex::NotifyCode::MapCommandFocus, 0);
    korvex::UiNotify(korvex::NotifyCode::TreeCommandFocus, 0);
}

void WatchCommandFocus(QWidget* widget)
{
    QObject::connect(qApp, &QApplication::focusChanged, widget, [widget](QWidget* old, QWidget* now) {
        const bool inside = now && (now == widget || widget->isAncestorOf(now));
        const bool wasInside = old && (old == widget || widget->isAncestorOf(old));
        // Fires only on entry from outside, not on moves between the widget's children.
        if (inside && !wasInside)
            ReleaseSharedCommandFocus();
    });
}
