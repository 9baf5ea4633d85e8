/*
 * Shows a modal one-line dialog that starts with the given name and gives back the edited text
 * when OK is pressed; any other way of closing it gives nullopt.
 */
#include "ui/panes/status/status_page_name_dlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

CStatusInfoPageNameDlg::CStatusInfoPageNameDlg(const QString& name, QWidget* owner) : QDialog(owner)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("StatusPageNameDlg"));
    setWindowTitle(Lang(u"Input Status Information Page Name", u"输入状态信息页名称"));
    edit_ = new QLineEdit(name, this);
    edit_->setObjectName(QStringLiteral("name"));
    // Only an OK button; closing the dialog any other way rejects it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

QString CStatusInfoPageNameDlg::Name() const { return edit_->text(); }

std::optional<QString> CStatusInfoPageNameDlg::Ask(const QString& name, QWidget* owner)
{
    CStatusInfoPageNameDlg dlg(name, owner);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // The text is returned as typed; whether the name is free is up to the caller.
    return dlg.Name();
}
