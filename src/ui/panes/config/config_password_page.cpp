/*
 * Builds the password page: a Use Default check box, two masked password boxes with their labels,
 * and a Change button whose click is sent on as changeClicked. Ticking Use Default hides the boxes
 * and their labels through ShowBoxes. The getters read the check box and the boxes for whoever
 * handles changeClicked. Reload resets the page to empty boxes with Use Default cleared, and
 * enabling follows the link snapshot.
 */
#include "ui/panes/config/config_password_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/ui_text.h"

namespace {

QLineEdit* PasswordBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The text is masked and limited to 8 characters, whether typed or pasted.
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(8);
    box->setMaximumWidth(140);
    return box;
}

}  // namespace

CConfigTablePasswordDlg::CConfigTablePasswordDlg(QWidget* parent) : CConfigTablePage(parent)
{
    setObjectName(QStringLiteral("PasswordPage"));
    useDefault_ = new QCheckBox(Lang(u"Use Default", u"使用默认密码"), this);
    useDefault_->setObjectName(QStringLiteral("useDefault"));
    newLabel_ = new QLabel(Lang(u"New Password:", u"新密码:"), this);
    newPassword_ = PasswordBox(this, QStringLiteral("newPassword"));
    confirmLabel_ = new QLabel(Lang(u"Confirm Password:", u"确认密码:"), this);
    confirmPassword_ = PasswordBox(this, QStringLiteral("confirmPassword"));
    change_ = new QPushButton(Lang(u"Change", u"修改"), this);
    change_->setObjectName(QStringLiteral("change"));

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(useDefault_, 0, 0, 1, 2);
    grid->addWidget(newLabel_, 1, 0);
    grid->addWidget(newPassword_, 1, 1);
    grid->addWidget(confirmLabel_, 2, 0);
    grid->addWidget(confirmPassword_, 2, 1);
    grid->addWidget(change_, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    // The rows keep their place when the boxes are hidden.
    grid->setRowMinimumHeight(1, newPassword_->sizeHint().height());
    grid->setRowMinimumHeight(2, confirmPassword_->sizeHint().height());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    // Each change of the check box runs ShowBoxes again.
    connect(useDefault_, &QCheckBox::toggled, this, &CConfigTablePasswordDlg::ShowBoxes);
    connect(change_, &QPushButton::clicked, this, &CConfigTablePasswordDlg::changeClicked);
}

bool CConfigTablePasswordDlg::UseDefault() const
{
    return useDefault_->isChecked();
}
QString CConfigTablePasswordDlg::NewPassword() const
{
    return newPassword_->text();
}
QString CConfigTablePasswordDlg::ConfirmPassword() const
{
    return confirmPassword_->text();
}

void CConfigTablePasswordDlg::ShowBoxes()
{
    // The boxes show only while Use Default is unticked.
    const bool typed = !useDefault_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{newLabel_, newPassword_, confirmLabel_, confirmPassword_})
        w->setVisible(typed);
}

void CConfigTablePasswordDlg::Reload()
{
    // If the box is already unticked, setChecked emits no toggled, so ShowBoxes is called directly
    // below.
    useDefault_->setChecked(false);
    newPassword_->clear();
    confirmPassword_->clear();
    ShowBoxes();
}

void CConfigTablePasswordDlg::RefreshEnabling(const shell::LinkSnapshot& link)
{
    const bool on = PasswordControlsEnabled(link);
    // The labels are not in this list; they stay enabled and are only hidden together with their
    // boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{useDefault_, newPassword_, confirmPassword_, change_})
        w->setEnabled(on);
}
