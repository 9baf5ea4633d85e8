/*
 * Builds the latch coil pane: a tab widget holding a grid editor and a list editor of the same
 * table, kept in step with each other. A change made in one editor refreshes the other, and a
 * Reload latch notification refreshes both. The form passes its own focus to the current tab, and
 * it watches both editors so that when either gains focus, the ladder pane, the I/O map pane and
 * the project tree are told to give up command focus.
 */
#include "ui/panes/latch/latch_coil_frm.h"

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/project/ui_notify.h"
#include "ui/base/ui_font.h"
#include "ui/base/ui_text.h"
#include "ui/panes/latch/latch_coil_grid_ctrl.h"
#include "ui/panes/latch/latch_coil_list_ctrl.h"

CFormLatchCoilFrm::CFormLatchCoilFrm(QWidget* parent) : CPaneForm(PaneId::Latch, parent)
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("LatchCoilTabs"));
    tabs_->setFont(NormalLadderFont());
    grid_ = new CLatchCoilGridCtrl(tabs_);
    list_ = new CLatchCoilListCtrl(tabs_);
    tabs_->addTab(grid_, Lang(u"Grid Editor", u"网格编辑器"));
    tabs_->addTab(list_, Lang(u"List Editor", u"列表编辑器"));
    tabs_->setCurrentIndex(0);
    // Each editor reloads the other after its own change.
    connect(grid_, &CLatchCoilGridCtrl::TableChanged, list_, &CLatchCoilListCtrl::Rebuild);
    // The grid reads the bits from the project's table each time it paints, so a repaint is
    // enough; the list keeps its own rows, so it must rebuild.
    connect(list_, &CLatchCoilListCtrl::TableChanged, grid_, [this] { grid_->viewport()->update(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    setFocusPolicy(Qt::StrongFocus);
    // The form filters both editors so it sees their own focus-in events, which its focusInEvent
    // would not receive.
    grid_->installEventFilter(this);
    list_->installEventFilter(this);
}

void CFormLatchCoilFrm::OnPaneNotification(int action, const korvex::NotifyArg&)
{
    if (static_cast<korvex::LatchAction>(action) != korvex::LatchAction::Reload)
        return;
    grid_->viewport()->update();
    list_->Rebuild();
}

void CFormLatchCoilFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    tabs_->currentWidget()->setFocus();
}

bool CFormLatchCoilFrm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == grid_ || watched == list_) && event->type() == QEvent::FocusIn) {
        // The ladder pane, the I/O map pane and the project tree lose command focus.
        korvex::UiNotify(korvex::NotifyCode::LadderCommandFocus, 0);
        korvex::UiNotify(korvex::NotifyCode::MapCommandFocus, 0);
        korvex::UiNotify(korvex::NotifyCode::TreeCommandFocus, 0);
    }
    return CPaneForm::eventFilter(watched, event);
}
