/*
 * Shows the progress of a link operation as a non-modal window without a close button. The window
 * is hidden until Update() first reports below 100 and hidden again when overall reaches 100.
 * Update() centres the window on its owner only on the call that shows it, so later updates do not
 * move a window the user has dragged. The accessors read back the label and bars for callers that
 * inspect the shown state.
 */
#include "ui/dialogs/progress_dlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

CMainProgressDlg::CMainProgressDlg(QWidget* owner) : QDialog(owner)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("ProgressDlg"));
    setWindowTitle(Lang(u"Progress", u"进度"));
    setModal(false);
    // Without a close button, the user cannot dismiss the window while an operation still reports
    // to it. Only Update() hides it.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setMinimumWidth(360);
    overall_ = new QProgressBar(this);
    overall_->setObjectName(QStringLiteral("overall"));
    step_ = new QProgressBar(this);
    step_->setObjectName(QStringLiteral("step"));
    for (QProgressBar* bar : {overall_, step_}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(overall_);
    layout->addWidget(step_);
    hide();
}

void CMainProgressDlg::Update(const QString& text, int overall, int step)
{
    // The reset means the next operation starts from an empty label and zeroed bars.
    if (overall >= 100) {
        text_->clear();
        overall_->setValue(0);
        step_->setValue(0);
        hide();
        return;
    }
    if (!isVisible()) {
        adjustSize();
        if (QWidget* owner = parentWidget()) {
            const QRect o = owner->frameGeometry();
            // The window is sized first so that width() and height() are final before it is
            // centred on the owner's frame.
            move(o.center() - QPoint(width() / 2, height() / 2));
        }
        show();
    }
    // An empty text keeps the previous message, so callers can update the bars alone.
    if (!text.isEmpty())
        text_->setText(text);
    // Values are clamped to the bar's range. For example, -5 shows as 0.
    overall_->setValue(std::clamp(overall, 0, 100));
    if (step >= 100) {
        step_->hide();
    } else {
        // Negative step values show as 0. A step of 100 or more hides the second bar, for
        // single-step operations.
        step_->setValue(std::max(step, 0));
        step_->show();
    }
}

QString CMainProgressDlg::Text() const { return text_->text(); }
int CMainProgressDlg::Overall() const { return overall_->value(); }
int CMainProgressDlg::Step() const { return step_->value(); }
bool CMainProgressDlg::StepVisible() const { return !step_->isHidden(); }
