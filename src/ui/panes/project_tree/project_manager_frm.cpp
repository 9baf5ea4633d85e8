/*
 * Hosts the project tree inside a pane form with a thin border. Pane notifications, commands and
 * command updates are forwarded to the tree, and focus given to the form goes to the tree.
 */
#include "ui/panes/project_tree/project_manager_frm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/base/pane_ids.h"
#include "ui/panes/project_tree/project_manager_ctrl.h"

namespace {
// The margin around the tree; the fill from paintEvent shows only in this gap.
constexpr int kBorder = 2;
}

CFormProjectManagerFrm::CFormProjectManagerFrm(QWidget* parent) : CPaneForm(PaneId::ProjectTree, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    tree_ = new CFormProjectManagerCtrl(this);
    tree_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(tree_);
    setFocusPolicy(Qt::StrongFocus);
    // Focus asked of the form goes to the tree, so the tree's keyboard handling is used.
    setFocusProxy(tree_);
}

void CFormProjectManagerFrm::OnPaneNotification(int action, const korvex::NotifyArg& arg)
{
    // The action number is taken as a TreeAction.
    tree_->OnPaneAction(static_cast<korvex::TreeAction>(action), arg);
}

bool CFormProjectManagerFrm::OnCommand(int id)
{
    return tree_->OnCommand(id);
}

std::optional<CommandState> CFormProjectManagerFrm::CommandUpdate(int id) const
{
    return tree_->CommandUpdate(id);
}

void CFormProjectManagerFrm::paintEvent(QPaintEvent*)
{
    // The border in the frame colour of the docks.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
}

void CFormProjectManagerFrm::mousePressEvent(QMouseEvent* event)
{
    // A middle press is swallowed here rather than passed to the base class.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    CPaneForm::mousePressEvent(event);
}

void CFormProjectManagerFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    // The tree gets focus after the base class has handled the event.
    tree_->setFocus();
}
