/*
 * Turns the program's networks into printed sheets. Network heights are measured at a scale,
 * PageBreaks cuts them into a PageSet, and PrintPages opens one painter on the printer and handles
 * each chosen page in turn: BeginSheet scales it, DrawPageFrame draws the frame, the painter moves
 * down past the title block, and DrawLadderSheet draws the page's networks. LadderPages and
 * ExportLadderPdf do this at scale 0 for a network range written to PDF. CPrintLadder caches
 * heights and breaks keyed by the networks' generation and the view scale, turns mouse clicks into
 * selection marks, and runs the print dialog with the view switched to scale 0 until the command
 * ends.
 */
#include "ui/render/ladder_printer.h"

#include <QPainter>
#include <algorithm>
#include <mutex>
#include <optional>

#include "core/common/language.h"
#include "core/common/view_options.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"
#include "ui/render/ladder_pages.h"
#include "ui/render/page_frame.h"
#include "ui/render/pdf_file.h"

namespace render {
namespace {

// Given to seams.notice when the dialog chose Selection after the view had to be switched to scale
// 0: the reset that follows the switch has already set both marks back to network 0.
const char16_t kSelectionNeedsSmallest[] = u"请在“最小”模式下使用选择区域打印！";

}  // namespace

// Page k holds networks breaks[k] .. breaks[k+1] - 1, so k + 1 must be a valid index; for example
// breaks {0, 3, 7} and k = 1 give networks 3 to 6. Their top and height come from NetworkTopOf.
// The clip starts at the painter's origin, while the rectangle given to DrawLadder carries the
// ladder y of the page's first network. max(height, 1) keeps both rectangles non-empty for a page
// without networks.
void DrawLadderSheet(QPainter& painter, const PageSet& pages, int k, const DrawOptions& options)
{
    const int32_t b0 = pages.breaks[static_cast<size_t>(k)];
    const int32_t b1 = pages.breaks[static_cast<size_t>(k) + 1];
    const int top = NetworkTopOf(pages.heights, b0);
    const int height = NetworkTopOf(pages.heights, b1) - top;
    // As wide as the ladder: beside it the paper stays white.
    const int ladderWidth = 46 * ScaleOf(options.scaleIndex).u;
    painter.save();
    painter.setClipRect(QRect(0, 0, ladderWidth, std::max(height, 1)), Qt::IntersectClip);
    DrawLadder(painter, QRect(0, top, ladderWidth, std::max(height, 1)), options);
    painter.restore();
}

// Example: a printer 4 times kPaperImageWidth wide gives scale 4. If `need` is twice the paper's
// height, fit is 0.5 and the painter scales by 2. The returned size is then twice the paper's, so
// a frame drawn to its bottom edge still lands on the printable area's bottom.
QSizeF BeginSheet(QPainter& painter, const QPrinter& printer, QSizeF need)
{
    // The page's width fills the printable width; its height is what the paper leaves.
    const double scale = printer.width() / static_cast<double>(kPaperImageWidth);
    const QSizeF paper(kPaperImageWidth, printer.height() / scale);
    // Clipping part of a page off is never wanted: shrink to the printable area.
    const double fit = std::min({1.0, paper.width() / std::max(need.width(), 1.0),
                                 paper.height() / std::max(need.height(), 1.0)});
    painter.resetTransform();
    painter.scale(scale * fit, scale * fit);
    return QSizeF(paper.width() / fit, paper.height() / fit);
}

// The page count in "Page n of m" is every page in `breaks`, even when only a subrange is printed.
// The range is clamped to max(firstPage, 0) .. min(endPage, count). A new page is requested only
// before the second and later sheets. If one is refused, printing stops and the sheets drawn so
// far are returned.
int PrintPages(QPrinter& printer, const PageSet& pages, const DrawOptions& options)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    const FrameInfo info = CurrentFrameInfo();
    const QString section = Lang(u"Ladder Program", u"梯形图程序");
    const int count = static_cast<int>(pages.breaks.size()) - 1;
    int sheets = 0;
    const int end = std::min<int>(pages.endPage, count);
    for (int k = std::max(pages.firstPage, 0); k < end; ++k) {
        const int32_t b0 = pages.breaks[static_cast<size_t>(k)];
        const int32_t b1 = pages.breaks[static_cast<size_t>(k) + 1];
        if (sheets > 0 && !printer.newPage())
            break;
        const int height = NetworkTopOf(pages.heights, b1) - NetworkTopOf(pages.heights, b0);
        const QSizeF page =
            BeginSheet(painter, printer, QSizeF(kPaperImageWidth, kTitleBlockHeight + height + kFooterHeight));
        // The page number is k + 1 within the whole set, and the detail names networks b0 .. b1 -
        // 1.
        DrawPageFrame(painter, page, info, section, NetworksText(b0, b1 - 1), k + 1, count);
        // The frame is drawn first at the sheet's origin; the shift makes DrawLadderSheet's origin
        // the top of the body.
        painter.translate(0, kTitleBlockHeight);
        DrawLadderSheet(painter, pages, k, options);
        ++sheets;
    }
    painter.end();
    return sheets;
}

void CutPages(PageSet& pages, int32_t first, int32_t end, int pageHeight)
{
    pages.breaks = PageBreaks(pages.heights, first, end, pageHeight);
    pages.firstPage = 0;
    pages.endPage = static_cast<int>(pages.breaks.size()) - 1;
}

DrawOptions PaperOptions()
{
    DrawOptions options = CurrentDrawOptions();
    // Paper always shows the Smallest scale; the view keeps its own.
    options.scaleIndex = 0;
    return options;
}

// The heights are measured at scale 0 while the lock is held, and the lock is released when the
// inner block closes. For an empty program, count is 0 and first < 0 gives last = -1, which fails
// the range check. Another example: with 10 networks, first 3 and last 12 give the error "0 to 9".
std::optional<PageSet> LadderPages(int first, int last, int pageHeight, QString* error)
{
    PageSet pages;
    {
        projectaccess::ProjectAccess lock;
        if (!lock) {
            if (error)
                *error = Lang(u"Data Is Operated By Other Thread.", u"数据正被其他线程操作。");
            return std::nullopt;
        }
        pages.heights = NetworkHeights(korvex::Project().networks, ScaleOf(0));
    }
    const auto count = static_cast<int>(pages.heights.size());
    if (first < 0) {
        first = 0;
        last = count - 1;
    }
    if (first > last || last >= count) {
        if (error)
            *error = Lang(u"The program has networks 0 to %1.", u"程序的网络为 0 到 %1。").arg(count - 1);
        return std::nullopt;
    }
    // last + 1 because CutPages takes an end index one past the last network.
    CutPages(pages, first, last + 1, pageHeight);
    return pages;
}

int ExportLadderPdf(const QString& file, int first, int last, QString* error, const Paper& paper)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Print_Ladder"));
    printer.setCreator(QStringLiteral("Korvex"));
    // The paper is set before the page height is read from the printer, so the cut matches the
    // sheets WritePdfFile will draw.
    UsePaper(printer, paper);
    const std::optional<PageSet> pages = LadderPages(first, last, BodyHeightOf(printer), error);
    if (!pages)
        return -1;
    // The lambda refers to `pages` and must run before this function returns; the result is
    // WritePdfFile's page count or -1.
    return WritePdfFile(
        file, printer, [&](QPrinter& p) { return PrintPages(p, *pages, PaperOptions()); }, {}, error);
}

// --- the printing object of the ladder view ------------------------------------

CPrintLadder::CPrintLadder()
{
    ResetPrinting();
}

// The page height goes back to the default paper's body height, so a paper chosen in an earlier
// print dialog does not carry over. The generation and scale keys are left as they are, but with
// the vectors empty Prepare rebuilds the cache.
void CPrintLadder::ResetPrinting()
{
    networkHeights_.clear();
    pageBreaks_.clear();
    selectionPageBreaks_.clear();
    networkCount_ = 0;
    selectionStart_ = 0;
    selectionEnd_ = 0;
    startY_ = endY_ = 0;
    minPage_ = maxPage_ = fromPage_ = toPage_ = 1;
    pageHeight_ = BodyHeightOf(PageInViewPixels(PaperLayout(DefaultPaper())));
}

// A non-empty cache is reused when both the networks' generation and the view scale match it. When
// the lock cannot be taken, an existing cache is kept as it is and true is returned; only with no
// cache does a failed lock give false.
bool CPrintLadder::Prepare()
{
    projectaccess::ProjectAccess lock;
    const int scale = korvex::View().scaleIndex;
    if (!networkHeights_.empty() || !pageBreaks_.empty()) {
        // The view resets us on every relayout; a cache that still belongs to
        // another program or scale (an edit that reached no relayout) is
        // thrown away all the same, marks included.
        if (!lock || (korvex::Project().networks.generation() == cacheGeneration_ && scale == cacheScale_))
            return true;
        ResetPrinting();
    }
    if (!lock)
        return false;
    networkHeights_ = NetworkHeights(korvex::Project().networks, ScaleOf(scale));
    cacheGeneration_ = korvex::Project().networks.generation();
    cacheScale_ = scale;
    // The lock is released before cutting pages, since PageBreaks only reads the copied heights.
    lock.Release();
    networkCount_ = static_cast<int32_t>(networkHeights_.size());
    pageBreaks_ = PageBreaks(networkHeights_, 0, networkCount_, pageHeight_);
    return true;
}

// Window y plus the scroll position gives the ladder y. Prepare's result is ignored, and the
// network found may lie outside 0 .. networkCount_ - 1; Resolved settles that case later.
int32_t CPrintLadder::Mark(int y, int scrollPosition, int& ladderY)
{
    Prepare();
    ladderY = y + scrollPosition;
    return NetworkStrictlyAt(networkHeights_, ladderY);
}

void CPrintLadder::MarkSelectionStart(int y, int scrollPosition)
{
    selectionStart_ = Mark(y, scrollPosition, startY_);
}

void CPrintLadder::MarkSelectionEnd(int y, int scrollPosition)
{
    selectionEnd_ = Mark(y, scrollPosition, endY_);
}

int32_t CPrintLadder::Resolved(int32_t mark, int ladderY) const
{
    if (mark >= 0 && mark < networkCount_)
        return mark;
    // A click on a network's first pixel row or below the last network: the
    // network the user sees under the point (the last one below the ladder).
    return NetworkHolding(networkHeights_, ladderY);
}

// The view is forced to scale 0 and notified first. RestoreScale's destructor then puts the user's
// scale back, notifies again and resets on every return path below, cancel and notice included.
// Nothing is printed when Prepare fails or the program has no networks.
int CPrintLadder::PrintLadder(const PrintSeams& seams)
{
    const int viewScale = korvex::View().scaleIndex;
    const bool forced = viewScale != 0;
    if (forced) {
        korvex::View().scaleIndex = 0;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
        // The view resets us during that notification; without a view attached, so do we.
        ResetPrinting();
    }
    // Paper is cut at the Smallest scale, but the user keeps the scale they
    // chose, as after Print Preview and Export PDF: back to it however the
    // command ends.
    struct RestoreScale {
        CPrintLadder* self;
        int scale;
        ~RestoreScale()
        {
            if (scale == 0)
                return;
            korvex::View().scaleIndex = scale;
            korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
            self->ResetPrinting();
        }
    } restore{this, viewScale};
    if (!Prepare() || networkCount_ == 0)
        return 0;

    QPrinter printer(QPrinter::HighResolution);
    printer.setCollateCopies(true);
    printer.setDocName(QStringLiteral("Print_Ladder"));
    UsePaper(printer, DefaultPaper());
    minPage_ = 1;
    maxPage_ = static_cast<int>(pageBreaks_.size()) - 1;
    printer.setFromTo(fromPage_, toPage_);
    // A missing dialog callback counts as a cancel.
    if (!seams.askPrinter || !seams.askPrinter(printer, minPage_, maxPage_)) {
        ResetPrinting();
        return 0;
    }
    // Other paper chosen in the dialog holds another height of networks a page.
    if (const int chosen = BodyHeightOf(printer); chosen != pageHeight_) {
        pageHeight_ = chosen;
        pageBreaks_ = PageBreaks(networkHeights_, 0, networkCount_, pageHeight_);
    }
    const int pageCount = static_cast<int>(pageBreaks_.size()) - 1;

    PageSet pages;
    pages.heights = networkHeights_;
    // Example for a page range: "from 2 to 9" with 5 pages gives firstPage 1 and endPage 5, so
    // sheets 2 to 5 are printed.
    switch (printer.printRange()) {
        case QPrinter::PageRange:
            fromPage_ = printer.fromPage();
            toPage_ = printer.toPage();
            pages.breaks = pageBreaks_;
            pages.firstPage = fromPage_ - 1;
            pages.endPage = std::min(toPage_, pageCount);
            break;
        // The marks are ordered with min and max, so a drag upward works as well. A start at
        // network 7 and an end at network 3 cut networks 3 .. 7, and all of those pages are
        // printed (firstPage stays 0).
        case QPrinter::Selection: {
            if (forced) {
                if (seams.notice)
                    seams.notice(QString::fromUtf16(kSelectionNeedsSmallest));
                ResetPrinting();
                return 0;
            }
            const int32_t a = Resolved(selectionStart_, startY_);
            const int32_t b = Resolved(selectionEnd_, endY_);
            selectionPageBreaks_ = PageBreaks(networkHeights_, std::min(a, b), std::max(a, b) + 1, pageHeight_);
            pages.breaks = selectionPageBreaks_;
            pages.endPage = static_cast<int>(selectionPageBreaks_.size()) - 1;
            break;
        }
        default:
            pages.breaks = pageBreaks_;
            pages.endPage = pageCount;
            break;
    }
    // A result of -1 (the printer did not open) is reported as 0 pages.
    const int sheets = PrintPages(printer, pages, CurrentDrawOptions());
    ResetPrinting();
    return std::max(sheets, 0);
}

}  // namespace render
