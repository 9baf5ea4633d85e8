#pragma once
// The title block and footer every printed page carries: the project's name
// and file, the section, what the page holds ("NETWORK 4 - 7"), "Page n of
// m", when it was printed and when the project was last saved. Measured in
// view pixels; the caller scales the painter to paper.

#include <QPainter>
#include <QSizeF>
#include <QString>

namespace render {

// View pixels above the page body (the title block) and below it (the footer).
inline constexpr int kTitleBlockHeight = 56;
inline constexpr int kFooterHeight = 28;

// What the frame says about the project, taken once per print job.
struct FrameInfo {
    QString projectName;  // the file's base name, "Untitled" without a file
    QString filePath;
    QString printed;  // date and time of the print job
    QString saved;    // the file's last write, or "not saved"
};
// From the project now (the caller need not hold the project lock).
FrameInfo CurrentFrameInfo();

// "NETWORK 4 - 7", or "NETWORK 4" for a page of one network.
QString NetworksText(int first, int last);

// Draws the title block at the top and the footer at the bottom of a page
// `page` view pixels big (painter origin at the page's top left).
void DrawPageFrame(QPainter& painter, QSizeF page, const FrameInfo& info, const QString& section, const QString& detail,
                   int pageNumber, int pageCount);

}  // namespace render
