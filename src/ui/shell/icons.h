#pragma once
// The program's own pictures, drawn in code: toolbar buttons, pane icons and
// the window icon. Every picture is drawn on a 16 x 16 grid and rendered at
// one, two and three device pixels a pixel, straight onto transparency, so a
// dense screen gets its own crisp pixels rather than a stretched small copy.

#include <QIcon>
#include <QPixmap>
#include <functional>
#include <map>
#include <utility>

#include "ui/shell/pane_ids.h"

class QPainter;

// A picture drawn on the 16 x 16 grid into a transparent pixmap of `size`
// pixels at `dpr` device pixels each (the pixmap carries that ratio).
QPixmap DrawnPixmap(const std::function<void(QPainter&)>& draw, QSize size, qreal dpr, bool antialias);
// The device pixels a pixel of the screens in use (the largest of them).
qreal ScreenPixelRatio();
// The picture `make(dpr)` for `key` at the screens' pixel density, made once
// per key and density (each call site keeps its own set).
template <class Key, class Make>
const QPixmap& PictureAtScreenDensity(const Key& key, Make make)
{
    static std::map<std::pair<Key, qreal>, QPixmap> made;
    const qreal dpr = ScreenPixelRatio();
    QPixmap& pm = made[{key, dpr}];
    if (pm.isNull())
        pm = make(dpr);
    return pm;
}

// The button picture of a command (offset or fixed id, see command_ids.h);
// a null icon for commands without a button.
QIcon CommandIcon(int offsetOrFixedId);
// The 16 x 16 icon of a pane.
QIcon PaneIcon(PaneId pane);
QIcon ApplicationIcon();
