/*
 * Draws the title block and footer of a printed page in view pixels, on a painter the caller has
 * already scaled to paper. CurrentFrameInfo reads the project's file path under the project lock
 * and derives the name and both time stamps from it. DrawPageFrame places each text in a box set
 * as a fixed fraction of the page width. Every text goes through Text, which cuts it at the right
 * with an ellipsis so that it stays inside its box.
 */
#include "ui/render/page_frame.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFont>

#include "core/project/project_data.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"

namespace render {
namespace {

QString Stamp(const QDateTime& t)
{
    // Year-month-day and 24-hour time, to the second.
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QFont FrameFont(int pixels, bool bold)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void Text(QPainter& p, const QRectF& box, int align, const QString& text, const QFont& font)
{
    p.setFont(font);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, align | Qt::TextSingleLine, shown);
}

}  // namespace

FrameInfo CurrentFrameInfo()
{
    FrameInfo info;
    {
        projectaccess::ProjectAccess lock;
        // When the lock is not held the path stays empty, so the page reads "Untitled" and "not
        // saved".
        if (lock)
            info.filePath = QString::fromStdU16String(korvex::Project().filePath);
    }
    const QFileInfo file(info.filePath);
    info.projectName = info.filePath.isEmpty() ? Lang(u"Untitled", u"无标题") : file.completeBaseName();
    info.printed = Stamp(QDateTime::currentDateTime());
    // A path whose file does not exist on disk also reads "not saved".
    info.saved = !info.filePath.isEmpty() && file.exists() ? Stamp(file.lastModified()) : Lang(u"not saved", u"未保存");
    return info;
}

QString NetworksText(int first, int last)
{
    const QString word = Lang(u"NETWORK", u"网络");
    // Example: (4, 4) gives "NETWORK 4" and (4, 7) gives "NETWORK 4 - 7" (or the Chinese word in
    // that language).
    if (first == last)
        return QStringLiteral("%1 %2").arg(word).arg(first);
    return QStringLiteral("%1 %2 - %3").arg(word).arg(first).arg(last);
}

void DrawPageFrame(QPainter& painter, QSizeF page, const FrameInfo& info, const QString& section, const QString& detail,
                   int pageNumber, int pageCount)
{
    painter.save();
    const double w = page.width();
    const QString pageText = Lang(u"Page %1 of %2", u"第 %1 页，共 %2 页").arg(pageNumber).arg(pageCount);
    const QColor ink(0, 0, 0);
    const QColor grey(90, 90, 90);

    // Title block: name and section over file and page contents, ruled off.
    painter.setPen(ink);
    // First row, 24 px high: name and section on the left 70 %, page text on the right 30 %.
    // Second row, 20 px high: file path on 65 % and detail on 35 %. The rule sits 8 px above the
    // title block's bottom edge.
    Text(painter, QRectF(0, 0, w * 0.7, 24), Qt::AlignLeft | Qt::AlignVCenter,
         section.isEmpty() ? info.projectName : info.projectName + QStringLiteral("  -  ") + section,
         FrameFont(16, true));
    Text(painter, QRectF(w * 0.7, 0, w * 0.3, 24), Qt::AlignRight | Qt::AlignVCenter, pageText, FrameFont(13, true));
    painter.setPen(grey);
    Text(painter, QRectF(0, 24, w * 0.65, 20), Qt::AlignLeft | Qt::AlignVCenter, info.filePath, FrameFont(11, false));
    painter.setPen(ink);
    Text(painter, QRectF(w * 0.65, 24, w * 0.35, 20), Qt::AlignRight | Qt::AlignVCenter, detail, FrameFont(12, true));
    painter.setPen(QPen(ink, 1.0));
    painter.drawLine(QPointF(0, kTitleBlockHeight - 8), QPointF(w, kTitleBlockHeight - 8));

    // Footer: when printed, when saved, which page.
    const double top = page.height() - kFooterHeight;
    painter.drawLine(QPointF(0, top + 6), QPointF(w, top + 6));
    const QFont small = FrameFont(10, false);
    painter.setPen(grey);
    Text(painter, QRectF(0, top + 8, w * 0.36, kFooterHeight - 8), Qt::AlignLeft | Qt::AlignVCenter,
         Lang(u"Printed %1", u"打印于 %1").arg(info.printed), small);
    Text(painter, QRectF(w * 0.36, top + 8, w * 0.4, kFooterHeight - 8), Qt::AlignLeft | Qt::AlignVCenter,
         Lang(u"Last saved %1", u"最后保存 %1").arg(info.saved), small);
    Text(painter, QRectF(w * 0.76, top + 8, w * 0.24, kFooterHeight - 8), Qt::AlignRight | Qt::AlignVCenter, pageText,
         small);
    painter.restore();
}

}  // namespace render
