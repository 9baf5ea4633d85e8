#pragma once
// The find and replace controls: the two reference texts, the element
// kinds, the search direction, the result list and the three buttons. It
// fills the process-wide search request, walks its results and replaces
// through the editing operation, so each replacement is an ordinary,
// undoable edit that reaches the PLC when online.

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CFindResultList;
namespace korvex {
struct ChangeHistory;
}

class CFormFindAndReplaceCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CFormFindAndReplaceCtrl(QWidget* parent = nullptr);

    QLineEdit* FindEdit() const { return find_; }
    QLineEdit* ReplaceEdit() const { return replace_; }
    QCheckBox* KindBox(int index) const { return kinds_.at(static_cast<size_t>(index)); }
    QRadioButton* SearchUp() const { return up_; }
    QRadioButton* SearchDown() const { return down_; }
    CFindResultList* Results() const { return list_; }
    QPushButton* FindNextButton() const { return findNext_; }
    QPushButton* ReplaceButton() const { return replaceOne_; }
    QPushButton* ReplaceAllButton() const { return replaceAll_; }

    // A text names a reference (drawn olive) or not (drawn dark red).
    static bool ValidText(const QString& text);

    // Reads the controls into the request, searches and positions the
    // current result from the editor's cursor.
    void Search();
    void Refill();
    void UpdateButtons();
    void FindNext();
    void ReplaceOne();
    void ReplaceAll();
    // A click on a result row.
    void SelectRow(int row);
    // After a ladder change: a result marked "Replaced" whose replacement an
    // undo took back is untouched again (and marked again after a redo).
    void FollowHistory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* find_;
    QLineEdit* replace_;
    std::array<QCheckBox*, 8> kinds_{};
    QRadioButton* up_;
    QRadioButton* down_;
    CFindResultList* list_;
    QPushButton* findNext_;
    QPushButton* replaceOne_;
    QPushButton* replaceAll_;
    // Where each replacement stands in the undo history: the history
    // position after it and what its change put in (redo puts in equal
    // networks, not the same objects).
    struct Done {
        size_t result;
        size_t cursor;
        uint32_t start;
        std::vector<std::vector<uint16_t>> code;
    };
    std::vector<Done> done_;
    static bool StillDone(const korvex::ChangeHistory& history, const Done& d);

    void TextChanged();
    void ShowValidity(QLineEdit* edit);
    // Moves on to the next untouched result in the chosen order, storing `mark`.
    void Step(int16_t mark);
    // Changes the current result's reference; its new status.
    int16_t ReplaceCurrent();
    void ShowCurrent();
    // Notes the history position of every newly "Replaced" result.
    void NoteReplaced();
};
