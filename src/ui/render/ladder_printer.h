#pragma once
// Printing the ladder: the printing object the ladder view owns (page cache,
// the networks clicked for a selection print, the print command) and the
// page drawing it shares with the print preview, the PDF export and the
// project documentation. Every page is drawn through DrawLadder straight
// onto the printer's painter, so paper shows what the view shows, in lines
// and searchable text, the ladder as wide as the paper's printable width.

#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/render/ladder_draw.h"
#include "ui/render/paper.h"

namespace render {

// The pages to draw: boundaries as PageBreaks gives them and which of them.
struct PageSet {
    std::vector<int32_t> heights;  // every network of the program, at the drawing's scale
    std::vector<int32_t> breaks;
    int firstPage = 0;  // pages firstPage .. endPage - 1 of `breaks`
    int endPage = 0;
};

// Draws the pages onto `printer`, one sheet each: the title block, the
// networks of the page as vector drawing (the view's own painting, scaled
// so the ladder fills the printable width) and the footer. A page that
// would leave the printable area (a network taller than a page) is shrunk
// as a whole to fit. Returns the number of sheets, -1 when the printer does
// not open.
int PrintPages(QPrinter& printer, const PageSet& pages, const DrawOptions& options);

// The networks of page k of `pages` with the top left of the first at the
// painter's origin (view pixels), as wide as the ladder.
void DrawLadderSheet(QPainter& painter, const PageSet& pages, int k, const DrawOptions& options);

// Scales `painter` (open on `printer`) from view pixels to the printer, a
// page kPaperImageWidth wide filling the printable width, shrunk when a
// page of `need` view pixels would not fit the printable area; returns the
// printable area in those scaled units.
QSizeF BeginSheet(QPainter& painter, const QPrinter& printer, QSizeF need);

// Cuts networks first .. end - 1 of `pages` into pages of `pageHeight`
// pixels of networks, every page chosen.
void CutPages(PageSet& pages, int32_t first, int32_t end, int pageHeight);

// Current view options at the Smallest scale: what paper shows.
DrawOptions PaperOptions();

// The pages of networks first .. last (the whole program when first < 0)
// at the Smallest scale, `pageHeight` pixels of networks a page; nullopt
// with the reason in `error` when the range names no networks or another
// thread holds the project.
std::optional<PageSet> LadderPages(int first, int last, int pageHeight, QString* error);

// Writes networks first .. last (the whole program when first < 0) to a PDF
// on `paper` at the Smallest scale, cut into pages as printing cuts them.
// Returns the page count, or -1 with the reason in `error`.
int ExportLadderPdf(const QString& file, int first, int last, QString* error, const Paper& paper = DefaultPaper());

// What printing asks of a person; tests script the answers.
struct PrintSeams {
    // The print dialog over pages minPage .. maxPage with the page range and
    // selection choices: true when confirmed, `printer` then carrying the
    // chosen paper, range and output.
    std::function<bool(QPrinter& printer, int minPage, int maxPage)> askPrinter;
    // A system message box with an OK button.
    std::function<void(const QString& text)> notice;
};

class CPrintLadder {
public:
    CPrintLadder();

    // Left button down / up in the view: window y and the vertical scroll position.
    void MarkSelectionStart(int y, int scrollPosition);
    void MarkSelectionEnd(int y, int scrollPosition);
    // Throws the page cache and the marks away (relayout, cancel, after printing).
    void ResetPrinting();
    // The print command. Pages are cut and drawn at the Smallest scale; a
    // view at another scale is switched to Smallest for the command and back
    // afterwards. The dialog opens on this user's paper and the pages are
    // cut again for the paper chosen in it. Returns the number of pages
    // printed.
    int PrintLadder(const PrintSeams& seams);

    int32_t selectionStart() const { return selectionStart_; }
    int32_t selectionEnd() const { return selectionEnd_; }
    int32_t networkCount() const { return networkCount_; }
    const std::vector<int32_t>& networkHeights() const { return networkHeights_; }
    const std::vector<int32_t>& pageBreaks() const { return pageBreaks_; }
    const std::vector<int32_t>& selectionPageBreaks() const { return selectionPageBreaks_; }
    int minPage() const { return minPage_; }
    int maxPage() const { return maxPage_; }

    // Heights and page boundaries at the current scale, unless already cached
    // for this program and scale. False when another thread holds the project.
    bool Prepare();
    // Pixels of networks a page holds: this user's paper unless printing chose another.
    int pageHeight() const { return pageHeight_; }

private:
    int32_t selectionStart_ = 0;
    int32_t selectionEnd_ = 0;
    std::vector<int32_t> networkHeights_;
    std::vector<int32_t> pageBreaks_;
    std::vector<int32_t> selectionPageBreaks_;
    int32_t networkCount_ = 0;
    int pageHeight_ = 0;
    // The dialog's page fields.
    int minPage_ = 1, maxPage_ = 1, fromPage_ = 1, toPage_ = 1;
    // Ladder y of each mark, to place a mark that fell on no network.
    int startY_ = 0, endY_ = 0;
    // What the cache was built from.
    uint64_t cacheGeneration_ = 0;
    int cacheScale_ = 0;

    int32_t Mark(int y, int scrollPosition, int& ladderY);
    // A mark naming no network is read as the network under its point.
    int32_t Resolved(int32_t mark, int ladderY) const;
};

}  // namespace render
