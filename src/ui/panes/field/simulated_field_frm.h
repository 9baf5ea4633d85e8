#pragma once
// The "Simulated Field" pane: the switches, push buttons and number boxes of
// a machine that is not there, for the simulated PLC the window started.
// One switch per discrete input of the project's I/O map modules and one
// number box per input register (with a slider over the channel's range
// where the module says it), each with its reference comment; a second mode
// makes the switches push buttons (on while the mouse holds them). The
// controls follow the inputs' present values, whoever set them: an inputs
// file, a test, forcing.
// Run, pause and single scan drive the simulator's scan; the scan count and
// the simulated time show what it answered.
//
// The form knows nothing of the simulator: it hands control lines to the
// sender the frame gives it and shows the status the frame passes back.

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "plcsim/sim_control.h"
#include "ui/base/pane_form.h"

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QWidget;

class CFormSimulatedFieldFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormSimulatedFieldFrm(QWidget* parent = nullptr);

    // Where control lines go; the sender returns false when no simulator runs.
    void SetSender(std::function<bool(const QString&)> send) { send_ = std::move(send); }
    // The simulator's last answer (nullopt: none runs).
    void ShowStatus(const std::optional<korvex::sim::ScanStatus>& status);
    // The inputs of the project's I/O map again: new controls when the
    // inputs changed, else the comments only; then their values are asked for.
    void Reload();
    // Asks the simulator for the shown inputs' present values.
    void RequestValues();
    // The simulator's answer to a request: the controls take the values
    // (an answer asked for before the pane last set an input is stale and
    // dropped; a control the user holds or types in is left alone).
    void ShowValues(const std::vector<korvex::sim::InputSetting>& values);
    // Switches a discrete input the other way from what this pane last set
    // (a double-click on its contact); false when nothing was sent.
    bool ToggleInput(const QString& reference);

    // The controls, by reference ("10001", "30001"); null when the map has
    // no such input.
    QAbstractButton* InputSwitch(const QString& reference) const;
    QSpinBox* RegisterBox(const QString& reference) const;
    // Null where the module gives no range.
    QSlider* RegisterSlider(const QString& reference) const;
    QCheckBox* MomentaryMode() const { return momentary_; }
    QPushButton* RunButton() const { return run_; }
    QPushButton* PauseButton() const { return pause_; }
    QPushButton* StepButton() const { return step_; }
    QLabel* StatusLabel() const { return status_; }

private:
    bool Send(const QString& line);
    bool SetInput(const QString& reference, bool on);
    // Sends one input's value (counted, so that older answers are dropped).
    bool SetValue(const QString& reference, int value);
    void MomentaryChanged(bool on);

    std::function<bool(const QString&)> send_;
    QCheckBox* momentary_;
    QPushButton* run_;
    QPushButton* pause_;
    QPushButton* step_;
    QLabel* status_;
    QWidget* inputs_;
    QGridLayout* grid_;
    QLabel* empty_;
    std::map<QString, QAbstractButton*> switches_;
    std::map<QString, QSpinBox*> registers_;
    std::map<QString, QSlider*> sliders_;
    std::map<QString, QLabel*> comments_;
    std::map<QString, bool> on_;  // what was last sent for a discrete input
    std::vector<std::pair<QString, bool>> shown_;  // the inputs the controls are for; true: a register
    // How many settings the pane has sent, and that count at each request
    // still unanswered (answers come in order).
    uint64_t sets_ = 0;
    std::deque<uint64_t> requests_;
};
