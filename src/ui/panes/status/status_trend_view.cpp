/*
 * Draws watched status rows as one line series per row, with x in seconds before the latest
 * sample. The recorder holds the samples: SetRows changes which rows it watches and rebuilds the
 * lines only when the row set differs, Sample reads each row into it and trims it to the longest
 * span, and Redraw copies the samples within the chosen span into the lines and fits both axes.
 * Redraw pairs lines with rows by position, so the chart's series follow the recorder's key order,
 * as RebuildSeries adds them.
 */
#include "ui/panes/status/status_trend_view.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <span>

#include "core/common/error_text.h"
#include "core/common/safe_file_write.h"
#include "core/ladder/parameter_code.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "ui/base/ui_text.h"

namespace {

// The span choices in minutes; the last one is also how long samples are kept.
const int kMinutes[] = {1, 2, 5, 10, 30};

// Parses row references against the current project's config table.
korvex::ReferenceRanges Ranges() { return korvex::ReferenceRanges::From(korvex::Project().configTable); }

}  // namespace

namespace {

// The smallest of 1, 2 and 5 times a power of ten that is at least `rough`.
double NiceStep(double rough)
{
    // Zero, negative and NaN give 1.
    if (!(rough > 0))
        return 1;
    // Example: rough 12 gives power 10, so 10 is too small and 20 is returned; the last return is
    // reached only if floating error leaves even 10 × power below rough.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

}  // namespace

CStatusTrendView::CStatusTrendView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusTrendView"));
    chart_ = new QChart;
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setAnimationOptions(QChart::NoAnimation);
    xAxis_ = new QValueAxis;
    xAxis_->setTitleText(Lang(u"Seconds", u"秒"));
    xAxis_->setLabelFormat(QStringLiteral("%.0f"));
    yAxis_ = new QValueAxis;
    yAxis_->setLabelFormat(QStringLiteral("%g"));
    chart_->addAxis(xAxis_, Qt::AlignBottom);
    chart_->addAxis(yAxis_, Qt::AlignLeft);
    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("TrendChart"));
    view_->setRenderHint(QPainter::Antialiasing);
    // Below this the chart cuts its axis labels to "..." and its legend short.
    view_->setMinimumSize(420, 230);

    pause_ = new QToolButton(this);
    pause_->setObjectName(QStringLiteral("TrendPause"));
    pause_->setText(Lang(u"Pause", u"暂停"));
    pause_->setCheckable(true);
    // While paused, Sample keeps recording but does not redraw; resuming redraws once to catch up.
    connect(pause_, &QToolButton::toggled, this, [this](bool on) {
        pause_->setText(on ? Lang(u"Resume", u"继续") : Lang(u"Pause", u"暂停"));
        if (!on)
            Redraw();
    });
    auto* exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("TrendExport"));
    exportButton->setText(Lang(u"Export CSV ...", u"导出 CSV ..."));
    connect(exportButton, &QToolButton::clicked, this, &CStatusTrendView::OnExport);
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("TrendClear"));
    clear->setText(Lang(u"Clear", u"清除"));
    // Clear empties the samples but keeps the watched rows, their lines and their last stamps.
    connect(clear, &QToolButton::clicked, this, [this] {
        recorder_.Clear();
        Redraw();
    });
    minutes_ = new QComboBox(this);
    minutes_->setObjectName(QStringLiteral("TrendMinutes"));
    for (int m : kMinutes)
        minutes_->addItem(Lang(u"Last %1 min", u"最近 %1 分钟").arg(m), m);
    // Index 2 is the third entry of kMinutes, so the chart starts at 5 minutes.
    minutes_->setCurrentIndex(2);
    connect(minutes_, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("TrendNote"));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 0);
    bar->addWidget(minutes_);
    bar->addWidget(pause_);
    bar->addWidget(clear);
    bar->addWidget(exportButton);
    bar->addWidget(note_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);

    askExportPath = [this] {
        return QFileDialog::getSaveFileName(this, Lang(u"Export Trend", u"导出趋势"), QString(),
                                            QStringLiteral("CSV (*.csv)"));
    };
    RebuildSeries();
}

int CStatusTrendView::WindowMinutes() const { return minutes_->currentData().toInt(); }
bool CStatusTrendView::Paused() const { return pause_->isChecked(); }
void CStatusTrendView::SetPaused(bool paused) { pause_->setChecked(paused); }

// Watch keeps the samples of rows whose key, reference and format stay the same; the copy taken
// before lets the whole set be compared, and the lines are rebuilt only when any of them differs,
// so repeated calls with the same rows keep the chart as it is.
void CStatusTrendView::SetRows(const std::map<trend::SeriesKey, std::pair<std::u16string, int>>& rows)
{
    const auto before = recorder_.series();
    recorder_.Watch(rows);
    bool same = before.size() == recorder_.series().size();
    // Both maps are ordered by key, so walking them side by side compares pair by pair; the sizes
    // are equal here, so b never runs past its end.
    for (auto a = before.begin(), b = recorder_.series().begin(); same && a != before.end(); ++a, ++b)
        same = a->first == b->first && a->second.reference == b->second.reference &&
               a->second.format == b->second.format;
    if (!same)
        RebuildSeries();
}

// Adds lines in the recorder's key order, which Redraw relies on to pair lines with rows; each
// line is named by its reference for the legend.
void CStatusTrendView::RebuildSeries()
{
    chart_->removeAllSeries();
    for (const auto& [key, s] : recorder_.series()) {
        auto* line = new QLineSeries;
        line->setName(QString::fromStdU16String(s.reference));
        chart_->addSeries(line);
        line->attachAxis(xAxis_);
        line->attachAxis(yAxis_);
    }
    note_->setText(recorder_.series().empty()
                       ? Lang(u"No numeric row on this page.", u"此页没有数值行。")
                       : QString());
    Redraw();
}

// A reference that does not parse is skipped for this sample; Offer refuses stale readings and
// repeats of the last stamp, so several calls within one monitor answer add at most one point per
// row.
void CStatusTrendView::Sample(uint32_t now, int64_t wallMs)
{
    const korvex::ReferenceRanges ranges = Ranges();
    for (const auto& [key, s] : recorder_.series()) {
        const auto ref = korvex::ParseParameter(s.reference, ranges);
        if (ref)
            recorder_.Offer(key, trend::ReadRow(*ref, s.format, now), wallMs);
    }
    // lastNow_ is x = 0 for Redraw, and it is set even when no row was read.
    lastNow_ = now;
    // Keep what the longest span could show.
    recorder_.Trim(now, static_cast<uint32_t>(kMinutes[std::size(kMinutes) - 1]) * 60000u);
    if (!Paused())
        Redraw();
}

void CStatusTrendView::Redraw()
{
    // The chosen span, or less while the samples cover less: a new trend fills the chart.
    double oldest = 0;
    for (const auto& [key, s] : recorder_.series())
        if (!s.samples.empty())
            oldest = std::max(oldest, static_cast<double>(lastNow_ - s.samples.front().stamp) / 1000.0);
    // Example: oldest sample 37.2 s before lastNow_ with the combo at 5 min gives span = min(300,
    // max(10, 38)) = 38 s, and ticks every NiceStep(7.6) = 10 s.
    const double span = std::min(WindowMinutes() * 60.0, std::max(10.0, std::ceil(oldest)));
    const auto lines = chart_->series();
    double low = 0;
    double high = 0;
    bool any = false;
    int i = 0;
    for (const auto& [key, s] : recorder_.series()) {
        // Stops if the chart has fewer lines than the recorder has rows.
        if (i >= lines.size())
            break;
        auto* line = static_cast<QLineSeries*>(lines[i++]);
        QList<QPointF> points;
        for (const trend::Sample& sample : s.samples) {
            // Seconds before the latest sampling; the tick count wraps, so use the difference.
            const double x = -static_cast<double>(lastNow_ - sample.stamp) / 1000.0;
            if (x < -span)
                continue;
            points.append(QPointF(x, sample.value));
            // low and high cover every shown point of every line, so all lines share one y range.
            low = any ? std::min(low, sample.value) : sample.value;
            high = any ? std::max(high, sample.value) : sample.value;
            any = true;
        }
        line->replace(points);
    }
    xAxis_->setRange(-span, 0);
    // Ticks at whole steps counted from now (1, 2 or 5 times a power of ten).
    xAxis_->setTickType(QValueAxis::TicksDynamic);
    xAxis_->setTickAnchor(0);
    xAxis_->setTickInterval(NiceStep(span / 5));
    // With no shown point the y axis falls back to 0..1.
    if (!any) {
        low = 0;
        high = 1;
    }
    // A flat trend pads 5% of its value but at least 1, e.g. all samples at 200 give 190..210; a
    // varying one pads 5% of its range, e.g. 10..30 gives 9..31 before applyNiceNumbers rounds it.
    const double pad = high > low ? (high - low) * 0.05 : std::max(1.0, std::abs(high) * 0.05);
    yAxis_->setRange(low - pad, high + pad);
    yAxis_->applyNiceNumbers();
}

bool CStatusTrendView::ExportCsv(const QString& path) const
{
    // Through the program's file writer: a failed write keeps an earlier file,
    // and no link or pipe of another user is written through.
    const std::string csv = recorder_.Csv();
    try {
        korvex::WriteFileReplacing(QFile::encodeName(path).toStdString(),
                                   std::span(reinterpret_cast<const uint8_t*>(csv.data()), csv.size()));
        return true;
    } catch (const korvex::ErrorText&) {
        // Only ErrorText from the writer is caught and turned into false.
        return false;
    }
}

// An empty path, as from a cancelled dialog, does nothing; a failed write is reported in the note
// until the next series rebuild sets it again.
void CStatusTrendView::OnExport()
{
    const QString path = askExportPath ? askExportPath() : QString();
    if (!path.isEmpty() && !ExportCsv(path))
        note_->setText(Lang(u"Export failed: ", u"导出失败: ") + path);
}
