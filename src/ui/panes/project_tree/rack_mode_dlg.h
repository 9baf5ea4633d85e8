#pragma once
// "Rack Mode": the drop number and the rack's slot count for the drop and
// rack commands of the project tree. The caller decides which drop numbers
// are offered, which slot count is chosen at the start and whether the
// slot count may be chosen at all.

#include <QDialog>
#include <QVector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

class CUserMapSelectDropRackDlg : public QDialog {
    Q_OBJECT
public:
    // `slotCount`: 4, 6 or 8 pre-chosen, anything else none.
    CUserMapSelectDropRackDlg(const QVector<int>& drops, int slotCount, bool slotCountChoosable, QWidget* owner);

    // The drop number parsed from the combo text; -1 when there is none.
    int Drop() const;
    // The chosen slot count; 0 when none was chosen.
    int SlotCount() const;
    // Chooses a slot count (4, 6 or 8) as a click on its button would.
    void ChooseSlotCount(int slotCount);

private:
    QComboBox* drop_;
    QButtonGroup* group_;
    QRadioButton* buttons_[3];
    QLabel* descriptions_[3];

    void ShowDescription();
};
