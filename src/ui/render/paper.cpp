/*
 * Picks the paper and converts it into page sizes in view pixels. DefaultPaper takes the first
 * non-empty locale variable, and PaperSizeOfLocale maps that locale's country to Letter or A4.
 * PaperLayout adds margins in points. PageInViewPixels scales the printable area to
 * kPaperImageWidth wide, and BodyHeightOf subtracts the title block and the footer from that
 * height.
 */
#include "ui/render/paper.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "ui/render/ladder_pages.h"
#include "ui/render/page_frame.h"

namespace render {
namespace {

// The countries that print on Letter, by ISO 3166 code.
constexpr const char* kLetterCountries[] = {"BZ", "CA", "CL", "CO", "CR", "GT", "MX",
                                            "NI", "PA", "PH", "PR", "SV", "US", "VE"};

}  // namespace

std::optional<QPageSize::PageSizeId> PaperSizeNamed(const QString& name)
{
    const struct {
        const char* name;
        QPageSize::PageSizeId size;
    } sizes[] = {{"A4", QPageSize::A4}, {"A3", QPageSize::A3}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
    for (const auto& s : sizes)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return s.size;
    return std::nullopt;
}

QPageSize::PageSizeId PaperSizeOfLocale(const QString& locale)
{
    // language[_COUNTRY][.codeset][@modifier]
    QString name = locale.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return QPageSize::A4;
    const QByteArray country = name.mid(underscore + 1).toUpper().toLatin1();
    const bool letter = std::any_of(std::begin(kLetterCountries), std::end(kLetterCountries),
                                    [&](const char* c) { return country == c; });
    return letter ? QPageSize::Letter : QPageSize::A4;
}

Paper DefaultPaper()
{
    Paper paper;
    // The first non-empty variable decides, even one without a country, which then gives A4
    // without looking at the later variables.
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            paper.size = PaperSizeOfLocale(value);
            break;
        }
    }
    return paper;
}

QPageLayout PaperLayout(const Paper& paper)
{
    return QPageLayout(QPageSize(paper.size), paper.orientation,
                       QMarginsF(kPaperMargin, kPaperMargin, kPaperMargin, kPaperMargin), QPageLayout::Point);
}

void UsePaper(QPrinter& printer, const Paper& paper)
{
    printer.setPageLayout(PaperLayout(paper));
}

QSizeF PageInViewPixels(const QPageLayout& layout)
{
    const QRectF area = layout.paintRect(QPageLayout::Point);
    // A printable area with no width gives a page height of 0, which BodyHeightOf raises to 1.
    if (area.width() <= 0)
        return QSizeF(kPaperImageWidth, 0);
    // Example: A4 with 36-point margins leaves about 523.3 × 769.9 points, so the page is about
    // 1.471 times kPaperImageWidth high.
    return QSizeF(kPaperImageWidth, kPaperImageWidth * area.height() / area.width());
}

int BodyHeightOf(QSizeF page)
{
    // A hair under a whole pixel still counts as one: the layout's points and
    // the printer's device pixels round differently.
    return std::max(1, static_cast<int>(std::floor(page.height() + 1e-6)) - kTitleBlockHeight - kFooterHeight);
}

int BodyHeightOf(const QPrinter& printer)
{
    return BodyHeightOf(PageInViewPixels(printer.pageLayout()));
}

}  // namespace render
