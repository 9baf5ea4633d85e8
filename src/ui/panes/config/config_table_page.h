#pragma once
// The base of the four pages of the configuration window. The window hands
// every page the same two codes: 512 reloads it from ConfigTable, 513
// refreshes which of its controls are enabled from the link state.

#include <QWidget>

#include "ui/base/command_table.h"

namespace configcode {
inline constexpr int Reload = 512;
inline constexpr int Enable = 513;
}  // namespace configcode

class CConfigTablePage : public QWidget {
    Q_OBJECT
public:
    explicit CConfigTablePage(QWidget* parent = nullptr) : QWidget(parent) {}

    void OnConfigNotification(int code);

protected:
    virtual void Reload() = 0;
    virtual void RefreshEnabling(const shell::LinkSnapshot& link) = 0;
};

// The rule of the port pages, the timing boxes, OK and Cancel: everything
// but a running PLC on line.
inline bool PortControlsEnabled(const shell::LinkSnapshot& link)
{
    return !(link.online && link.running);
}
// The password controls: on line and the PLC stopped.
inline bool PasswordControlsEnabled(const shell::LinkSnapshot& link)
{
    return link.online && !link.running;
}
