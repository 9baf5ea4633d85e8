/*
 * Builds the normal ladder font, falling back to a generic sans-serif family when the preferred
 * family is not installed.
 */
#include "ui/base/ui_font.h"

#include <QFontDatabase>
#include <QStringList>

QFont NormalLadderFont()
{
    QFont font(QStringLiteral("Tahoma"));
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        font = QFont(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}
