#pragma once
// The caption strip of a docked pane: its icon, its caption and the float
// and close buttons. Mouse presses elsewhere on the strip go to the dock,
// which drags it, and a double-click floats or docks it.

#include <QWidget>

class QDockWidget;

class CPaneTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit CPaneTitleBar(QDockWidget* dock);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDockWidget* dock_;
};
