/*
 * Builds the real set of print callbacks for the ladder view, each lambda wrapping one Qt dialog;
 * the view calls them only through CLadderPrintDialogs, so scripted replacements can stand in. It
 * also sizes and centres the preview window on its screen.
 */
#include "ui/panes/ladder/ladder_print_dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <algorithm>
#include <memory>

#include "ui/base/save_path.h"
#include "ui/base/ui_text.h"

namespace {

// Room for the frame and title bar a window manager puts around a window.
constexpr QSize kPreviewFrame(24, 64);

}  // namespace

QSize PreviewWindowSize(const QRect& available)
{
    // Example: 1920 x 1040 available leaves 1896 x 976 after the frame, bounded to 900 x 976; a
    // 300 x 200 area gives 276 x 136, raised to 320 x 240.
    return QSize(900, 1000).boundedTo(available.size() - kPreviewFrame).expandedTo(QSize(320, 240));
}

CLadderPrintDialogs DefaultLadderPrintDialogs(QWidget* parent)
{
    CLadderPrintDialogs d;
    d.print.askPrinter = [parent](QPrinter& printer, int minPage, int maxPage) {
        QPrintDialog dialog(&printer, parent);
        // The page range and the selection may be chosen; copies are collated.
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                          QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintToFile);
        // Limits the page range the user can enter to the document's pages.
        dialog.setMinMax(minPage, maxPage);
        return dialog.exec() == QDialog::Accepted;
    };
    d.print.notice = [parent](const QString& text) {
        QMessageBox::information(parent, QStringLiteral("Korvex"), text, QMessageBox::Ok);
    };
    d.preview = [](QWidget* owner, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        QPrintPreviewDialog dialog(&printer, owner);
        dialog.setWindowTitle(Lang(u"Print Preview", u"打印预览"));
        // `paint` is captured by reference; this holds because exec returns before the preview
        // call does.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(*p); });
        // Whole on the screen, frame and title bar included, in its middle.
        if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            const QSize size = PreviewWindowSize(area);
            const QSize frame = kPreviewFrame;
            dialog.resize(size);
            // The frame is subtracted so the framed window is centred: 1920 wide and 900 wide give
            // x = (1920 - 900 - 24) / 2 = 498.
            dialog.move(area.x() + (area.width() - size.width() - frame.width()) / 2,
                        area.y() + (area.height() - size.height() - frame.height()) / 2);
        }
        dialog.exec();
    };
    d.askPdfFile = [](QWidget* owner) {
        // Beside the project, under its name.
        return QFileDialog::getSaveFileName(owner, Lang(u"Export PDF", u"导出PDF"),
                                            shell::SuggestedSavePath(QStringLiteral("pdf")),
                                            Lang(u"PDF Files (*.pdf)", u"PDF 文件 (*.pdf)"));
    };
    // The shared pointer keeps the window alive for as long as a copy of the returned function
    // exists.
    d.progress = [](QWidget* owner, const QString& title) -> render::Documentation::Progress {
        auto window = std::make_shared<QProgressDialog>(owner);
        window->setWindowTitle(title);
        window->setLabelText(Lang(u"Preparing pages ...", u"正在准备页面 ..."));
        window->setCancelButtonText(Lang(u"Cancel", u"取消"));
        window->setWindowModality(Qt::WindowModal);
        window->setMinimumDuration(500);
        window->setAutoClose(false);
        window->setAutoReset(false);
        return [window](int done, int total) {
            // A total of 0 would leave no range, so the maximum is at least 1.
            window->setMaximum(std::max(total, 1));
            window->setValue(done);
            // Shows the page being prepared, capped at the total: 5 done of 5 reads "Page 5 of 5".
            window->setLabelText(Lang(u"Page %1 of %2", u"第 %1 页，共 %2 页").arg(std::min(done + 1, total)).arg(total));
            // Events are processed on every step so the Cancel click is seen during long runs.
            QCoreApplication::processEvents();
            if (done >= total)
                window->close();
            return !window->wasCanceled();
        };
    };
    return d;
}
