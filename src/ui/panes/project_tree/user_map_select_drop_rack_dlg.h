#pragma once
// "Rack Mode": the drop number and the slot count of a rack base, asked by
// the drop and rack commands of the I/O map.

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QRadioButton;

struct RackModeChoice {
    int drop = 0;
    int slotCount = 0;  // 4, 6 or 8; 0 when none was chosen
};

class CUserMapSelectDropRackDlg : public QDialog {
    Q_OBJECT
public:
    // `drops` fill the combo box (the first selected); `slotCount` is
    // pre-chosen (0: none); the slot counts can be chosen only when
    // `slotsEnabled`.
    CUserMapSelectDropRackDlg(const std::vector<int>& drops, int slotCount, bool slotsEnabled, QWidget* owner);

    // The drop number parsed from the combo text and the chosen slot count.
    RackModeChoice Choice() const;
    void ChooseSlots(int slotCount);
    // The same one value at a time, as the project tree's commands read them.
    int Drop() const { return Choice().drop; }
    int SlotCount() const { return Choice().slotCount; }
    void ChooseSlotCount(int slotCount) { ChooseSlots(slotCount); }

    static std::optional<RackModeChoice> Ask(const std::vector<int>& drops, int slotCount, bool slotsEnabled,
                                             QWidget* owner);

private:
    QComboBox* drop_;
    QRadioButton* radio_[3];
    QLabel* description_[3];

    void ShowDescription();
};
