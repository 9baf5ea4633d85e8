/*
 * Builds the usage pane as a tab control holding the usage list and four occupancy tables in the
 * order 1xxxx, 0xxxx, 3xxxx, 4xxxx, so tab n above 0 maps to tables_[n - 1]. Whenever a view may
 * come into sight (a tab switch, the dock tab raised, a show event), the usage index is rebuilt
 * under the project lock and only that view is refilled. A Reload notification refills all five
 * views. When the lock is held elsewhere nothing is refilled and the views keep their last
 * contents.
 */
#include "ui/panes/usage/reference_useage_frm.h"

#include <QDockWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <mutex>

#include "core/project/project_data.h"
#include "ui/base/pane_focus.h"
#include "ui/base/pane_ids.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"

CFormReferenceUseageFrm::CFormReferenceUseageFrm(QWidget* parent) : CPaneForm(PaneId::Usage, parent)
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("UseageTabs"));
    list_ = new CReferenceUseageCtrl(tabs_);
    list_->setObjectName(QStringLiteral("UseageList"));
    tables_ = {new CReference1xxxxTableCtrl(tabs_), new CReference0xxxxTableCtrl(tabs_),
               new CReference3xxxxTableCtrl(tabs_), new CReference4xxxxTableCtrl(tabs_)};
    // names and titles follow the order of tables_, so index k gives each table its object name
    // and its tab title.
    const char* names[4] = {"UseageTable1xxxx", "UseageTable0xxxx", "UseageTable3xxxx", "UseageTable4xxxx"};
    tabs_->addTab(list_, Lang(u"Reference Useage", u"参考引用"));
    const QString titles[4] = {QStringLiteral("1xxxx"), QStringLiteral("0xxxx"), QStringLiteral("3xxxx"),
                               QStringLiteral("4xxxx")};
    for (size_t k = 0; k < tables_.size(); ++k) {
        tables_[k]->setObjectName(QString::fromLatin1(names[k]));
        tabs_->addTab(tables_[k], titles[k]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    setFocusPolicy(Qt::StrongFocus);
    WatchCommandFocus(this);
    // A tab switch refills only the new current tab; the others stay as last filled until they are
    // shown.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (Rebuild())
            RefillView(tab);
    });
    // Tabbed beside other panes the form stays shown while covered; its dock
    // says when its tab comes to the front.
    if (auto* dock = qobject_cast<QDockWidget*>(parent))
        connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            // Only the dock becoming visible triggers a refill; hiding does nothing.
            if (visible && Rebuild())
                RefillView(tabs_->currentIndex());
        });
}

bool CFormReferenceUseageFrm::Rebuild()
{
    // When the project cannot be taken, the access object tests false and Rebuild reports false,
    // so callers skip the refill.
    const projectaccess::ProjectAccess access;
    if (!access)
        return false;
    korvex::BuildUsageIndex();
    return true;
}

void CFormReferenceUseageFrm::RefillView(int tab)
{
    if (tab == 0)
        list_->Refill();
    else if (tab >= 1 && tab <= 4)
        tables_[static_cast<size_t>(tab - 1)]->Refill();
}

void CFormReferenceUseageFrm::OnPaneNotification(int action, const korvex::NotifyArg&)
{
    // Any action other than Reload is ignored. The index is rebuilt once, and all five views then
    // refill from it.
    if (static_cast<korvex::UsageAction>(action) != korvex::UsageAction::Reload || !Rebuild())
        return;
    for (int tab = 0; tab < 5; ++tab)
        RefillView(tab);
}

void CFormReferenceUseageFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    // Focus given to the pane moves on to the view of the current tab.
    if (QWidget* view = tabs_->currentWidget())
        view->setFocus();
}

void CFormReferenceUseageFrm::showEvent(QShowEvent* event)
{
    CPaneForm::showEvent(event);
    // The visible view is shown again: it reflects the program as it is now.
    if (Rebuild())
        RefillView(tabs_->currentIndex());
}
