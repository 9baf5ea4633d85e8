/*
 * Assembles and prints the project documentation. Build copies what it needs out of the project
 * under its lock: ladder network heights and titles, tables for the I/O map, cross-reference,
 * reference comments and status pages, and the cover text. It then measures every table row and
 * lays out pages. LayOut turns the sections into an ordered list of sheets (cover, contents,
 * tables split to the body height, ladder pages cut at network breaks) and records each section's
 * first page and page count. Print lays out again for the printer's page and draws the chosen
 * range through DrawSheet, one sheet per page; the PDF functions wrap that with bookmarks from
 * Outline.
 */
#include "ui/render/documentation.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/edit/usage.h"
#include "core/iomap/map_image.h"
#include "core/link/display_format.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/settings/module_catalogue.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"
#include "ui/render/ladder_pages.h"
#include "ui/render/pdf_file.h"

namespace render {
namespace {

// View pixels of a page body and its tables.
constexpr double kBodyWidth = kPaperImageWidth;
// Heights in view pixels: the table heading above the header row, the header row, and a one-line
// body row.
constexpr double kHeadingHeight = 32;
constexpr double kHeaderRowHeight = 22;
constexpr double kRowHeight = 18;
// Padding on each side of a cell's text; the text width is the column width less twice this.
constexpr double kCellPad = 4;
// A cell's text wraps over at most this many lines; only a longer one is cut.
constexpr int kMostCellLines = 12;

QFont DocFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void Text(QPainter& p, const QRectF& box, int align, const QString& text)
{
    // Text too wide for box is cut with an ellipsis on the right and never wraps.
    const QString shown = QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, align | Qt::TextSingleLine, shown);
}

QFont CellFont(bool bold)
{
    return DocFont(11, bold);
}

// The distance between the lines of a wrapped cell.
double CellLineHeight()
{
    // Rounded up so that row heights and line positions stay on whole pixels.
    return std::ceil(QFontMetricsF(CellFont(false)).lineSpacing());
}

// `text` broken into the lines a cell `width` view pixels wide shows: at
// word boundaries (anywhere in a word longer than a line), each line break
// of the text kept; past kMostCellLines the last line is cut with "…".
QStringList CellLines(const QString& text, const QFont& font, double width)
{
    // A little room to spare: the printer's glyphs may come out a hair wider.
    const double room = std::max(width - 2, 1.0);
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString plain = text;
    // Carriage returns are dropped so CRLF breaks split like LF ones.
    plain.remove(QLatin1Char('\r'));
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            // Each laid-out line is sliced from the paragraph by its start and length and trimmed
            // of the spaces left at the wrap.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // Adds an empty line only when an empty paragraph has left the list empty, so such text
        // still counts as one line.
        if (paragraph.isEmpty() && lines.isEmpty())
            lines << QString();
    }
    if (lines.size() > kMostCellLines) {
        const QString rest = lines.mid(kMostCellLines - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, kMostCellLines - 1);
        lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, room);
    }
    return lines;
}

// Where each column of `t` starts on a table `width` wide, and where the last ends.
std::vector<double> ColumnLefts(const DocTable& t, double width)
{
    // Widths are fractions of the table width, and the result has one more entry than widths.
    // Widths 0.5, 0.5 on width 200 give 0, 100, 200.
    std::vector<double> left{0};
    for (double w : t.widths) left.push_back(left.back() + w * width);
    return left;
}

// The height of a row whose longest cell wraps to `lines` lines.
double RowHeightOf(int lines)
{
    // A one-line row keeps kRowHeight and each further line adds one line spacing; zero or
    // negative counts are treated as one.
    return kRowHeight + (std::max(lines, 1) - 1) * CellLineHeight();
}

// Every row of `t` measured for a table of the page body's width.
void MeasureRows(DocTable& t)
{
    const std::vector<double> left = ColumnLefts(t, kBodyWidth);
    for (DocTable::Row& row : t.rows) {
        // Group rows are measured in bold, the font they are drawn in, so the measured wrap
        // matches the drawn one.
        const QFont font = CellFont(row.group);
        int lines = 1;
        // Cells beyond the table's column count are ignored here, as they are when drawing.
        for (int c = 0; c < row.cells.size() && c + 1 < static_cast<int>(left.size()); ++c) {
            const double w = left[size_t(c) + 1] - left[size_t(c)] - 2 * kCellPad;
            lines = std::max(lines, static_cast<int>(CellLines(row.cells[c], font, w).size()));
        }
        row.height = RowHeightOf(lines);
    }
}

QString Q(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

// "00001-00016" for count references of a kind from `first` (1-based); one
// reference when the count is unknown; empty for none.
QString Block(int kindBase, int first, uint32_t count)
{
    // A start word of zero or less means no block in that slot and gives an empty cell.
    if (first <= 0)
        return {};
    // Formats kindBase + n to five digits with leading zeros: base 40000 and n 1 give 40001, base
    // 0 and n 5 give 00005.
    auto ref = [kindBase](long n) { return QStringLiteral("%1").arg(kindBase + n, 5, 10, QLatin1Char('0')); };
    // Counts of 0 and 1 both show a single reference.
    if (count <= 1)
        return ref(first);
    // Example: base 0, first 17, count 32 gives 00017-00048.
    return ref(first) + QLatin1Char('-') + ref(first + static_cast<long>(count) - 1);
}

// The name inside an element text: Open Contact for A"Open Contact".
QString Unquoted(const std::u16string& text)
{
    const QString s = Q(text);
    const qsizetype a = s.indexOf(QLatin1Char('"'));
    const qsizetype b = s.lastIndexOf(QLatin1Char('"'));
    // Without two separate quotes the whole text comes back unchanged.
    return a >= 0 && b > a ? s.mid(a + 1, b - a - 1) : s;
}

QString Parity(int code)
{
    switch (code) {
        case 0: return Lang(u"even", u"偶校验");
        case 1: return Lang(u"odd", u"奇校验");
        default: return Lang(u"none", u"无校验");
    }
}

QString PortText(const korvex::ConfigTable& t, int setting, int extra)
{
    const korvex::PortSetting s = korvex::DecodePortSetting(t[static_cast<size_t>(setting)]);
    // The lowest bit of the extra word chooses master (1) or slave (0).
    const bool master = t[static_cast<size_t>(extra)] & 1;
    return Lang(u"%1 bit/s, %2 parity, %3", u"%1 bit/s，%2，%3")
        .arg(korvex::BaudRateOfCode(s.baudCode))
        .arg(Parity(s.parity), master ? Lang(u"master", u"主站") : Lang(u"slave", u"从站"));
}

}  // namespace

// --- layout ----------------------------------------------------------------------

std::optional<Documentation> Documentation::Build(QString* error, const Paper& paper)
{
    Documentation doc;
    doc.info_ = CurrentFrameInfo();
    doc.options_ = PaperOptions();
    doc.options_.scaleIndex = 0;
    // Everything is read from the project while lock is held. The tables and titles are copies, so
    // later layout and printing read no project data.
    projectaccess::ProjectAccess lock;
    if (!lock) {
        if (error)
            *error = Lang(u"Data Is Operated By Other Thread.", u"数据正被其他线程操作。");
        return std::nullopt;
    }
    const korvex::ProjectData& project = korvex::Project();
    const korvex::ConfigTable& config = project.configTable;

    // Ladder pages, cut as Print Ladder cuts them once the paper is known.
    doc.ladder_.heights = NetworkHeights(project.networks, ScaleOf(0));
    // A network's title is its network text, followed by up to 80 whitespace-simplified characters
    // of its first comment line when that line is not empty.
    for (size_t n = 0; n < project.networks.size(); ++n) {
        QString title = NetworksText(static_cast<int>(n), static_cast<int>(n));
        const auto& comment = project.networks.at(n).comment;
        if (!comment.empty() && !comment.front().empty())
            title += QStringLiteral("  ") + QString::fromStdU16String(comment.front()).simplified().left(80);
        doc.networkTitles_.push_back(title);
    }

    // I/O map: each drop, rack and slot holding a module, numbered as the
    // window numbers them.
    DocTable& io = doc.tables_[kIoMap];
    io.headers =
        QStringList{Lang(u"Drop", u"分站"),          Lang(u"Rack", u"机架"),         Lang(u"Slot", u"槽"),
                    Lang(u"Module", u"模块"),        Lang(u"Description", u"描述"),  Lang(u"0x Outputs", u"0x 输出"),
                    Lang(u"4x Outputs", u"4x 输出"), Lang(u"1x Inputs", u"1x 输入"), Lang(u"3x Inputs", u"3x 输入")};
    io.widths = {0.06, 0.06, 0.05, 0.13, 0.26, 0.11, 0.11, 0.11, 0.11};
    const korvex::MapImage& map = project.userMap;
    for (int d = 0; d < korvex::kDrops; ++d) {
        // Rack and slot counts come from the map but are capped at the fixed limits, so larger
        // stored counts cannot index past them.
        const int racks = std::min<int>(map[korvex::DropIndex(d)], korvex::kRacksPerDrop);
        for (int r = 0; r < racks; ++r) {
            const int slotCount = std::min<int>(map[korvex::RackIndex(d, r)], korvex::kSlotsPerRack);
            for (int s = 0; s < slotCount; ++s) {
                if (korvex::SlotIsEmpty(map, d, r, s))
                    continue;
                auto word = [&](int w) { return static_cast<int>(map[korvex::SlotIndex(d, r, s, w)]); };
                // Only the low byte of the module word is the catalogue id. An unknown id shows as
                // #id with no description, and each of its blocks shows a single reference.
                const int id = word(korvex::slot::Module) & 0xFF;
                const korvex::ModuleRecord* m = korvex::Modules().Find(id);
                // Known modules size the bit blocks by words times sixteen: 2 discrete output
                // words give a 32-reference 0x block.
                io.rows.push_back(
                    {QStringList{QString::number(d), QString::number(r), QString::number(s),
                                 m ? Q(m->name) : QStringLiteral("#%1").arg(id), m ? Q(m->description) : QString(),
                                 Block(0, word(korvex::slot::DiscreteOutput), m ? m->discreteOutputWords * 16 : 1),
                                 Block(40000, word(korvex::slot::AnalogOutput), m ? m->analogOutputChannels : 1),
                                 Block(10000, word(korvex::slot::DiscreteInput), m ? m->discreteInputWords * 16 : 1),
                                 Block(30000, word(korvex::slot::AnalogInput), m ? m->analogInputChannels : 1)},
                     false, -1});
            }
        }
    }

    // Cross-reference: every reference in reference order, its uses below it.
    DocTable& xref = doc.tables_[kCrossReference];
    xref.headers =
        QStringList{Lang(u"Reference", u"参考"), Lang(u"Comment", u"注释"),  Lang(u"Latch", u"锁存"),
                    Lang(u"Used as", u"用途"),   Lang(u"Location", u"位置"), Lang(u"Used on page", u"所在页")};
    xref.widths = {0.11, 0.26, 0.06, 0.19, 0.24, 0.14};
    // The cross-reference uses a usage index built here from this project, separate from the one
    // the usage pane rebuilds.
    korvex::UsageIndex usage;
    korvex::BuildUsageIndex(usage, project);
    std::u16string current;
    bool haveCurrent = false;
    int references = 0;
    for (const auto& [key, e] : usage) {
        // Constants (#30) are values, not references.
        if (e.referenceText.empty() || e.referenceText[0] == u'#')
            continue;
        // Each change of reference text from the previous entry starts a new bold group row and
        // counts one reference for the cover. The latch mark comes from that first entry of the
        // reference.
        if (!haveCurrent || e.referenceText != current) {
            current = e.referenceText;
            haveCurrent = true;
            ++references;
            QString latch;
            if (e.latched == 1)
                latch = Lang(u"L", u"锁存");
            xref.rows.push_back(
                {QStringList{Q(e.referenceText), Q(e.comment), latch, QString(), QString(), QString()}, true, -1});
        }
        const std::optional<korvex::LadderLocation> at = korvex::ParseLocationText(e.locationText);
        QString where = Q(e.locationText).simplified();
        int network = -1;
        // A parsed location is rewritten as its network text and X/Y. Otherwise the raw text is
        // shown and the row keeps network -1, so its page cell stays empty.
        if (at) {
            network = static_cast<int>(korvex::LocationNetwork(*at));
            where = NetworksText(network, network) +
                    QStringLiteral(" X %1 Y %2").arg(korvex::LocationX(*at)).arg(korvex::LocationY(*at));
        }
        xref.rows.push_back(
            {QStringList{QString(), QString(), QString(), Unquoted(e.elementText), where, QString()}, false, network});
    }

    // Reference comments.
    DocTable& comments = doc.tables_[kComments];
    comments.headers =
        QStringList{Lang(u"Reference", u"参考"), Lang(u"Comment", u"注释"), Lang(u"Description", u"描述")};
    comments.widths = {0.13, 0.40, 0.47};
    for (const auto& [reference, c] : project.referenceComments)
        comments.rows.push_back({QStringList{Q(reference), Q(c.comment), Q(c.description)}, false, -1});

    // Status pages: each page a heading row, its items below.
    DocTable& status = doc.tables_[kStatus];
    status.headers = QStringList{Lang(u"Status page", u"状态页"), Lang(u"Row", u"行"),      Lang(u"Column", u"列"),
                                 Lang(u"Reference", u"参考"),     Lang(u"Format", u"格式"), Lang(u"Comment", u"注释")};
    status.widths = {0.22, 0.07, 0.08, 0.13, 0.18, 0.32};
    for (const auto& [name, page] : project.statusPages) {
        status.rows.push_back({QStringList{Q(name), QString(), QString(), QString(), QString(), QString()}, true, -1});
        for (const auto& [place, item] : page) {
            // A reference without a comment leaves the comment column empty.
            const auto c = project.referenceComments.find(item.reference);
            status.rows.push_back(
                {QStringList{QString(), QString::number((place >> 16) + 1), QString::number((place & 0xFFFF) + 1),
                             Q(item.reference), Q(std::u16string(korvex::DisplayFormatName(item.format))),
                             c == project.referenceComments.end() ? QString() : Q(c->second.comment)},
                 false, -1});
        }
    }

    // The cover.
    doc.cover_.typeName = QString::fromStdString(korvex::TypeNameOf(config));
    auto line = [](const QString& label, const QString& value) { return label + QLatin1Char('\t') + value; };
    doc.cover_.config = QStringList{
        line(Lang(u"PLC type", u"PLC 类型"), doc.cover_.typeName.isEmpty() ? QStringLiteral("-") : doc.cover_.typeName),
        line(Lang(u"Ladder memory", u"梯形图内存"), Lang(u"%1 words, %2 used", u"%1 字，已用 %2")
                                                        .arg(config[korvex::cfg::TotalLadderMemory])
                                                        .arg(project.ladderCode.size())),
        line(Lang(u"Coils (0x)", u"线圈 (0x)"), QString::number(config[korvex::cfg::Coils])),
        line(Lang(u"Discrete inputs (1x)", u"离散输入 (1x)"), QString::number(config[korvex::cfg::DiscreteInputs])),
        line(Lang(u"Input registers (3x)", u"输入寄存器 (3x)"), QString::number(config[korvex::cfg::InputRegisters])),
        line(Lang(u"Holding registers (4x)", u"保持寄存器 (4x)"),
             QString::number(config[korvex::cfg::HoldingRegisters])),
        line(Lang(u"Port 1", u"端口 1"), PortText(config, korvex::cfg::Port1Setting, korvex::cfg::Port1Extra)),
        line(Lang(u"Port 2", u"端口 2"), PortText(config, korvex::cfg::Port2Setting, korvex::cfg::Port2Extra)),
    };
    doc.cover_.counts = QStringList{
        line(Lang(u"Networks", u"网络"), QString::number(project.networks.size())),
        line(Lang(u"References used", u"使用的参考"), QString::number(references)),
        line(Lang(u"Reference comments", u"参考注释"), QString::number(project.referenceComments.size())),
        line(Lang(u"Status pages", u"状态页"), QString::number(project.statusPages.size())),
    };
    // Released before measuring and layout, which read only the copies held in doc.
    lock.Release();
    for (DocTable& t : doc.tables_) MeasureRows(t);
    // Laid out once for the chosen paper so that page numbers exist; Print lays out again for the
    // printer's actual page.
    doc.LayOut(BodyHeightOf(PageInViewPixels(PaperLayout(paper))));
    return doc;
}

void Documentation::LayOut(int bodyHeight)
{
    bodyHeight_ = bodyHeight;
    // Ladder breaks are recut for this body height; breaks holds network indices, one more entry
    // than there are ladder pages.
    CutPages(ladder_, 0, static_cast<int32_t>(ladder_.heights.size()), bodyHeight);
    sheets_.clear();
    sections_.clear();
    auto section = [this](const QString& title) {
        // A section's first page is the 1-based number of the next sheet. Its page count is set by
        // close after its sheets are pushed, as the sheets added since.
        sections_.push_back({title, static_cast<int>(sheets_.size()) + 1, 0});
        return static_cast<int>(sections_.size()) - 1;
    };
    auto close = [this] {
        sections_.back().pageCount = static_cast<int>(sheets_.size()) + 1 - sections_.back().firstPage;
    };
    int s = section(Lang(u"Cover", u"封面"));
    sheets_.push_back({Sheet::Cover, 0, 0, 0, s});
    close();
    s = section(Lang(u"Contents", u"目录"));
    sheets_.push_back({Sheet::Contents, 0, 0, 0, s});
    close();
    // Rows below the heading and the header row, as many as fit; a row
    // taller than that alone on its page.
    const double room = bodyHeight - kHeadingHeight - kHeaderRowHeight;
    auto table = [&](TableId id, const QString& title) {
        const int at = section(title);
        const std::vector<DocTable::Row>& rows = tables_[id].rows;
        size_t first = 0;
        do {
            size_t end = first;
            double used = 0;
            while (end < rows.size() && (end == first || used + rows[end].height <= room)) used += rows[end++].height;
            sheets_.push_back({Sheet::Table, id, first, end, at});
            first = end;
        } while (first < rows.size());
        close();
    };
    table(kIoMap, Lang(u"I/O Map", u"I/O 配置"));
    s = section(Lang(u"Ladder Program", u"梯形图程序"));
    ladderFirstPage_ = static_cast<int>(sheets_.size()) + 1;
    // There is one ladder sheet per gap between consecutive breaks; with fewer than two breaks the
    // section has no pages.
    for (int k = 0; k + 1 < static_cast<int>(ladder_.breaks.size()); ++k)
        sheets_.push_back({Sheet::Ladder, k, 0, 0, s});
    close();
    table(kCrossReference, Lang(u"Cross-Reference", u"交叉参考"));
    table(kComments, Lang(u"Reference Comments", u"参考注释"));
    table(kStatus, Lang(u"Status Pages", u"状态页"));
    pageCount_ = static_cast<int>(sheets_.size());
}

std::vector<korvex::OutlineItem> Documentation::Outline() const
{
    std::vector<korvex::OutlineItem> items;
    for (size_t k = 0; k < sections_.size(); ++k) {
        const Section& section = sections_[k];
        // Sections with no pages get no bookmark.
        if (section.pageCount <= 0)
            continue;
        korvex::OutlineItem item{section.title.toStdU16String(), section.firstPage, {}, true};
        // The ladder section is recognised by its first page. Its children bookmark the page of
        // each network that has one, and it starts collapsed.
        if (section.firstPage == ladderFirstPage_) {
            // Many networks: shown when the user opens the section.
            item.open = false;
            for (size_t n = 0; n < networkTitles_.size(); ++n)
                if (const int page = LadderPageOf(static_cast<int>(n)); page > 0)
                    item.children.push_back({networkTitles_[n].toStdU16String(), page, {}, true});
        }
        items.push_back(std::move(item));
    }
    return items;
}

int Documentation::LadderPageOf(int network) const
{
    const auto& b = ladder_.breaks;
    // Networks outside the cut range, or a ladder with no pages, give 0, meaning no page.
    if (network < 0 || b.size() < 2 || network >= b.back())
        return 0;
    // upper_bound finds the first break after the network, and the page is the one before it. With
    // breaks 0, 3, 7, network 4 lands on 7 at index 2, giving ladderFirstPage_ + 1.
    const auto it = std::upper_bound(b.begin(), b.end(), network);
    return ladderFirstPage_ + static_cast<int>(it - b.begin()) - 1;
}

// --- painting --------------------------------------------------------------------

double Documentation::CoverHeight() const
{
    // The title lines, then each block: its title, rule and lines, and a gap between.
    return 180 + (34 + 22.0 * cover_.config.size()) + 30 + (34 + 22.0 * cover_.counts.size());
}

double Documentation::CoverTop() const
{
    // Well down a tall page, nearer the title block on a wide one.
    return std::clamp(bodyHeight_ - CoverHeight() - 60, 24.0, 120.0);
}

double Documentation::SheetHeight(int k) const
{
    const Sheet& sheet = sheets_[static_cast<size_t>(k)];
    switch (sheet.kind) {
        case Sheet::Cover: return CoverTop() + CoverHeight();
        // The list starts 70 below the top with 32 per section, as DrawContents draws it.
        case Sheet::Contents: return 70 + 32.0 * sections_.size();
        case Sheet::Table: {
            const DocTable& t = tables_[static_cast<size_t>(sheet.index)];
            double h = kHeadingHeight + kHeaderRowHeight;
            // An empty table reserves one row for the "(none)" line DrawTable writes.
            if (t.rows.empty())
                h += kRowHeight;
            for (size_t r = sheet.firstRow; r < sheet.endRow; ++r) h += t.rows[r].height;
            return h;
        }
        case Sheet::Ladder: {
            const int32_t b0 = ladder_.breaks[static_cast<size_t>(sheet.index)];
            const int32_t b1 = ladder_.breaks[static_cast<size_t>(sheet.index) + 1];
            // A ladder sheet is as tall as the networks from its break up to the next break.
            return NetworkTopOf(ladder_.heights, b1) - NetworkTopOf(ladder_.heights, b0);
        }
    }
    return 0;
}

int Documentation::Print(QPrinter& printer, const Progress& progress, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    // Layout is redone for the printer's own page, so the contents and cross-reference page
    // numbers match what is printed.
    LayOut(BodyHeightOf(printer));
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    // A page range chosen in the print dialog; every page otherwise.
    int first = 0, end = pageCount_;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // A from page past the end starts at the last page, and toPage is clamped so at least one
        // page prints. Pages 3 to 99 of 40 print indices 2 to 39.
        first = std::min(printer.fromPage(), pageCount_) - 1;
        end = std::clamp(printer.toPage(), first + 1, pageCount_);
    }
    int done = 0;
    for (int k = first; k < end; ++k) {
        // progress gets the pages done and the total of the range; returning false cancels.
        if (progress && !progress(k - first, end - first)) {
            if (cancelled)
                *cancelled = true;
            // Nothing more reaches the printer; what the queue has is dropped where it can be.
            printer.abort();
            break;
        }
        // newPage is called before every page but the first; a failure stops with the pages
        // printed so far counted.
        if (done > 0 && !printer.newPage())
            break;
        // Each sheet asks for a page sized to its own height plus the title block and footer, and
        // drawing uses the size BeginSheet returns.
        const QSizeF page =
            BeginSheet(painter, printer, QSizeF(kBodyWidth, kTitleBlockHeight + SheetHeight(k) + kFooterHeight));
        DrawSheet(painter, page, k);
        ++done;
    }
    // The final call reports completion only when every page of the range went out.
    if (progress && done == end - first)
        progress(done, done);
    painter.end();
    // Returns the pages drawn; -1 only when the painter could not start.
    return done;
}

void Documentation::DrawSheet(QPainter& painter, QSizeF page, int index) const
{
    const Sheet& sheet = sheets_[static_cast<size_t>(index)];
    QString detail;
    if (sheet.kind == Sheet::Ladder) {
        const int32_t b0 = ladder_.breaks[static_cast<size_t>(sheet.index)];
        const int32_t b1 = ladder_.breaks[static_cast<size_t>(sheet.index) + 1];
        // A ladder sheet's frame names its networks, from its own break to one before the next.
        detail = NetworksText(b0, b1 - 1);
    }
    // Pages are numbered 1-based, sheet index plus one, out of pageCount_.
    DrawPageFrame(painter, page, info_, sections_[static_cast<size_t>(sheet.section)].title, detail, index + 1,
                  pageCount_);
    painter.save();
    // The body is shifted below the title block; restore undoes the shift before the next sheet.
    painter.translate(0, kTitleBlockHeight);
    // The body never grows wider than the view body width, even on a wider page.
    const double width = std::min(page.width(), kBodyWidth);
    switch (sheet.kind) {
        case Sheet::Cover: DrawCover(painter, width); break;
        case Sheet::Contents: DrawContents(painter, width); break;
        case Sheet::Table: DrawTable(painter, width, sheet); break;
        case Sheet::Ladder: DrawLadderSheet(painter, ladder_, sheet.index, options_); break;
    }
    painter.restore();
}

void Documentation::DrawCover(QPainter& p, double width) const
{
    p.setPen(Qt::black);
    // The title lines advance 56 + 32 + 22 + 70 = 180, the figure CoverHeight counts, so the two
    // have to stay in step.
    double y = CoverTop();
    p.setFont(DocFont(34, true));
    Text(p, QRectF(0, y, width, 50), Qt::AlignHCenter | Qt::AlignVCenter, info_.projectName);
    y += 56;
    p.setFont(DocFont(18));
    Text(p, QRectF(0, y, width, 28), Qt::AlignHCenter | Qt::AlignVCenter, Lang(u"Project Documentation", u"项目文档"));
    y += 32;
    p.setFont(DocFont(13));
    Text(p, QRectF(0, y, width, 22), Qt::AlignHCenter | Qt::AlignVCenter, info_.filePath);
    y += 22;
    Text(p, QRectF(0, y, width, 22), Qt::AlignHCenter | Qt::AlignVCenter,
         Lang(u"Printed %1, last saved %2", u"打印于 %1，最后保存 %2").arg(info_.printed, info_.saved));
    y += 70;

    // Each block advances 28 + 6 = 34 before its lines and 22 per line, as CoverHeight counts; the
    // 30 after the last block falls outside that height.
    auto block = [&](const QString& title, const QStringList& lines) {
        p.setFont(DocFont(16, true));
        Text(p, QRectF(120, y, width - 240, 26), Qt::AlignLeft | Qt::AlignVCenter, title);
        y += 28;
        p.drawLine(QPointF(120, y), QPointF(width - 120, y));
        y += 6;
        p.setFont(DocFont(13));
        for (const QString& l : lines) {
            // Each cover line is a label and a value split at the tab Build put between them.
            const QStringList parts = l.split(QLatin1Char('\t'));
            Text(p, QRectF(130, y, 250, 22), Qt::AlignLeft | Qt::AlignVCenter, parts.value(0));
            Text(p, QRectF(390, y, width - 510, 22), Qt::AlignLeft | Qt::AlignVCenter, parts.value(1));
            y += 22;
        }
        y += 30;
    };
    block(Lang(u"PLC configuration", u"PLC 配置"), cover_.config);
    block(Lang(u"Program", u"程序"), cover_.counts);
}

void Documentation::DrawContents(QPainter& p, double width) const
{
    p.setPen(Qt::black);
    p.setFont(DocFont(22, true));
    Text(p, QRectF(0, 0, width, kHeadingHeight + 10), Qt::AlignLeft | Qt::AlignVCenter, Lang(u"Contents", u"目录"));
    double y = 70;
    const QFont font = DocFont(15);
    const QFontMetricsF m(font);
    p.setFont(font);
    for (const Section& s : sections_) {
        const QString page = QString::number(s.firstPage);
        const QString title = s.title;
        Text(p, QRectF(40, y, width - 160, 28), Qt::AlignLeft | Qt::AlignVCenter, title);
        // Dot leaders from the title to the page number.
        const double from = 40 + m.horizontalAdvance(title) + 8;
        const double to = width - 60 - m.horizontalAdvance(page) - 8;
        p.save();
        p.setPen(QPen(QColor(120, 120, 120), 1.0, Qt::DotLine));
        if (to > from)
            p.drawLine(QPointF(from, y + 20), QPointF(to, y + 20));
        p.restore();
        Text(p, QRectF(width - 160, y, 100, 28), Qt::AlignRight | Qt::AlignVCenter, page);
        y += 32;
    }
}

void Documentation::DrawTable(QPainter& p, double width, const Sheet& sheet) const
{
    const DocTable& t = tables_[static_cast<size_t>(sheet.index)];
    const Section& section = sections_[static_cast<size_t>(sheet.section)];
    p.setPen(Qt::black);
    p.setFont(DocFont(20, true));
    QString heading = section.title;
    // Sheets after a table's first repeat its heading with a continued mark.
    if (sheet.firstRow > 0)
        heading += Lang(u" (continued)", u"（续）");
    Text(p, QRectF(0, 0, width, kHeadingHeight - 6), Qt::AlignLeft | Qt::AlignVCenter, heading);

    const std::vector<double> left = ColumnLefts(t, width);
    const double pad = kCellPad;
    const double lineHeight = CellLineHeight();
    auto cellWidth = [&](int c) { return left[size_t(c) + 1] - left[size_t(c)] - 2 * pad; };
    // A cell's lines from the top of its row, the first where a one-line row has it.
    auto rowCells = [&](double y, const QStringList& cells) {
        for (int c = 0; c < cells.size() && c + 1 < static_cast<int>(left.size()); ++c) {
            // The first line is centred in a kRowHeight band, as in a one-line row, and further
            // lines stack below it.
            double top = y + (kRowHeight - lineHeight) / 2;
            for (const QString& line : CellLines(cells[c], p.font(), cellWidth(c))) {
                // The box is one pad wider than the wrap width, leaving slack for glyphs a little
                // wider than measured.
                p.drawText(QRectF(left[size_t(c)] + pad, top, cellWidth(c) + pad, lineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
                top += lineHeight;
            }
        }
    };
    double y = kHeadingHeight;
    p.fillRect(QRectF(0, y, width, kHeaderRowHeight), QColor(225, 225, 225));
    p.setFont(DocFont(12, true));
    for (int c = 0; c < t.headers.size() && c + 1 < static_cast<int>(left.size()); ++c)
        Text(p, QRectF(left[size_t(c)] + pad, y, cellWidth(c), kHeaderRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
             t.headers[c]);
    y += kHeaderRowHeight;
    if (t.rows.empty()) {
        p.setFont(DocFont(12));
        Text(p, QRectF(pad, y, width, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, Lang(u"(none)", u"（无）"));
        y += kRowHeight;
    }
    const QFont normal = CellFont(false), bold = CellFont(true);
    for (size_t r = sheet.firstRow; r < sheet.endRow; ++r) {
        const DocTable::Row& row = t.rows[r];
        if (row.group)
            p.fillRect(QRectF(0, y, width, row.height), QColor(240, 240, 240));
        p.setFont(row.group ? bold : normal);
        // Rows tied to a network get their page cell filled now, because page numbers exist only
        // after layout.
        if (row.network >= 0) {
            QStringList cells = row.cells;
            cells.last() = QString::number(LadderPageOf(row.network));
            rowCells(y, cells);
        } else {
            rowCells(y, row.cells);
        }
        y += row.height;
        p.setPen(QPen(QColor(200, 200, 200), 0.5));
        p.drawLine(QPointF(0, y), QPointF(width, y));
        p.setPen(Qt::black);
    }
    p.setPen(QPen(Qt::black, 1.0));
    // The outer frame and the column rules are drawn after the rows, on top of the row fills.
    p.drawRect(QRectF(0, kHeadingHeight, width, y - kHeadingHeight));
    for (size_t c = 1; c + 1 < left.size(); ++c) p.drawLine(QPointF(left[c], kHeadingHeight), QPointF(left[c], y));
}

// --- files -----------------------------------------------------------------------

int WriteDocumentationPdf(Documentation& doc, const QString& file, QString* error,
                          const Documentation::Progress& progress, bool* cancelled, const Paper& paper)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.sections().empty() ? QString() : QStringLiteral("Documentation"));
    printer.setCreator(QStringLiteral("Korvex"));
    UsePaper(printer, paper);
    bool stopped = false;
    // Bookmarks go into the PDF after the printer has written it. stopped carries a cancel from
    // Print into WritePdfFile and back out to the caller.
    const int pages = WritePdfFile(
        file, printer, [&](QPrinter& p) { return doc.Print(p, progress, &stopped); },
        // The bookmarks; a file they cannot go into stays as the printer wrote it.
        [&](std::string& pdf) { korvex::AddPdfOutline(pdf, doc.Outline()); }, error, &stopped);
    if (cancelled)
        *cancelled = stopped;
    return pages;
}

int ExportDocumentationPdf(const QString& file, QString* error, const Documentation::Progress& progress,
                           bool* cancelled, const Paper& paper)
{
    // When Build cannot take the project it returns nothing, and the export returns -1 with error
    // filled in when one is given.
    std::optional<Documentation> doc = Documentation::Build(error, paper);
    if (!doc)
        return -1;
    return WriteDocumentationPdf(*doc, file, error, progress, cancelled, paper);
}

}  // namespace render
