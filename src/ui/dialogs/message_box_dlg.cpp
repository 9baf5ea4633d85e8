#include "ui/dialogs/message_box_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <vector>

#include "core/common/language.h"
#include "core/common/ui_services.h"

namespace {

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
    switch (style & korvex::mb::ButtonMask) {
    case korvex::mb::YesNo: return 1;
    case korvex::mb::YesNoCancel: return 2;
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

CMessageBoxDlg::CMessageBoxDlg(const QString& text, int style, const QString& caption, QWidget* owner)
    : QDialog(owner), icon_(IconOf(style))
{
    setObjectName(QStringLiteral("MessageBoxDlg"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Korvex") : caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("icon"));
    const int size = this->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(this->style()->standardIcon(PixmapOf(icon_), nullptr, this).pixmap(size, size));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("message"));
    text_->setReadOnly(true);
    text_->setPlainText(text);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setFocusPolicy(Qt::NoFocus);
    QPalette pal = text_->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    text_->setPalette(pal);
    text_->setMinimumSize(320, 72);

    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->addWidget(text_, 1);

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
    for (int id : ids) {
        auto* b = new QPushButton(ButtonText(id), this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
        if (id == ids.front())
            b->setDefault(true);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

QString CMessageBoxDlg::Message() const { return text_->toPlainText(); }

void CMessageBoxDlg::reject() { done(escapeResult_); }
