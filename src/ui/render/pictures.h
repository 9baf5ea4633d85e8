#pragma once
// The program's pictures, drawn in code: the bar buttons, the pane icons and
// the window icon, the items of the project tree, and the small pictures of
// the usage and latch lists. Every picture is drawn on a 16 x 16 grid
// straight onto transparency at the device pixels it is shown with, so a
// dense screen gets its own crisp pixels rather than a stretched small copy,
// and no colour key leaves its colour in the blended edges.

#include <QIcon>
#include <QPixmap>
#include <functional>
#include <map>
#include <utility>

#include "ui/base/pane_ids.h"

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

// The pictures of the bar buttons.
enum class ButtonPicture {
    New,
    Open,
    Save,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    // The ladder tools in the order of their bar: Select, then the elements.
    Select,
    OpenContact,
    CloseContact,
    Coil,
    SetCoil,
    ResetCoil,
    UpPulseCoil,
    DownPulseCoil,
    Function,
    HorizontalLine,
    VerticalLine,
    DeleteRow,
    InsertRow,
    DeleteColumn,
    InsertColumn,
    DeleteNetwork,
    InsertNetwork,
    PrintLadder,
    OpenFromPlc,
    SaveToPlc,
    ConnectPlc,
    DisconnectPlc,
    RunPlc,
    StopPlc,
    WriteFlash,
    PcPort,
    AddDrop,
    EditDrop,
    DeleteDrop,
    AddRack,
    EditRack,
    DeleteRack,
    DeleteSlot,
};
// The ladder tool `n` places after Select: 0 Open Contact .. 9 Vertical Line.
ButtonPicture LadderTool(int n);
// A button picture at the bar sizes (15 x 15 and 16 x 15) and the pane size,
// each at one, two and three device pixels a pixel.
QIcon ButtonIcon(ButtonPicture picture);
// The 16 x 16 icon of a pane; a null icon for the frame.
QIcon PaneIcon(PaneId pane);
QIcon ApplicationIcon();

// The 31 pictures of the project tree. Many reuse the button and pane
// pictures, so an item looks like the command or pane it opens.
namespace treepic {
inline constexpr int kCount = 31;
inline constexpr int kSize = 16;
// Pictures of the generated items.
inline constexpr int FunctionGroup = 25;
inline constexpr int FunctionEntry = 26;
inline constexpr int Rack4 = 27;
inline constexpr int Rack6 = 28;
inline constexpr int RackOther = 29;
inline constexpr int Drop = 30;
}  // namespace treepic

// One tree picture, 16 x 16 pixels at `dpr` device pixels each; null outside 0 .. kCount - 1.
QPixmap ProjectTreePicture(int index, qreal dpr = 1.0);
// The picture of a tree item: drawn at one, two and three device pixels a pixel.
QIcon ProjectTreeIcon(int index);
// The rack picture for a slot count: 4 -> 27, 6 -> 28, anything else -> 29.
int RackPicture(int slotCount);

// The 16 x 16 pictures of the usage views, thin and unsmoothed as the lists
// draw them: 0 open contact, 1 close contact, 2 coil, 3 set coil, 4 reset
// coil, 5 up pulse coil, 6 down pulse coil, 7 function block, 8 latch off,
// 9 latch on, 10 not-used mark, 11 used mark.
namespace usagepic {
inline constexpr int kCount = 12;
inline constexpr int LatchOff = 8;
inline constexpr int LatchOn = 9;
inline constexpr int NotUsed = 10;
inline constexpr int Used = 11;

// At the screen's pixel density (16 x 16 pixels whatever the density).
const QPixmap& Picture(int index);
// At `dpr` device pixels a pixel.
QPixmap Picture(int index, qreal dpr);
// The picture of a context text by its first letter (A, B, O, S, R, U, D, F); -1 for none.
int ContextPicture(QChar first);
}  // namespace usagepic

// The latch lists' pictures of a latched and an unlatched coil: 16 x 16, a
// closed and an open padlock, smoothed.
// At the screen's pixel density (16 x 16 pixels whatever the density).
const QPixmap& LatchPicture(bool on);
// At `dpr` device pixels a pixel.
QPixmap LatchPicture(bool on, qreal dpr);
