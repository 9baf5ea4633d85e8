#pragma once
// The status bar: pane 1 shows the menu and tool-tip help ("Ready" between
// them), panes 2-7 the link mode, PLC run state, exchange counter,
// round-trip time, program memory use and the ladder cursor. Timer 0 of the
// main window refreshes them.

#include <QStatusBar>
#include <array>

class QLabel;

class CMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CMainStatusBar(QWidget* parent = nullptr);

    // Recomputes the texts of panes 2-7 from the link flags and the project.
    void Refresh();
    // Text of pane 2..7.
    QString PaneText(int pane) const;

    struct Cursor {
        int network = -1;
        int words = -1;
        int x = -1;
        int y = -1;
    };
    static QString MemoryText(int used, int total);
    static QString CursorText(const Cursor& c);

private:
    std::array<QLabel*, 6> panes_{};
};
