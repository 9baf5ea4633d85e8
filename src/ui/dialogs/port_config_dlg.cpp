/*
 * Edits a copy of the link settings: station, port number, baud rate, parity, the map-download
 * flag and the device to open. Each device-list entry carries its stored value as item data. That
 * value is empty for the port number's own serial device, a path for a found device, or a marker
 * word for the simulator and network entries. Typed text that matches no entry is taken as a path.
 * The constructor fills every control from the given settings, accept() checks the choice before
 * closing, and Result() turns the final state into settings.
 */
#include "ui/dialogs/port_config_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "core/common/safe_file_write.h"
#include "core/common/ui_services.h"
#include "core/link/line_device.h"
#include "core/link/port_access.h"
#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

namespace {
// The baud list shows these rates in this order, so a combo index is an index into this array.
const int kBauds[5] = {1200, 2400, 4800, 9600, 19200};
const char* const kSimulatorItem = "<simulator>";
const char* const kNetworkItem = "<network>";
}  // namespace

int CMainPortConfigDlg::BaudIndex(int baudRate)
{
    // Only the first four rates are searched, and anything else falls to index 4. For example,
    // 9600 gives 3, while 38400 or 0 gives 4, which is 19200.
    for (int i = 0; i < 4; ++i)
        if (kBauds[i] == baudRate)
            return i;
    return 4;
}

// Out-of-range indices, including -1 for no selection, give 19200, matching BaudIndex's fallback.
int CMainPortConfigDlg::BaudFromIndex(int index) { return index >= 0 && index < 4 ? kBauds[index] : 19200; }

int CMainPortConfigDlg::ParityIndex(int parity)
{
    // The combo index equals the parity code. Codes 0, 1, 3 and 4 map to themselves, and any other
    // value, such as 7, shows as 2 (EVEN).
    return parity == 0 || parity == 1 || parity == 3 || parity == 4 ? parity : 2;
}

// The same mapping works in both directions because index and code coincide.
int CMainPortConfigDlg::ParityFromIndex(int index) { return ParityIndex(index); }

QStringList CMainPortConfigDlg::FoundSerialDevices()
{
    QStringList found;
    const QDir dev(QStringLiteral("/dev"));
    // QDir::System is needed because device nodes are not regular files. Each group is sorted by
    // name only within itself: USB and ACM devices first, then ttyS16 to ttyS31, then the by-id
    // links.
    for (const QString& name :
         dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System, QDir::Name))
        found << dev.filePath(name);
    // Built-in ports beyond the sixteen port numbers are reachable only by path.
    for (int i = 16; i < 32; ++i)
        if (const QString path = QStringLiteral("/dev/ttyS%1").arg(i); QFileInfo::exists(path))
            found << path;
    // The by-id entries are symlinks to the same devices, so a device can appear twice under
    // different names.
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QString& name : byId.entryList(QDir::System | QDir::Files, QDir::Name))
        found << byId.filePath(name);
    return found;
}

// The copy of the settings is kept so that Result() can return the fields this dialog does not
// edit unchanged.
CMainPortConfigDlg::CMainPortConfigDlg(const korvex::LinkSettings& settings, const QString& simulatorLink,
                                       QWidget* owner)
    : QDialog(owner), settings_(settings), simulatorLink_(simulatorLink)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("PortConfigDlg"));
    setWindowTitle(Lang(u"PC Port Config", u"PC端口配置"));

    station_ = new QComboBox(this);
    station_->setObjectName(QStringLiteral("station"));
    // Items 0 to 255 make the combo index equal to the station number, which both the setter here
    // and Result() rely on.
    for (int i = 0; i <= 255; ++i)
        station_->addItem(QString::number(i));
    station_->setCurrentIndex(settings.station);

    port_ = new QComboBox(this);
    port_->setObjectName(QStringLiteral("port"));
    // Each port number with the device it opens on this system.
    for (int i = 1; i <= 16; ++i)
        port_->addItem(QStringLiteral("COM%1   /dev/ttyS%2").arg(i).arg(i - 1));
    // The port number is stored 1-based and the index is 0-based. Port 3 selects "COM3
    // /dev/ttyS2", and out-of-range ports such as 0 or 200 clamp to COM1 or COM16.
    port_->setCurrentIndex(std::clamp(static_cast<int>(settings.port) - 1, 0, 15));

    baud_ = new QComboBox(this);
    baud_->setObjectName(QStringLiteral("baudRate"));
    for (int b : kBauds)
        baud_->addItem(QStringLiteral("%1 bps").arg(b));
    // The baud index goes through BaudIndex rather than a raw search, so an unknown stored rate
    // still selects an entry.
    baud_->setCurrentIndex(BaudIndex(settings.baudRate));

    parity_ = new QComboBox(this);
    parity_->setObjectName(QStringLiteral("parity"));
    parity_->addItems({QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN"), QStringLiteral("MASK"),
                       QStringLiteral("SPACE")});
    parity_->setCurrentIndex(ParityIndex(settings.parity));

    downloadMap_ = new QCheckBox(Lang(u"Download User I/O Map", u"下载用户I/O配置表"), this);
    downloadMap_->setObjectName(QStringLiteral("downloadMap"));
    downloadMap_->setChecked(settings.downloadMap);

    // The device actually opened: by default the serial device of the port
    // number; any other path may be typed in.
    device_ = new QComboBox(this);
    device_->setObjectName(QStringLiteral("device"));
    device_->setEditable(true);
    // With NoInsert, typed text is never added to the list. DeviceChoice() therefore decides
    // whether the text names an entry or is a free path.
    device_->setInsertPolicy(QComboBox::NoInsert);
    device_->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    // Empty item data marks "the port's own device". Result() stores it as an empty device string.
    device_->addItem(QString(), QString());  // the port's own device, named below
    for (const QString& path : FoundSerialDevices()) {
        device_->addItem(path, path);
        // The index just added is passed so only this entry is relabelled and greyed when the user
        // may not open it.
        MarkIfNotAllowed(device_->count() - 1, path);
    }
    if (!simulatorLink_.isEmpty()) {
        // The item data is the marker word, not the simulator path. The path appears only as the
        // tooltip and is substituted in Result().
        device_->addItem(Lang(u"Simulator", u"模拟器"), QString::fromLatin1(kSimulatorItem));
        device_->setItemData(device_->count() - 1, simulatorLink_, Qt::ToolTipRole);
    }
    device_->addItem(Lang(u"Network device", u"网络设备"), QString::fromLatin1(kNetworkItem));

    // A serial device server: its host and port, and how it carries the line.
    network_ = new QWidget(this);
    network_->setObjectName(QStringLiteral("network"));
    netHost_ = new QLineEdit(network_);
    netHost_->setObjectName(QStringLiteral("netHost"));
    netHost_->setPlaceholderText(Lang(u"host name or address", u"主机名或地址"));
    netPort_ = new QSpinBox(network_);
    netPort_->setObjectName(QStringLiteral("netPort"));
    netPort_->setRange(1, 65535);
    // 4001 is only the starting value. A saved network device overwrites it below.
    netPort_->setValue(4001);
    netKind_ = new QComboBox(network_);
    netKind_->setObjectName(QStringLiteral("netKind"));
    netKind_->addItem(Lang(u"Raw TCP", u"原始 TCP"), QStringLiteral("tcp"));
    netKind_->addItem(Lang(u"RFC 2217 (Telnet)", u"RFC 2217 (Telnet)"), QStringLiteral("rfc2217"));
    auto* netRow = new QHBoxLayout(network_);
    netRow->setContentsMargins(0, 0, 0, 0);
    netRow->addWidget(netHost_, 1);
    netRow->addWidget(netPort_);
    netRow->addWidget(netKind_);

    // Item 0's text follows the port combo. For example, choosing COM3 relabels it "/dev/ttyS2
    // (the device of COM3)".
    auto namePortDevice = [this] {
        const int n = port_->currentIndex() + 1;
        device_->setItemText(0, QStringLiteral("/dev/ttyS%1   ").arg(n - 1) +
                                    Lang(u"(the device of COM%1)", u"(COM%1 对应的设备)").arg(n));
    };
    namePortDevice();
    connect(port_, &QComboBox::currentIndexChanged, this, namePortDevice);
    const QString current = QString::fromStdString(settings.device);
    korvex::NetAddress address;
    // A saved device that parses as a network address selects the network entry and fills its
    // fields instead of being listed as a path.
    if (korvex::ParseNetAddress(current.toStdString(), address)) {
        // Remembered as its URL; shown as the network entry's fields.
        const QString host = QString::fromStdString(address.host);
        netHost_->setText(host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host);
        netPort_->setValue(address.port);
        // Index 1 is the rfc2217 item and index 0 is raw TCP, as added above.
        netKind_->setCurrentIndex(address.kind == korvex::NetAddress::Kind::ComPort ? 1 : 0);
        device_->setCurrentIndex(device_->findData(QString::fromLatin1(kNetworkItem)));
    } else if (!current.isEmpty()) {
        // Either the installed simulator path or the generic simulator device name selects the
        // simulator entry.
        const bool simulator = (current == simulatorLink_ && !simulatorLink_.isEmpty()) ||
                               current == QString::fromLatin1(korvex::kSimulatorDevice);
        int at = simulator ? device_->findData(QString::fromLatin1(kSimulatorItem)) : device_->findData(current);
        // A saved path that is no longer listed, such as an unplugged USB device, is appended so
        // it stays selected. An empty saved device leaves item 0 selected.
        if (at < 0) {
            device_->addItem(current, current);
            at = device_->count() - 1;
        }
        device_->setCurrentIndex(at);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(Lang(u"Station", u"站号"), station_);
    form->addRow(Lang(u"Port", u"端口"), port_);
    form->addRow(Lang(u"Baud Rate", u"波特率"), baud_);
    form->addRow(Lang(u"Parity", u"校验"), parity_);
    form->addRow(downloadMap_);
    form->addRow(Lang(u"Device", u"设备"), device_);
    form->addRow(Lang(u"Server", u"服务器"), network_);
    form->addRow(buttons);
    // The server's fields only with the network entry.
    auto showNetwork = [this, form] { form->setRowVisible(network_, NetworkChosen()); };
    showNetwork();
    connect(device_, &QComboBox::currentIndexChanged, this, showNetwork);
    connect(device_, &QComboBox::editTextChanged, this, showNetwork);
}

void CMainPortConfigDlg::MarkIfNotAllowed(int index, const QString& path)
{
    // encodeName converts to the local 8-bit file-system encoding expected by the path-based
    // checks.
    const std::string device = QFile::encodeName(path).toStdString();
    if (korvex::MayOpenPort(device))
        return;
    // Still listed (the user may be added to the group later), but marked,
    // with the fix in its tip.
    const QString group = QString::fromStdString(korvex::PortGroup(device));
    device_->setItemText(index, path + QStringLiteral("   ") +
                                    Lang(u"(not allowed: group %1)", u"(无权限: 用户组 %1)").arg(group));
    device_->setItemData(index, QString::fromStdString(korvex::PortNotAllowedText(device)), Qt::ToolTipRole);
    // The disabled text colour only greys the item. It stays selectable.
    device_->setItemData(index, palette().color(QPalette::Disabled, QPalette::Text), Qt::ForegroundRole);
}

QString CMainPortConfigDlg::DeviceChoice() const
{
    // Entries are matched by their full display text. Item 0 and greyed items therefore resolve to
    // their data only when their whole label is chosen, not when just the bare path is typed.
    const QString text = device_->currentText().trimmed();
    const int at = device_->findText(text, Qt::MatchExactly);
    return at >= 0 ? device_->itemData(at).toString() : text;
}

bool CMainPortConfigDlg::SimulatorChosen() const { return DeviceChoice() == QString::fromLatin1(kSimulatorItem); }

bool CMainPortConfigDlg::NetworkChosen() const { return DeviceChoice() == QString::fromLatin1(kNetworkItem); }

QString CMainPortConfigDlg::NetworkDevice() const
{
    return QStringLiteral("%1://%2:%3")
        .arg(netKind_->currentData().toString(), netHost_->text().trimmed())
        .arg(netPort_->value());
}

QString CMainPortConfigDlg::DeviceProblem(const QString& device)
{
    // These values are not file-system paths, so they are not stat-ed. Empty stands for the port's
    // own device.
    if (device.isEmpty() || device == QString::fromLatin1(korvex::kSimulatorDevice) ||
        device.startsWith(QStringLiteral("tcp://")) ||
        device.startsWith(QStringLiteral("rfc2217://")))
        return {};
    struct stat st {};
    // stat only needs to succeed; the file type and permissions are not examined here.
    if (::stat(QFile::encodeName(device).constData(), &st) == 0)
        return {};
    return QString::fromStdU16String(korvex::PathReason(device.toStdString(), errno));
}

void CMainPortConfigDlg::accept()
{
    // An unparsable URL, such as one with an empty host, keeps the dialog open with focus on the
    // host field.
    if (korvex::NetAddress address; NetworkChosen() && !korvex::ParseNetAddress(NetworkDevice().toStdString(), address)) {
        korvex::Services().MessageBox(Lang(u"Enter the host name or address of the device server.",
                                           u"请输入设备服务器的主机名或地址。")
                                          .toStdU16String(),
                                      korvex::mb::Ok | korvex::mb::IconExclamation);
        netHost_->setFocus();
        return;
    }
    // An empty string makes DeviceProblem() pass, so the simulator and network entries skip the
    // existence check.
    const QString device = SimulatorChosen() || NetworkChosen() ? QString() : DeviceChoice();
    if (const QString problem = DeviceProblem(device); !problem.isEmpty()) {
        korvex::Services().MessageBox(
            (Lang(u"The Device Does Not Exist.", u"设备不存在。") + QStringLiteral("\r\n") + problem).toStdU16String(),
            korvex::mb::Ok | korvex::mb::IconExclamation);
        device_->setFocus();
        // The whole device text is selected so the user can retype the path at once.
        device_->lineEdit()->selectAll();
        return;
    }
    QDialog::accept();
}

korvex::LinkSettings CMainPortConfigDlg::Result() const
{
    // The copy starts from the settings the dialog opened with, so fields without a control here
    // keep their values.
    korvex::LinkSettings s = settings_;
    s.station = static_cast<uint8_t>(station_->currentIndex());
    // This is the inverse of the constructor's port - 1, giving 1 to 16.
    s.port = static_cast<uint8_t>(port_->currentIndex() + 1);
    s.baudRate = BaudFromIndex(baud_->currentIndex());
    s.parity = ParityFromIndex(parity_->currentIndex());
    s.downloadMap = downloadMap_->isChecked();
    // The simulator marker is replaced by the real simulator path, and the network entry by its
    // URL. Otherwise the resolved choice is stored, which is empty for the port's own device.
    s.device = SimulatorChosen()  ? simulatorLink_.toStdString()
               : NetworkChosen() ? NetworkDevice().toStdString()
                                 : DeviceChoice().toStdString();
    return s;
}
