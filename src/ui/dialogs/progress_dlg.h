#pragma once
// The progress window of link operations: one text line and two bars
// (overall and current step), modeless, hidden until a worker reports.

#include <QDialog>

class QLabel;
class QProgressBar;

class CMainProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMainProgressDlg(QWidget* owner);

    // overall >= 100: clear the text, both bars to 0, hide. Otherwise show
    // (centred on the owner when it was hidden), a non-empty text replaces
    // the shown one, the first bar takes `overall` and the second bar shows
    // `step` when it is below 100 and is hidden otherwise.
    void Update(const QString& text, int overall, int step);

    QString Text() const;
    int Overall() const;
    int Step() const;
    bool StepVisible() const;

private:
    QLabel* text_;
    QProgressBar* overall_;
    QProgressBar* step_;
};
