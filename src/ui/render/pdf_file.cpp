/*
 * Prints into a PDF inside a temporary directory, reads the bytes back, lets `finish` change them,
 * and writes them over `file` with WriteFileReplacing. The directory is removed when the
 * QTemporaryDir goes out of scope. A failure to write returns -1 with "Can not write" in `error`,
 * and a failed replace returns -1 with the thrown error's text.
 */
#include "ui/render/pdf_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <span>

#include "core/common/error_text.h"
#include "core/common/safe_file_write.h"
#include "ui/base/ui_text.h"

namespace render {

int WritePdfFile(const QString& file, QPrinter& printer, const std::function<int(QPrinter&)>& print,
                 const std::function<void(std::string&)>& finish, QString* error, const bool* cancelled)
{
    const auto cannotWrite = [&] {
        if (error)
            *error = Lang(u"Can not write %1.", u"无法写入 %1。").arg(file);
        return -1;
    };
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return cannotWrite();
    const QString part = scratch.filePath(QStringLiteral("export.pdf"));
    // The output is set before `print` runs, so the callback draws into the scratch file, not into
    // `file`.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(part);
    const int pages = print(printer);
    if (pages < 0)
        return cannotWrite();
    // A cancelled export returns its page count without writing `file`.
    if (cancelled && *cancelled)
        return pages;
    QFile in(part);
    if (!in.open(QIODevice::ReadOnly))
        return cannotWrite();
    const QByteArray bytes = in.readAll();
    in.close();
    std::string pdf(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (finish)
        finish(pdf);
    try {
        korvex::WriteFileReplacing(file.toStdString(),
                                   std::span(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size()));
    } catch (const korvex::ErrorText& e) {
        if (error)
            *error = QString::fromStdU16String(e.text());
        return -1;
    }
    return pages;
}

}  // namespace render
