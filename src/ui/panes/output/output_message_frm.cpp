/*
 * Runs the output pane: a list that shows the core's text reports, lets lines be copied, and opens
 * a source viewer at a file and line named at the start of an entry. Each entry stores its text as
 * reported under Qt::UserRole and displays it with CR LF turned into line breaks. Copying, Lines
 * and place lookup all read the stored text. The form routes the Clear, AppendLine and
 * ReplaceLastLine notifications to the list. The list claims Ctrl+C so that the key copies these
 * lines.
 */
#include "ui/panes/output/output_message_frm.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

#include "core/project/ui_notify.h"
#include "ui/base/ui_font.h"
#include "ui/base/ui_text.h"
#include "ui/panes/output/source_view_dlg.h"

namespace {
QString ArgText(const korvex::NotifyArg& arg)
{
    // An argument not flagged as text gives an empty line.
    return arg.isText ? QString::fromUtf16(arg.text.data(), static_cast<qsizetype>(arg.text.size())) : QString();
}

// The core's reports break lines with CR LF; the list shows each part on a
// line of its own and keeps the text as reported.
QListWidgetItem* NewEntry(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto* item = new QListWidgetItem(shown);
    // This stored text is what Lines returns and what PlaceOf parses.
    item->setData(Qt::UserRole, text);
    return item;
}
}  // namespace

CFormOutputMessageCtrl::CFormOutputMessageCtrl(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("OutputList"));
    setFont(NormalLadderFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Entries differ in height (a failure and its reason are two lines), so
    // no uniform item size: each entry shows whole. Lines are selected to be copied.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(false);
    setWordWrap(false);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("OutputPopup"));
    copyAction_ = popup_->addAction(Lang(u"Copy", u"复制"), this, &CFormOutputMessageCtrl::CopySelection);
    copyAction_->setShortcut(QKeySequence::Copy);
    clearAction_ = popup_->addAction(Lang(u"Clear", u"清除"), this, &CFormOutputMessageCtrl::Clear);
    connect(popup_, &QMenu::aboutToShow, this, [this] {
        copyAction_->setEnabled(!selectedItems().isEmpty());
        clearAction_->setEnabled(count() > 0);
    });
    // Enter (and a double-click where the style makes it an activation; the
    // double-click opens the place itself, and a place opened twice shows once).
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OpenPlace(row(item)); });
}

std::optional<CFormOutputMessageCtrl::Place> CFormOutputMessageCtrl::PlaceOf(const QString& line)
{
    // A place is an absolute path starting with /, taken as the shortest run that is followed by a
    // colon, 1 to 9 digits and ": ". For "/src/a.c:12: error" the path is "/src/a.c" and the line
    // is 12.
    static const QRegularExpression pattern(QStringLiteral("^(/[^\\r\\n]*?):([0-9]{1,9}): "));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QString path = m.captured(1);
    // A match that names no existing file opens nothing, so a message that merely looks similar is
    // ignored.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return Place{path, m.captured(2).toInt()};
}

CSourceViewDlg* CFormOutputMessageCtrl::Viewer() const { return viewer_.data(); }

bool CFormOutputMessageCtrl::OpenPlace(int row)
{
    QListWidgetItem* entry = item(row);
    if (!entry)
        return false;
    const auto place = PlaceOf(entry->data(Qt::UserRole).toString());
    if (!place)
        return false;
    // The viewer is created on first use and then reused; WA_DeleteOnClose deletes it when it is
    // closed.
    if (!viewer_) {
        viewer_ = new CSourceViewDlg(window());
        viewer_->setAttribute(Qt::WA_DeleteOnClose);
    }
    viewer_->ShowPlace(place->path, place->line);
    // Together, show, raise and activateWindow bring a viewer that is already open to the front.
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
    return true;
}

QString CFormOutputMessageCtrl::SelectedText() const
{
    QList<QListWidgetItem*> items = selectedItems();
    // In the list's order, whatever order they were selected in.
    std::sort(items.begin(), items.end(),
              [this](QListWidgetItem* a, QListWidgetItem* b) { return row(a) < row(b); });
    QStringList lines;
    for (QListWidgetItem* it : items) {
        QString text = it->data(Qt::UserRole).toString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines << text;
    }
    return lines.join(QLatin1Char('\n'));
}

void CFormOutputMessageCtrl::CopySelection()
{
    const QString text = SelectedText();
    // A line break follows the last line. An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text + QLatin1Char('\n'));
}

bool CFormOutputMessageCtrl::event(QEvent* event)
{
    // Ctrl+C copies the pane's lines, not the ladder's selection through the menu's shortcut.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override makes Qt deliver Ctrl+C to this list as a key press, which
        // keyPressEvent then copies.
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

void CFormOutputMessageCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CFormOutputMessageCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    popup_->popup(event->globalPos());
    event->accept();
}

void CFormOutputMessageCtrl::Clear()
{
    clear();
    scrollToBottom();
}

void CFormOutputMessageCtrl::AppendLine(const QString& text)
{
    addItem(NewEntry(text));
    scrollToBottom();
}

void CFormOutputMessageCtrl::ReplaceLastLine(const QString& text)
{
    // With no lines there is nothing to replace, and the text is dropped rather than appended.
    if (count() == 0)
        return;
    // Without updates in between, so the line changes without a flicker.
    setUpdatesEnabled(false);
    // takeItem hands the item back to the caller, so it is deleted here.
    delete takeItem(count() - 1);
    addItem(NewEntry(text));
    scrollToBottom();
    setUpdatesEnabled(true);
}

QStringList CFormOutputMessageCtrl::Lines() const
{
    QStringList lines;
    // Each line is returned as reported, with its CR LF kept.
    for (int i = 0; i < count(); ++i)
        lines << item(i)->data(Qt::UserRole).toString();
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
        korvex::UiNotify(korvex::NotifyCode::LadderCommandFocus, 0);  // the ladder gives up the Edit commands
    QListWidget::mouseDoubleClickEvent(event);
    // The base handler runs first; then the entry under the pointer is opened, whether or not the
    // style made the double-click an activation.
    if (event->button() == Qt::LeftButton)
        if (QListWidgetItem* entry = itemAt(event->position().toPoint()))
            OpenPlace(row(entry));
}

CFormOutputMessageFrm::CFormOutputMessageFrm(QWidget* parent) : CPaneForm(PaneId::Output, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    list_ = new CFormOutputMessageCtrl(this);
    layout->addWidget(list_);
    setFocusPolicy(Qt::StrongFocus);
    // Keyboard focus is passed to the list, both by the proxy and in focusInEvent.
    setFocusProxy(list_);
}

void CFormOutputMessageFrm::OnPaneNotification(int action, const korvex::NotifyArg& arg)
{
    using A = korvex::OutputAction;
    switch (static_cast<A>(action)) {
    case A::Clear: list_->Clear(); break;
    case A::AppendLine: list_->AppendLine(ArgText(arg)); break;
    case A::ReplaceLastLine: list_->ReplaceLastLine(ArgText(arg)); break;
    // Other output actions are ignored.
    default: break;
    }
}

void CFormOutputMessageFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    list_->setFocus();
}
