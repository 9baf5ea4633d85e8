#pragma once
// The paper printed pages lie on: a real sheet (A4, A3, Letter, Legal) in
// either orientation, half an inch kept free around it, and how a page
// measured in view pixels maps onto it. The page is always kPaperImageWidth
// view pixels wide, the ladder's width at the Smallest scale, scaled to the
// printable width; the paper's proportions then give the page's height and
// with it how many pixels of networks or table rows a page holds.

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <optional>

namespace render {

struct Paper {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// Free paper around every printed page, in points.
inline constexpr double kPaperMargin = 36.0;

// A4, A3, Letter or Legal by name, in any case; nullopt for another name.
std::optional<QPageSize::PageSizeId> PaperSizeNamed(const QString& name);

// The paper of a locale such as "en_US.UTF-8": Letter where the locale's
// country prints on Letter, A4 everywhere else ("C", "POSIX" and names
// without a country included).
QPageSize::PageSizeId PaperSizeOfLocale(const QString& locale);

// This user's paper, portrait: the locale that sets the paper (LC_ALL,
// else LC_PAPER, else LANG, as the C library reads them) decides it.
Paper DefaultPaper();

// `paper` with the margins of a printed page.
QPageLayout PaperLayout(const Paper& paper);
void UsePaper(QPrinter& printer, const Paper& paper);

// The printable area of `layout` in view pixels: kPaperImageWidth wide,
// as high as the paper's proportions make it.
QSizeF PageInViewPixels(const QPageLayout& layout);

// View pixels of networks or rows a page of `page` view pixels holds
// between its title block and its footer.
int BodyHeightOf(QSizeF page);
// The same for the paper `printer` is set up with.
int BodyHeightOf(const QPrinter& printer);

}  // namespace render
