#pragma once
// Shared pieces of the ladder drawing and view tests: a fresh project built
// with the editing operations, and pixel probes on drawn images.

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/view_options.h"
#include "core/edit/cell_edit.h"
#include "core/ladder/function_catalogue.h"
#include "core/link/monitor_cache.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "support/test_support.h"
#include "ui/render/ladder_draw.h"
#include "ui/render/ladder_layout.h"
#include "ui/render/ladder_palette.h"

namespace laddertest {

using korvex::ElementKind;

// English, offline, default view options, the New project, the shipped catalogue.
inline void FreshProject()
{
    korvex::SetLanguage(korvex::LanguageEnglish);
    korvex::ResetLinkFlags();
    korvex::ResetViewOptions();
    korvex::ResetMonitorCaches();
    static const bool loaded = [] {
        korvex::LoadFunctionCatalogue();
        return true;
    }();
    (void)loaded;
    korvex::ResetToNewProject();
}

inline void Cursor(int network, int x, int y)
{
    korvex::Project().selection = korvex::CellSelection{network, network, x, y, x, y, x + 1, y + 1};
}

inline void Element(int network, int x, int y, ElementKind kind, const char16_t* reference)
{
    Cursor(network, x, y);
    korvex::PlaceElement(kind, reference);
}

inline void Block(int network, int x, int y, uint32_t code, bool pulse, std::vector<std::u16string> params)
{
    Cursor(network, x, y);
    korvex::PlaceFunctionBlock(code, pulse, params);
}

inline void Comment(int network, const char16_t* text)
{
    korvex::Project().selection = korvex::CellSelection{network, network + 1};
    korvex::EditNetworkComment(text);
}

// The top of network n at the current scale.
inline int NetworkTop(size_t n)
{
    const render::ScaleGeometry& g = render::ScaleOf(korvex::View().scaleIndex);
    int top = 0;
    for (size_t k = 0; k < n; ++k)
        top += render::NetworkHeight(korvex::Project().networks.at(k), g);
    return top;
}

// Top left of cell (x, y) of network n in ladder coordinates.
inline QPoint CellAt(size_t n, int x, int y)
{
    const render::ScaleGeometry& g = render::ScaleOf(korvex::View().scaleIndex);
    return render::CellOrigin(korvex::Project().networks.at(n), g, QPoint(0, NetworkTop(n)), x, y);
}

// The ladder from its top left, `size` large.
inline QImage Draw(QSize size = QSize(900, 700), QPoint from = QPoint(0, 0))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    render::DrawLadder(painter, QRect(from, size));
    return image;
}

inline QRgb PaletteRgb(int index, render::SetId set = render::SetId::A)
{
    return render::Colours(set).colour[static_cast<size_t>(index)].rgb();
}

inline QRgb At(const QImage& image, QPoint p) { return image.pixel(p) | 0xFF000000u; }

// Text is smoothed at its edges: its ink is the pixels close to its colour.
inline bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 48 && std::abs(qGreen(a) - qGreen(b)) <= 48 &&
           std::abs(qBlue(a) - qBlue(b)) <= 48;
}

// Pixels of colour `rgb` inside `box`.
inline int Count(const QImage& image, const QRect& box, QRgb rgb)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (Near(image.pixel(x, y), rgb))
                ++n;
    return n;
}

// Pixels of exactly colour `rgb` inside `box`.
inline int CountExact(const QImage& image, const QRect& box, QRgb rgb)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) == (rgb | 0xFF000000u))
                ++n;
    return n;
}

// Columns inside `box` holding a pixel of `rgb`: the width of a drawn text.
inline int InkWidth(const QImage& image, const QRect& box, QRgb rgb)
{
    int left = -1, right = -1;
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (Near(image.pixel(x, y), rgb)) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return left < 0 ? 0 : right - left + 1;
}

using korvex::test::DataHeldElsewhere;

}  // namespace laddertest
