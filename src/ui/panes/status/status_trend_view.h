#pragma once
// The trend of a status page: a line chart of the page's numeric rows over
// the last minutes while the link is on line, one sample per monitor cycle,
// with pause (the chart stands still while sampling goes on) and an export
// of the samples to a CSV file.

#include <QWidget>
#include <functional>

#include "ui/panes/status/trend_recorder.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QToolButton;
class QValueAxis;

class CStatusTrendView : public QWidget {
    Q_OBJECT
public:
    explicit CStatusTrendView(QWidget* parent = nullptr);

    // The rows drawn: place on the page -> reference text and format.
    void SetRows(const std::map<trend::SeriesKey, std::pair<std::u16string, int>>& rows);
    // Reads every watched row from the caches (marking them wanted while
    // requests are collected) and keeps the new answers; redraws unless paused.
    void Sample(uint32_t now, int64_t wallMs);
    void Redraw();

    const trend::Recorder& Recorder() const { return recorder_; }
    bool Paused() const;
    void SetPaused(bool paused);
    // The shown span in minutes.
    int WindowMinutes() const;
    QChart* Chart() const { return chart_; }

    // Writes the samples as CSV; false when the file cannot be written.
    bool ExportCsv(const QString& path) const;
    // The export's file name; a save dialog by default, tests answer it.
    std::function<QString()> askExportPath;

private:
    trend::Recorder recorder_;
    QChart* chart_;
    QChartView* view_;
    QValueAxis* xAxis_;
    QValueAxis* yAxis_;
    QToolButton* pause_;
    QComboBox* minutes_;
    QLabel* note_;
    uint32_t lastNow_ = 0;

    void RebuildSeries();
    void OnExport();
};
