#pragma once
// What Print Ladder, Print Preview, Export PDF and the documentation
// commands ask of a person: the system print dialog, its message box, the
// preview window, the PDF file name and the progress window. The view starts with the real ones; tests replace them with scripts.

#include <QPrinter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

#include "ui/render/documentation.h"
#include "ui/render/ladder_printer.h"

struct CLadderPrintDialogs {
    render::PrintSeams print;
    // Shows the preview of `printer`'s output; `paint` draws the pages onto the printer it is given.
    std::function<void(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint)> preview;
    // The PDF file to write; empty when cancelled.
    std::function<QString(QWidget* parent)> askPdfFile;
    // A progress window over `total` pages with a Cancel button: the
    // returned function moves it on and answers false once cancelled.
    std::function<render::Documentation::Progress(QWidget* parent, const QString& title)> progress;
};

// The real dialogs, owned by `parent` while they show.
CLadderPrintDialogs DefaultLadderPrintDialogs(QWidget* parent);

// The preview window's size on a screen whose free area is `available`:
// 900 x 1000 where that fits, else smaller, with room left for the window's
// frame and title bar.
QSize PreviewWindowSize(const QRect& available);
