#include "ui/panes/ladder/ladder_edit_comment_dlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ladder/model.h"
#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

CLadderCodeEditCommentDlg::CLadderCodeEditCommentDlg(const std::u16string& text, QWidget* parent) : QDialog(parent)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("LadderCodeEditCommentDlg"));
    setWindowTitle(Lang(u"Edit - Comment", u"编辑 - 注释"));

    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("11039"));
    // Enter starts a new line here; only the buttons close the dialog.
    edit_->setTabChangesFocus(true);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box keeps lines apart with a bare line feed.
    edit_->setPlainText(QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Ok)->setText(Lang(u"OK", u"确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Lang(u"Cancel", u"取消"));
    // Enter belongs to the text box, never to a default button.
    for (QPushButton* b : buttons->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    resize(420, 220);
    edit_->moveCursor(QTextCursor::End);
    edit_->setFocus();
}

std::u16string CLadderCodeEditCommentDlg::Text() const
{
    QString text = edit_->toPlainText();
    // An Enter after the last line ends that line; it does not start an
    // empty comment line that would make the network's header taller.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdU16String();
}

bool EditCommentDialog(QWidget* parent, std::vector<std::u16string>& lines)
{
    CLadderCodeEditCommentDlg dlg(korvex::JoinComment(lines), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    lines = korvex::SplitComment(dlg.Text());
    return true;
}
