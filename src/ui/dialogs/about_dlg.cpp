/*
 * Builds the about dialog: the 32-pixel application icon on the left, a column with the name, the
 * version from Version() and a short description, and an OK button that accepts. The title and
 * texts follow the interface language through Lang.
 */
#include "ui/dialogs/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"
#include "ui/render/pictures.h"

CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(Lang(u"About Korvex", u"关于 Korvex"));
    auto* picture = new QLabel(this);
    picture->setPixmap(ApplicationIcon().pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    auto* name = new QLabel(QStringLiteral("<b>Korvex</b>"), this);
    auto* version = new QLabel(Lang(u"Version ", u"版本 ") + Version(), this);
    // Named so the version label can be found with findChild.
    version->setObjectName(QStringLiteral("version"));
    auto* maker = new QLabel(Lang(u"Ladder programming and commissioning tool.\nVosk", u"梯形图编程与调试工具。\nVosk"),
                             this);
    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addWidget(maker);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    // Stretch 1 gives the text column all the spare width beside the icon.
    top->addLayout(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}
