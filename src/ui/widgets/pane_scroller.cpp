#include "ui/widgets/pane_scroller.h"

#include <QScrollArea>
#include <QVBoxLayout>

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
    return scroller;
}
