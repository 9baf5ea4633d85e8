#include "ui/panes/output/output_message_frm.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/common/ui_notify.h"
#include "ui/shell/ui_font.h"

namespace {
QString ArgText(const korvex::NotifyArg& arg)
{
    return arg.isText ? QString::fromUtf16(arg.text.data(), static_cast<qsizetype>(arg.text.size())) : QString();
}
}  // namespace

CFormOutputMessageCtrl::CFormOutputMessageCtrl(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("OutputList"));
    setFont(NormalLadderFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void CFormOutputMessageCtrl::Clear()
{
    clear();
    scrollToBottom();
}

void CFormOutputMessageCtrl::AppendLine(const QString& text)
{
    addItem(text);
    scrollToBottom();
}

void CFormOutputMessageCtrl::ReplaceLastLine(const QString& text)
{
    if (count() == 0)
        return;
    // Without updates in between, so the line changes without a flicker.
    setUpdatesEnabled(false);
    delete takeItem(count() - 1);
    addItem(text);
    scrollToBottom();
    setUpdatesEnabled(true);
}

QStringList CFormOutputMessageCtrl::Lines() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << item(i)->text();
    return lines;
}

void CFormOutputMessageCtrl::mousePressEvent(QMouseEvent* event)
{
    // Right and middle buttons change no selection.
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void CFormOutputMessageCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void CFormOutputMessageCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        korvex::UiNotify(korvex::notify::LadderCommandFocus, 0);  // the ladder gives up the Edit commands
    QListWidget::mouseDoubleClickEvent(event);
}

CFormOutputMessageFrm::CFormOutputMessageFrm(QWidget* parent) : CPaneForm(10, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    list_ = new CFormOutputMessageCtrl(this);
    layout->addWidget(list_);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(list_);
}

void CFormOutputMessageFrm::OnPaneNotification(int action, const korvex::NotifyArg& arg)
{
    switch (action) {
    case 0: list_->Clear(); break;
    case 1: list_->AppendLine(ArgText(arg)); break;
    case 2: list_->ReplaceLastLine(ArgText(arg)); break;
    default: break;
    }
}

void CFormOutputMessageFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    list_->setFocus();
}
