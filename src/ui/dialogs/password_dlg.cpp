/*
 * Builds the password prompt: a masked line edit and OK and Cancel buttons wired to accept and
 * reject. Once the dialog has closed, the caller reads the typed text through Password().
 */
#include "ui/dialogs/password_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

CMainPasswordDlg::CMainPasswordDlg(QWidget* owner) : QDialog(owner)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(Lang(u"Password", u"密码"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("password"));
    edit_->setEchoMode(QLineEdit::Password);
    // QLineEdit truncates anything longer, whether typed or pasted, so Password() never returns
    // more than eight characters.
    edit_->setMaxLength(8);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(Lang(u"Password:", u"密码:"), edit_);
    form->addRow(buttons);
    setMinimumWidth(260);
}

QString CMainPasswordDlg::Password() const { return edit_->text(); }
