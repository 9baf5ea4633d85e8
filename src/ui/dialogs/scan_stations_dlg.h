#pragma once
// "Scan Stations": asks each station of the configured line whether it
// answers and lists those that do with what they report; the user picks
// one as the link's station. The scan runs on a thread of its own and the
// list fills as stations answer.

#include <QDialog>
#include <atomic>
#include <memory>
#include <thread>

#include "core/link/station_scan.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CScanStationsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CScanStationsDlg(QWidget* owner);
    ~CScanStationsDlg() override;

    // Scans the stations in the list field; false (said in the dialog) when
    // the field holds no station list.
    bool StartScan();
    bool Scanning() const { return scanning_; }
    // The station picked in the list, or -1.
    int ChosenStation() const;

protected:
    void reject() override;

private:
    void OnProgress(int index, int count, int station);
    void OnFound(const korvex::StationReport& report);
    void OnDone(const QString& error);
    void StopScan();

    QLineEdit* stations_;
    QPushButton* scan_;
    QListWidget* list_;
    QLabel* status_;
    QPushButton* use_;
    bool scanning_ = false;
    int answered_ = 0;
    int linkStation_ = -1;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread worker_;
};
