/*
 * Scans a list of stations on a worker thread and fills a list with those that answer. Only the
 * GUI thread touches the widgets. The worker reports through queued calls to OnProgress, OnFound
 * and finally OnDone. A shared atomic flag asks the worker to stop, and StopScan() sets it and
 * joins the thread. The dialog joins that thread on Close, on a new scan and in the destructor, so
 * the raw `self` pointer the thread uses never outlives the dialog.
 */
#include "ui/dialogs/scan_stations_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/error_text.h"
#include "core/link/station_list.h"
#include "core/settings/link_settings.h"
#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

CScanStationsDlg::CScanStationsDlg(QWidget* owner) : QDialog(owner)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("ScanStationsDlg"));
    setWindowTitle(Lang(u"Scan Stations", u"扫描站号"));

    // The default list runs from 1 to 247.
    stations_ = new QLineEdit(QStringLiteral("1-247"), this);
    stations_->setObjectName(QStringLiteral("stationList"));
    stations_->setToolTip(Lang(u"Like 1,2,5 or 1-3", u"例如 1,2,5 或 1-3"));
    scan_ = new QPushButton(Lang(u"Scan", u"扫描"), this);
    scan_->setObjectName(QStringLiteral("scan"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("stations"));
    list_->setMinimumWidth(720);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // AcceptRole makes this button close the dialog with accept(). It stays disabled until a row
    // is current and no scan is running.
    use_ = buttons->addButton(Lang(u"Use Station", u"使用此站号"), QDialogButtonBox::AcceptRole);
    use_->setObjectName(QStringLiteral("use"));
    use_->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Lang(u"Stations", u"站号"), this));
    top->addWidget(stations_, 1);
    top->addWidget(scan_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addWidget(buttons);

    // The same button stops a scan under way (a whole line takes half a minute).
    connect(scan_, &QPushButton::clicked, this, [this] {
        // While a scan runs, the button only raises the stop flag and disables itself. OnDone
        // re-enables it once the worker has actually returned.
        if (scanning_) {
            if (stop_)
                *stop_ = true;
            scan_->setEnabled(false);
        } else {
            StartScan();
        }
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The override is connected rather than QDialog::reject, so Close and Escape first stop and
    // join the worker.
    connect(buttons, &QDialogButtonBox::rejected, this, &CScanStationsDlg::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { use_->setEnabled(row >= 0); });
    // A double-click accepts only after the scan has finished, matching the disabled Use button
    // during a scan.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (!scanning_)
            accept();
    });
}

// The worker calls back through `self`, so the destructor must join it before the members go away.
CScanStationsDlg::~CScanStationsDlg() { StopScan(); }

void CScanStationsDlg::StopScan()
{
    // The worker's progress callback returns false once this flag is set. The join then waits for
    // ScanStations to return.
    if (stop_)
        *stop_ = true;
    if (worker_.joinable())
        worker_.join();
}

void CScanStationsDlg::reject()
{
    StopScan();
    QDialog::reject();
}

bool CScanStationsDlg::StartScan()
{
    if (scanning_)
        return false;
    std::vector<uint8_t> stations;
    // A list whose first station is 0 is refused along with unparsable text.
    if (!korvex::ParseStationList(stations_->text().trimmed().toStdString(), stations) || stations.front() == 0) {
        status_->setText(Lang(u"Not a station list: give stations 1..255 like 1,2,5 or 1-3.",
                              u"不是站号列表: 请输入 1..255 的站号, 例如 1,2,5 或 1-3。"));
        return false;
    }
    // Joining any finished previous worker is required before assigning worker_ again, because
    // assigning to a joinable std::thread terminates the program.
    StopScan();
    list_->clear();
    answered_ = 0;
    // The scan asks each station in turn through the link's station.
    linkStation_ = korvex::Settings().station;
    scanning_ = true;
    // What is scanned stays what the field says.
    stations_->setEnabled(false);
    scan_->setText(Lang(u"Stop", u"停止"));
    use_->setEnabled(false);
    // Each scan gets a fresh flag. The thread holds its own shared_ptr copy, so the flag stays
    // alive even when stop_ is replaced.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // The thread talks back through queued calls only, and the dialog waits
    // for it before it goes away: `self` is valid while the thread runs, and
    // calls still queued go with the dialog.
    CScanStationsDlg* self = this;
    worker_ = std::thread([self, stations, stop = stop_] {
        korvex::ScanRequest request;
        request.stations = stations;
        const int count = static_cast<int>(stations.size());
        // The callback captures by reference the copies held by the thread's lambda. These stay
        // valid while ScanStations runs on this thread.
        request.progress = [&](size_t index, uint8_t station) {
            QMetaObject::invokeMethod(
                self, [self, index, count, station] { self->OnProgress(static_cast<int>(index), count, station); },
                Qt::QueuedConnection);
            return !*stop;
        };
        request.found = [&](const korvex::StationReport& report) {
            QMetaObject::invokeMethod(self, [self, report] { self->OnFound(report); }, Qt::QueuedConnection);
        };
        QString error;
        // Only ErrorText is caught, and its text is carried to OnDone for the status line.
        try {
            korvex::ScanStations(request);
        } catch (const korvex::ErrorText& e) {
            error = QString::fromStdU16String(e.text());
        }
        // OnDone is queued after the scan returns, whether or not it failed, so it is always the
        // last call to arrive.
        QMetaObject::invokeMethod(self, [self, error] { self->OnDone(error); }, Qt::QueuedConnection);
    });
    return true;
}

void CScanStationsDlg::OnProgress(int index, int count, int station)
{
    // Index is 0-based. With stations 1-247 and index 16 at station 17, the line reads "Scanning
    // station 17 (17 of 247) ...".
    if (scanning_)
        status_->setText(Lang(u"Scanning station %1 (%2 of %3) ...", u"正在扫描站号 %1 (%2 / %3) ...")
                             .arg(station)
                             .arg(index + 1)
                             .arg(count));
}

void CScanStationsDlg::OnFound(const korvex::StationReport& report)
{
    auto* item = new QListWidgetItem(QString::fromStdString(korvex::StationReportLine(report)), list_);
    // The station number is kept in UserRole because ChosenStation() reads it from there, not from
    // the line's text.
    item->setData(Qt::UserRole, report.station);
    ++answered_;
    // The link's own station is preselected only if the user has not already chosen a row.
    if (report.station == linkStation_ && list_->currentRow() < 0)
        list_->setCurrentItem(item);
}

void CScanStationsDlg::OnDone(const QString& error)
{
    // OnDone is the worker's last act, so this join only waits for the thread to return.
    if (worker_.joinable())
        worker_.join();
    // The flag is read before any reset, so "stopped" reflects whether the user pressed Stop
    // during this scan.
    const bool stopped = stop_ && *stop_;
    scanning_ = false;
    stations_->setEnabled(true);
    scan_->setText(Lang(u"Scan", u"扫描"));
    scan_->setEnabled(true);
    use_->setEnabled(list_->currentRow() >= 0);
    // The wording is chosen by count: for example, answered_ 3 after Stop gives "Stopped; 3
    // stations answered so far."
    if (!error.isEmpty())
        status_->setText(error);
    else if (answered_ == 0)
        status_->setText(stopped ? Lang(u"Stopped; no station answered so far.", u"已停止; 到此为止没有站号应答。")
                                 : Lang(u"No station answered.", u"没有站号应答。"));
    else if (answered_ == 1)
        status_->setText(stopped ? Lang(u"Stopped; 1 station answered so far.", u"已停止; 到此为止 1 个站号应答。")
                                 : Lang(u"1 station answered.", u"1 个站号应答。"));
    else
        status_->setText(stopped ? Lang(u"Stopped; %1 stations answered so far.", u"已停止; 到此为止 %1 个站号应答。")
                                       .arg(answered_)
                                 : Lang(u"%1 stations answered.", u"%1 个站号应答。").arg(answered_));
}

int CScanStationsDlg::ChosenStation() const
{
    const QListWidgetItem* item = list_->currentItem();
    // The result is -1 when the list has no current item.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}
