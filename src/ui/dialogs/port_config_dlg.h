#pragma once
// "PC Port Config": station, port, baud rate, parity and the map-download
// flag of the link settings, plus the device to open: the port number's
// serial device, a serial device found on this machine, the simulated PLC,
// a network device (a serial device server's host and port, raw TCP or
// Telnet with serial port control), or any device path typed in (checked to
// exist on OK).

#include <QDialog>

#include "core/settings/link_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

class CMainPortConfigDlg : public QDialog {
    Q_OBJECT
public:
    // `simulatorLink` empty: the simulator is not installed beside the program.
    CMainPortConfigDlg(const korvex::LinkSettings& settings, const QString& simulatorLink, QWidget* owner);

    // The settings with the dialog's values; the other fields as given.
    korvex::LinkSettings Result() const;
    bool SimulatorChosen() const;
    bool NetworkChosen() const;
    // The network entry's device: tcp://HOST:PORT or rfc2217://HOST:PORT.
    QString NetworkDevice() const;

    static int BaudIndex(int baudRate);
    static int BaudFromIndex(int index);
    static int ParityIndex(int parity);
    static int ParityFromIndex(int index);
    // USB and ACM serial devices and the stable by-id names, sorted.
    static QStringList FoundSerialDevices();
    // Why a typed device cannot be used: empty when it exists (or is a
    // network device, tcp:// or rfc2217://, which only the link can try).
    static QString DeviceProblem(const QString& device);

protected:
    void accept() override;

private:
    // The device chosen or typed: "" for the port's own, the simulator's item word, or a path.
    QString DeviceChoice() const;
    // Greys a listed device this user may not open and names its group.
    void MarkIfNotAllowed(int index, const QString& path);

    korvex::LinkSettings settings_;
    QString simulatorLink_;
    QComboBox* station_;
    QComboBox* port_;
    QComboBox* baud_;
    QComboBox* parity_;
    QComboBox* device_;
    QCheckBox* downloadMap_;
    QWidget* network_;  // host, port and kind: shown with the network entry
    QLineEdit* netHost_;
    QSpinBox* netPort_;
    QComboBox* netKind_;
};
