/*
 * Builds the message box from a style word: LayoutOf, DefaultIndexOf and IconOf each mask out one
 * part of it, and the constructor turns them into buttons, the default button and the icon. Each
 * button closes the dialog with its id through done, and reject closes it with the escape answer
 * chosen from the buttons shown. The text label is sized to its longest line within the width
 * limits and put in a scroll area when too tall; the layout then fixes the dialog's size.
 */
#include "ui/dialogs/message_box_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/common/language.h"
#include "core/common/ui_services.h"
#include "ui/base/dialog_frame.h"

namespace {

// Standard words in the interface language; any id other than OK, Yes and No gets the Cancel text.
QString ButtonText(int id)
{
    const bool zh = korvex::LanguageIndex() == korvex::LanguageChinese;
    switch (id) {
    case korvex::mb::IdOk: return zh ? QStringLiteral("确定") : QStringLiteral("OK");
    case korvex::mb::IdYes: return zh ? QStringLiteral("是(&Y)") : QStringLiteral("&Yes");
    case korvex::mb::IdNo: return zh ? QStringLiteral("否(&N)") : QStringLiteral("&No");
    default: return zh ? QStringLiteral("取消") : QStringLiteral("Cancel");
    }
}

// Any other icon, NoIcon included, shows the information picture.
QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

int CMessageBoxDlg::LayoutOf(int style)
{
    // Any button value other than YesNo and YesNoCancel, OK included, gives the single OK layout.
    switch (style & korvex::mb::ButtonMask) {
    case korvex::mb::YesNo: return 1;
    case korvex::mb::YesNoCancel: return 2;
    default: return 0;
    }
}

int CMessageBoxDlg::DefaultIndexOf(int style)
{
    switch (style & korvex::mb::DefaultMask) {
    case korvex::mb::DefaultSecond: return 1;
    case korvex::mb::DefaultThird: return 2;
    default: return 0;
    }
}

QMessageBox::Icon CMessageBoxDlg::IconOf(int style)
{
    switch (style & korvex::mb::IconMask) {
    case korvex::mb::IconError: return QMessageBox::Critical;
    case korvex::mb::IconQuestion: return QMessageBox::Question;
    case korvex::mb::IconExclamation: return QMessageBox::Warning;
    default: return QMessageBox::Information;
    }
}

CMessageBoxDlg::CMessageBoxDlg(const QString& text, int style, const QString& caption, QWidget* owner,
                               const korvex::ButtonWords& words)
    : QDialog(owner), icon_(IconOf(style)), message_(text)
{
    setObjectName(QStringLiteral("MessageBoxDlg"));
    // An empty caption falls back to a fixed title.
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Korvex") : caption);
    // A title and a close box only: no minimise, maximise or size grip.
    UseDialogFrame(this);
    setSizeGripEnabled(false);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("icon"));
    const int size = this->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(this->style()->standardIcon(PixmapOf(icon_), nullptr, this).pixmap(size, size));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // The core's texts break lines with CR LF.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_ = new QLabel(shown, this);
    text_->setObjectName(QStringLiteral("message"));
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Width: the longest line up to the maximum, wrapping beyond it.
    const QFontMetrics fm(text_->font());
    int widest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    // The 8 pixels of slack are added before clamping: a widest line of 100 gives 260 without
    // wrapping, one of 600 gives 520 with wrapping on.
    const int width = std::clamp(widest + 8, kMinTextWidth, kMaxTextWidth);
    text_->setWordWrap(widest + 8 > kMaxTextWidth);
    text_->setFixedWidth(width);
    text_->setMinimumHeight(std::max(size, fm.height()));

    QWidget* body = text_;
    // A very long text (a list of failures) scrolls instead of leaving the screen.
    const int maxHeight = fm.lineSpacing() * 24;
    // heightForWidth measures the text wrapped at the chosen width, so the test sees the real
    // height.
    if (text_->heightForWidth(width) > maxHeight) {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("messageScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(text_);
        scroll->setWidgetResizable(false);
        // With setWidgetResizable(false) the label keeps its full height, and the scroll area,
        // fixed at 24 lines high plus room for the scroll bar, scrolls over it.
        text_->setFixedHeight(text_->heightForWidth(width));
        scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width() + 2, maxHeight);
        body = scroll;
    }

    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->setSpacing(16);
    top->addWidget(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    std::vector<int> ids;
    switch (LayoutOf(style)) {
    case 1: ids = {korvex::mb::IdYes, korvex::mb::IdNo}; break;
    case 2: ids = {korvex::mb::IdYes, korvex::mb::IdNo, korvex::mb::IdCancel}; break;
    default: ids = {korvex::mb::IdOk}; break;
    }
    // Escape and the close box give the Cancel or No answer the box offers, OK for a report.
    escapeResult_ = ids.back() == korvex::mb::IdCancel ? korvex::mb::IdCancel
                    : ids.size() == 2                    ? korvex::mb::IdNo
                                                         : korvex::mb::IdOk;
    // Clamped to the last button: with the OK layout and DefaultThird, min(0, 2) keeps index 0.
    const size_t defaultIndex = std::min(ids.size() - 1, static_cast<size_t>(DefaultIndexOf(style)));
    defaultResult_ = ids[defaultIndex];
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        // A word given by the question replaces the standard text; an empty word, and OK always,
        // use ButtonText.
        const std::u16string& word = id == korvex::mb::IdYes  ? words.yes
                                     : id == korvex::mb::IdNo ? words.no
                                     : id == korvex::mb::IdCancel ? words.cancel
                                                                  : std::u16string();
        auto* b = new QPushButton(word.empty() ? ButtonText(id) : QString::fromStdU16String(word), this);
        // Object names carry the id, as in "button6" for Yes, so ButtonTexts can find the buttons
        // again.
        b->setObjectName(QStringLiteral("button%1").arg(id));
        // done(id) makes exec() return the button's id.
        connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
        buttons->addWidget(b);
        if (i == defaultIndex) {
            // Enter presses the focused button: the default one has the focus too.
            b->setDefault(true);
            b->setFocus(Qt::OtherFocusReason);
        }
    }
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->setSpacing(14);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // SetFixedSize locks the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString CMessageBoxDlg::Message() const { return message_; }

QStringList CMessageBoxDlg::ButtonTexts() const
{
    QStringList texts;
    // Looked up in Yes, No, Cancel, OK order, which is the left-to-right order of every layout;
    // buttons a layout lacks are skipped.
    for (const char* id : {"button6", "button7", "button2", "button1"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(id)))
            texts << b->text();
    return texts;
}

// Escape and the close box both end here, returning the answer fixed in the constructor instead of
// QDialog's 0.
void CMessageBoxDlg::reject() { done(escapeResult_); }
