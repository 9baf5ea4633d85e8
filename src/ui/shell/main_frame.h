#pragma once
// The main window.

#include <QMainWindow>

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // Builds menus, status bar and the central area; false when it cannot.
    bool Create();
    // "Korvex - [path*]": the title, the file path and the modified mark.
    static QString Caption();
    void RecomputeCaption();

private:
    void BuildMenus();
};
