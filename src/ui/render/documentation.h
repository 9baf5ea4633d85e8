#pragma once
// The project documentation: one document a plant files with the machine's
// papers. A cover (project, PLC configuration, counts), the table of
// contents, the I/O map, the ladder pages as Print Ladder cuts them, the
// cross-reference (every reference with its uses and the page each use is
// printed on), the reference comments and the status pages. Every page
// carries the title block and footer. Gathered once, laid out on the paper
// of the printer it is painted onto: the preview, paper and PDF share this
// code. Table cells wrap over as many lines as their text needs.

#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/files/pdf_outline.h"
#include "ui/render/ladder_printer.h"
#include "ui/render/page_frame.h"
#include "ui/render/paper.h"

namespace render {

// A table that breaks across pages, its header repeated on each.
struct DocTable {
    struct Row {
        QStringList cells;
        bool group = false;  // a heading row (bold, shaded) inside the table
        int network = -1;    // fills the last column with the ladder page of this network
        double height = 0;   // view pixels, as many lines as the longest cell wraps to
    };
    QStringList headers;
    std::vector<double> widths;  // parts of the page width, one per column
    std::vector<Row> rows;
};

class Documentation {
public:
    struct Section {
        QString title;
        int firstPage = 0;  // 1-based
        int pageCount = 0;
    };
    // Called before each page with pages done and the total, and once more
    // when all are done; false cancels.
    using Progress = std::function<bool(int done, int total)>;

    // Gathers the documentation of the project now, laid out on `paper`;
    // nullopt with the reason when another thread holds the project.
    static std::optional<Documentation> Build(QString* error, const Paper& paper = DefaultPaper());

    // Cuts the pages again for a page of `bodyHeight` view pixels between
    // title block and footer (BodyHeightOf a paper).
    void LayOut(int bodyHeight);

    int pageCount() const { return pageCount_; }
    const std::vector<Section>& sections() const { return sections_; }
    // The 1-based page network n is printed on; 0 when it is not.
    int LadderPageOf(int network) const;
    const DocTable& crossReference() const { return tables_[kCrossReference]; }
    // The bookmarks of the PDF: each section at its first page, and under
    // the ladder program each network (with its comment's first line) at
    // the page it is printed on.
    std::vector<korvex::OutlineItem> Outline() const;

    // Lays the pages out on the printer's paper and paints every one (the
    // printer's page range when it has one) onto `printer`. Returns the
    // pages painted (fewer when cancelled, `cancelled` then set), -1 when the
    // printer does not open.
    int Print(QPrinter& printer, const Progress& progress = {}, bool* cancelled = nullptr);

private:
    enum TableId { kIoMap, kCrossReference, kComments, kStatus, kTableCount };
    struct Sheet {
        enum Kind { Cover, Contents, Table, Ladder } kind = Cover;
        int index = 0;  // table id, or ladder page
        size_t firstRow = 0, endRow = 0;
        int section = 0;
    };
    struct Cover {
        QString typeName;
        QStringList config;  // "label\tvalue" lines
        QStringList counts;
    };

    FrameInfo info_;
    DrawOptions options_;
    PageSet ladder_;
    int ladderFirstPage_ = 0;
    std::vector<QString> networkTitles_;
    std::vector<DocTable> tables_ = std::vector<DocTable>(kTableCount);
    std::vector<Section> sections_;
    std::vector<Sheet> sheets_;
    Cover cover_;
    int pageCount_ = 0;
    int bodyHeight_ = 0;

    // View pixels of the page body sheet k fills.
    double SheetHeight(int k) const;
    double CoverHeight() const;
    double CoverTop() const;
    void DrawSheet(QPainter& painter, QSizeF page, int index) const;
    void DrawCover(QPainter& painter, double width) const;
    void DrawContents(QPainter& painter, double width) const;
    void DrawTable(QPainter& painter, double width, const Sheet& sheet) const;
};

// `doc` as the PDF `file` on `paper`, with its bookmarks; the pages written
// or -1 with the reason in `error` (cancelled: the pages so far, `cancelled`
// set, and nothing written). An earlier file stays as it was unless the
// whole document replaces it.
int WriteDocumentationPdf(Documentation& doc, const QString& file, QString* error,
                          const Documentation::Progress& progress = {}, bool* cancelled = nullptr,
                          const Paper& paper = DefaultPaper());

// The documentation of the project now, written as WriteDocumentationPdf does.
int ExportDocumentationPdf(const QString& file, QString* error, const Documentation::Progress& progress = {},
                           bool* cancelled = nullptr, const Paper& paper = DefaultPaper());

}  // namespace render
