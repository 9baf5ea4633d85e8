/*
 * Builds the simulated field pane: a run, pause and single-scan bar, a status line, a
 * momentary-mode check box and a scrolled grid with one control per map input. Each action becomes
 * a text line passed to the sender from SetSender; with no sender or a failed send, the call
 * returns false. Values come back through ShowValues, which accepts an answer only if no setting
 * was sent after it was requested. sets_ counts the sends, and requests_ queues that count for
 * each get line in request order. Reload rebuilds the grid only when the input list changed, and a
 * half-second timer asks for status and values while the pane is visible.
 */
#include "ui/panes/field/simulated_field_frm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/iomap/map_editor.h"
#include "core/ladder/model.h"
#include "core/project/project_data.h"
#include "core/settings/module_catalogue.h"
#include "ui/base/ui_text.h"

using korvex::sim::ScanStatus;

namespace {

QString Comment(const std::u16string& reference)
{
    const auto& comments = korvex::Project().referenceComments;
    const auto it = comments.find(reference);
    // Empty text when the reference has no comment entry.
    return it == comments.end() ? QString() : QString::fromStdU16String(it->second.comment);
}

// The simulated time as seconds with hundredths.
QString SimulatedTime(uint64_t ms)
{
    // Whole seconds and two digits of hundredths: 12345 ms gives "12.34 s" and 5 ms gives "0.00
    // s".
    return QStringLiteral("%1.%2 s").arg(ms / 1000).arg((ms % 1000) / 10, 2, 10, QLatin1Char('0'));
}

}  // namespace

CFormSimulatedFieldFrm::CFormSimulatedFieldFrm(QWidget* parent) : CPaneForm(kFieldPane, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    run_ = new QPushButton(Lang(u"Run", u"运行"), this);
    pause_ = new QPushButton(Lang(u"Pause", u"暂停"), this);
    step_ = new QPushButton(Lang(u"Single Scan", u"单次扫描"), this);
    run_->setObjectName(QStringLiteral("FieldRun"));
    pause_->setObjectName(QStringLiteral("FieldPause"));
    step_->setObjectName(QStringLiteral("FieldStep"));
    for (QPushButton* b : {run_, pause_, step_})
        bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FieldStatus"));
    layout->addWidget(status_);
    momentary_ = new QCheckBox(Lang(u"Push buttons (on while held)", u"按钮模式 (按住时接通)"), this);
    momentary_->setObjectName(QStringLiteral("FieldMomentary"));
    layout->addWidget(momentary_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    inputs_ = new QWidget(scroll);
    // A switch that is on (or a push button held) is lit, as a panel lamp.
    inputs_->setStyleSheet(QStringLiteral(
        "QToolButton { padding: 2px 8px; border: 1px solid palette(mid); border-radius: 3px;"
        " background: palette(button); }"
        "QToolButton:checked, QToolButton:pressed { background: #2e9d3a; color: white;"
        " border-color: #1f6e28; font-weight: bold; }"));
    grid_ = new QGridLayout(inputs_);
    // Column 1, the comments, takes the spare width.
    grid_->setColumnStretch(1, 1);
    scroll->setWidget(inputs_);
    layout->addWidget(scroll, 1);
    // Shown only when the map gives no inputs; Reload sets its visibility.
    empty_ = new QLabel(Lang(u"The I/O map has no input modules.", u"I/O配置表中没有输入模块。"), this);
    empty_->setWordWrap(true);
    layout->addWidget(empty_);

    connect(run_, &QPushButton::clicked, this, [this] { Send(QStringLiteral("run")); });
    connect(pause_, &QPushButton::clicked, this, [this] { Send(QStringLiteral("pause")); });
    connect(step_, &QPushButton::clicked, this, [this] { Send(QStringLiteral("step")); });
    connect(momentary_, &QCheckBox::toggled, this, &CFormSimulatedFieldFrm::MomentaryChanged);
    // The count and the time run on while the scan runs: asked for twice a
    // second while the pane is seen.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] {
        // Values are asked for only after the status line was sent, so with no simulator nothing
        // is queued.
        if (isVisible() && Send(QStringLiteral("status")))
            RequestValues();
    });
    poll->start(500);
    // Starts in the no-simulator state, with every scan button disabled.
    ShowStatus(std::nullopt);
    Reload();
}

// False when no sender is set or the sender reports failure.
bool CFormSimulatedFieldFrm::Send(const QString& line) { return send_ && send_(line); }

bool CFormSimulatedFieldFrm::SetInput(const QString& reference, bool on)
{
    // on_ changes only after a successful send, so it holds what the simulator was last told.
    if (!SetValue(reference, on ? 1 : 0))
        return false;
    on_[reference] = on;
    return true;
}

bool CFormSimulatedFieldFrm::SetValue(const QString& reference, int value)
{
    // Counted even when it fails: an answer asked for before is stale either way.
    ++sets_;
    // For example, reference 10001 switched on sends "set 10001=1".
    return Send(QStringLiteral("set %1=%2").arg(reference).arg(value));
}

void CFormSimulatedFieldFrm::RequestValues()
{
    // A simulator that does not answer is not asked again and again.
    if (shown_.empty() || requests_.size() > 8)
        return;
    // References are packed into "get" lines of about 3000 characters. Each line that is sent
    // pushes the current sets_, so each answer can be matched; with sets_ at 5 and two lines sent,
    // requests_ gains 5 and 5.
    QString line;
    const auto flush = [&] {
        if (!line.isEmpty() && Send(QStringLiteral("get") + line))
            requests_.push_back(sets_);
        line.clear();
    };
    for (const auto& [reference, isRegister] : shown_) {
        line += QLatin1Char(' ') + reference;
        if (line.size() > 3000)
            flush();
    }
    flush();
}

void CFormSimulatedFieldFrm::ShowValues(const std::vector<korvex::sim::InputSetting>& values)
{
    if (requests_.empty())
        return;
    // Answers arrive in request order, so the oldest queued count belongs to this answer; an
    // answer with nothing pending is ignored.
    const uint64_t asked = requests_.front();
    requests_.pop_front();
    // A request made when sets_ was 5 is dropped if a switch was clicked since, because sets_ is
    // then 6.
    if (asked != sets_)
        return;
    for (const korvex::sim::InputSetting& v : values) {
        const QString reference = QString::fromStdString(korvex::sim::InputReference(v));
        if (const auto it = switches_.find(reference); it != switches_.end()) {
            QAbstractButton* b = it->second;
            // on_ follows the simulator even when the button is not moved, so a later ToggleInput
            // goes the right way.
            on_[reference] = v.value != 0;
            // A held push button is left alone, and signals are blocked so that showing a value
            // does not send it back as a set.
            if (b->isCheckable() && !b->isDown() && b->isChecked() != (v.value != 0)) {
                const QSignalBlocker quiet(b);
                b->setChecked(v.value != 0);
            }
        } else if (const auto box = registers_.find(reference); box != registers_.end()) {
            QSlider* slider = RegisterSlider(reference);
            // A register the user is typing in or dragging keeps its value.
            if (box->second->hasFocus() || (slider && slider->isSliderDown()))
                continue;
            // Blocking the box and the slider keeps their change handlers from sending the shown
            // value as a new setting.
            const QSignalBlocker quiet(box->second);
            box->second->setValue(v.value);
            if (slider) {
                const QSignalBlocker quietToo(slider);
                slider->setValue(v.value);
            }
        }
    }
}

void CFormSimulatedFieldFrm::ShowStatus(const std::optional<ScanStatus>& status)
{
    if (!status) {
        status_->setText(Lang(u"The simulated PLC is not running.", u"模拟PLC未运行。"));
    } else {
        // Stopped outranks paused, and paused outranks running.
        const QString state = !status->plcRunning ? Lang(u"PLC stopped", u"PLC已停止")
                              : status->paused    ? Lang(u"Paused", u"已暂停")
                                                  : Lang(u"Running", u"运行中");
        status_->setText(Lang(u"%1 - Scans: %2 - Simulated time: %3", u"%1 - 扫描次数: %2 - 模拟时间: %3")
                             .arg(state)
                             .arg(status->scans)
                             .arg(SimulatedTime(status->simulatedMs)));
    }
    // Without a status all three buttons are off; with one, run and pause follow the paused flag
    // in opposite ways and single scan stays on.
    for (QPushButton* b : {run_, pause_, step_})
        b->setEnabled(status.has_value());
    if (status) {
        run_->setEnabled(status->paused);
        pause_->setEnabled(!status->paused);
    }
}

void CFormSimulatedFieldFrm::Reload()
{
    // The inputs of the map's modules in map order: discrete ones (false)
    // and registers (true).
    std::vector<std::pair<QString, bool>> inputs;
    std::map<QString, uint16_t> maxima;  // the registers whose module gives a range
    const korvex::MapEditor& map = korvex::TheMapEditor();
    // Walks drops, racks and slots in order, caps the slots at kSlotsPerRack, and expands each
    // input block to one entry per reference, first to last inclusive.
    for (int drop = 0; drop < korvex::kDrops; ++drop)
        for (int rack = 0; rack < map.RackCount(drop); ++rack)
            for (int slot = 0; slot < std::min(map.SlotCount(drop, rack), korvex::kSlotsPerRack); ++slot) {
                if (const auto block = map.Block(drop, rack, slot, korvex::IoKind::DiscreteInput))
                    for (uint32_t n = block->firstReference; n <= block->lastReference; ++n)
                        inputs.emplace_back(QString::fromStdU16String(korvex::ReferenceText(
                                                korvex::ReferenceKind::DiscreteInput, n)),
                                            false);
                if (const auto block = map.Block(drop, rack, slot, korvex::IoKind::AnalogInput)) {
                    const korvex::ModuleRecord* module = map.SlotModule(drop, rack, slot);
                    // A register gets a maximum only when its slot has a module and ChannelMaximum
                    // gives one; otherwise its box runs 0 to 65535 with no slider.
                    const auto maximum = module ? korvex::ChannelMaximum(*module) : std::nullopt;
                    for (uint32_t n = block->firstReference; n <= block->lastReference; ++n) {
                        inputs.emplace_back(QString::fromStdU16String(korvex::ReferenceText(
                                                korvex::ReferenceKind::InputRegister, n)),
                                            true);
                        if (maximum)
                            maxima[inputs.back().first] = *maximum;
                    }
                }
            }
    // The same inputs keep their switches (and what they are set to); only
    // the comments are read again.
    // Answers still due are for the controls as they were.
    requests_.clear();
    // Same references, order and kinds: the controls and on_ stay, and only the comments are
    // refreshed.
    if (inputs == shown_) {
        for (auto& [reference, label] : comments_)
            label->setText(Comment(reference.toStdU16String()));
        RequestValues();
        return;
    }
    // Every grid item and its widget are deleted, then every lookup map is emptied so that no map
    // keeps a pointer to a deleted control.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    switches_.clear();
    registers_.clear();
    sliders_.clear();
    comments_.clear();
    on_.clear();
    shown_ = inputs;
    int row = 0;
    for (const auto& [reference, isRegister] : inputs) {
        if (!isRegister) {
            auto* b = new QToolButton(inputs_);
            b->setText(reference);
            // A checkable button is a toggle switch; in momentary mode it is not checkable, and
            // pressed and released send on and off instead.
            b->setCheckable(!momentary_->isChecked());
            b->setMinimumWidth(64);
            // As wide as the number boxes in the column, so the comments line up.
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            connect(b, &QToolButton::toggled, this, [this, reference](bool on) { SetInput(reference, on); });
            connect(b, &QToolButton::pressed, this, [this, b, reference] {
                if (!b->isCheckable())
                    SetInput(reference, true);
            });
            connect(b, &QToolButton::released, this, [this, b, reference] {
                if (!b->isCheckable())
                    SetInput(reference, false);
            });
            switches_[reference] = b;
            grid_->addWidget(b, row, 0);
        } else {
            auto* box = new QSpinBox(inputs_);
            const auto maximum = maxima.find(reference);
            // The range is 0 up to the module's maximum, or 0 to 65535 when there is none.
            box->setRange(0, maximum == maxima.end() ? 65535 : maximum->second);
            box->setPrefix(reference + QStringLiteral(": "));
            registers_[reference] = box;
            grid_->addWidget(box, row, 0);
            QSlider* slider = nullptr;
            if (maximum != maxima.end()) {
                // The slider sets the box, and the box sends.
                slider = new QSlider(Qt::Horizontal, inputs_);
                slider->setRange(0, maximum->second);
                // The page step is a tenth of the range, at least 1: a maximum of 4095 gives 409,
                // and a maximum of 5 gives 1.
                slider->setPageStep(std::max(1, maximum->second / 10));
                slider->setToolTip(Lang(u"0 to %1", u"0 到 %1").arg(maximum->second));
                connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
                sliders_[reference] = slider;
                grid_->addWidget(slider, row + 1, 0, 1, 2);
            }
            // Every box value is sent; the slider is moved with its signals blocked, so it does
            // not set the box again.
            connect(box, &QSpinBox::valueChanged, this, [this, reference, slider](int v) {
                SetValue(reference, v);
                if (slider) {
                    const QSignalBlocker quiet(slider);
                    slider->setValue(v);
                }
            });
        }
        auto* label = new QLabel(Comment(reference.toStdU16String()), inputs_);
        comments_[reference] = label;
        grid_->addWidget(label, row, 1);
        // A register with a slider takes two rows, with the slider across both columns on the
        // second.
        row += sliders_.count(reference) ? 2 : 1;
    }
    // A stretch row after the last control keeps the controls at the top.
    grid_->setRowStretch(row, 1);
    empty_->setVisible(inputs.empty());
    RequestValues();
}

bool CFormSimulatedFieldFrm::ToggleInput(const QString& reference)
{
    // An unseen reference reads as false from on_, so its first toggle sends on.
    const bool on = !on_[reference];
    const auto it = switches_.find(reference);
    if (it != switches_.end() && it->second->isCheckable()) {
        it->second->setChecked(on);  // sends it
        // True only if the toggled handler's send succeeded and set on_ to the new state.
        return on_[reference] == on;
    }
    // A momentary button, or a reference without a switch, is sent directly.
    return SetInput(reference, on);
}

void CFormSimulatedFieldFrm::MomentaryChanged(bool on)
{
    // Push buttons start released: a switch left on is let go.
    for (auto& [reference, b] : switches_) {
        // Unchecking while still checkable makes the toggled handler send off before the button
        // becomes a push button.
        if (on && b->isChecked())
            b->setChecked(false);
        b->setCheckable(!on);
    }
}

QAbstractButton* CFormSimulatedFieldFrm::InputSwitch(const QString& reference) const
{
    const auto it = switches_.find(reference);
    return it == switches_.end() ? nullptr : it->second;
}

QSlider* CFormSimulatedFieldFrm::RegisterSlider(const QString& reference) const
{
    const auto it = sliders_.find(reference);
    return it == sliders_.end() ? nullptr : it->second;
}

QSpinBox* CFormSimulatedFieldFrm::RegisterBox(const QString& reference) const
{
    const auto it = registers_.find(reference);
    return it == registers_.end() ? nullptr : it->second;
}
