#include "ui/widgets/pane_scroller.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The first time the pane shows, a docked pane smaller than its controls
// need asks the window for the room (as much as the window can give); later
// the user's sizes stand, and what is too small scrolls.
class FirstShowGrower : public QObject {
public:
    FirstShowGrower(QWidget* pane, QWidget* content) : QObject(pane), pane_(pane), content_(content) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == pane_ && event->type() == QEvent::Show) {
            pane_->removeEventFilter(this);
            QPointer<FirstShowGrower> self = this;
            QTimer::singleShot(0, pane_, [self] {
                if (!self)
                    return;
                // A tab behind another one shows and hides again while the
                // window lays out: wait for the pane to stay in sight.
                if (!self->pane_->isVisible() || !self->pane_->window()->isVisible()) {
                    self->pane_->installEventFilter(self);
                    return;
                }
                GrowDockToContent(self->pane_, self->content_);
            });
        }
        return false;
    }

private:
    QWidget* pane_;
    QWidget* content_;
};

}  // namespace

void GrowDockToContent(QWidget* pane, QWidget* content)
{
    auto* dock = qobject_cast<QDockWidget*>(pane->parentWidget());
    if (!dock || !dock->isVisible())
        return;
    const QSize need = content->minimumSizeHint().expandedTo(content->minimumSize());
    const QSize frame = dock->size() - pane->size();
    if (dock->isFloating()) {
        dock->resize(dock->size().expandedTo(need + frame));
        return;
    }
    auto* window = qobject_cast<QMainWindow*>(dock->parentWidget());
    if (!window)
        return;
    if (pane->height() < need.height())
        window->resizeDocks({dock}, {need.height() + frame.height()}, Qt::Vertical);
    if (pane->width() < need.width())
        window->resizeDocks({dock}, {need.width() + frame.width()}, Qt::Horizontal);
}

QScrollArea* FitIntoPane(QWidget* pane, QWidget* content)
{
    auto* scroller = new QScrollArea(pane);
    scroller->setObjectName(QStringLiteral("PaneScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroller);
    pane->installEventFilter(new FirstShowGrower(pane, content));
    return scroller;
}
