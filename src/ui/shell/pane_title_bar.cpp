/*
 * Builds a title strip for a QDockWidget from an icon, a bold caption that follows the dock's
 * title, and float and close buttons that act on the dock. It paints its own background.
 */
#include "ui/shell/pane_title_bar.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

CPaneTitleBar::CPaneTitleBar(QDockWidget* dock) : QWidget(dock), dock_(dock)
{
    setObjectName(QStringLiteral("PaneTitleBar"));
    auto* icon = new QLabel(this);
    // The dock's icon is copied once at 16 by 16 pixels when the strip is built.
    icon->setPixmap(dock->windowIcon().pixmap(16, 16));
    auto* caption = new QLabel(dock->windowTitle(), this);
    caption->setObjectName(QStringLiteral("caption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // A retitled dock shows its new caption here at once.
    connect(dock, &QDockWidget::windowTitleChanged, caption, &QLabel::setText);

    auto makeButton = [this](QStyle::StandardPixmap pixmap, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(pixmap, nullptr, this));
        b->setAutoRaise(true);
        b->setIconSize(QSize(10, 10));
        b->setFixedSize(16, 16);
        return b;
    };
    QToolButton* floatButton = makeButton(QStyle::SP_TitleBarNormalButton, "float");
    QToolButton* closeButton = makeButton(QStyle::SP_TitleBarCloseButton, "close");
    // Float switches between floating and docked; close closes the dock itself, as its own close
    // button would.
    connect(floatButton, &QToolButton::clicked, dock, [dock] { dock->setFloating(!dock->isFloating()); });
    connect(closeButton, &QToolButton::clicked, dock, &QDockWidget::close);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(icon);
    // The caption's stretch of 1 takes the spare width, which keeps both buttons at the right
    // edge.
    layout->addWidget(caption, 1);
    layout->addWidget(floatButton);
    layout->addWidget(closeButton);
}

// Fills the whole strip with a top-to-bottom gradient between two fixed colors, then draws a line
// along its bottom edge.
void CPaneTitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(222, 231, 245));
    g.setColorAt(1, QColor(196, 211, 234));
    p.fillRect(rect(), g);
    p.setPen(QColor(150, 168, 196));
    p.drawLine(rect().bottomLeft(), rect().bottomRight());
}
