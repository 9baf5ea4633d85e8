#pragma once
// `korvex --print-pdf OUT FILE [--networks A-B | --documentation] [--paper
// SIZE] [--landscape]`: the printed ladder (or the whole project
// documentation) of a project written to a PDF without a window, for
// scripts and CI.

#include <QString>

#include "ui/render/paper.h"

// Runs inside an application object on the offscreen platform. `networks`
// is empty for the whole program, else "A-B" or "A" (network numbers as the
// view shows them). `language` 0 takes the saved one. Returns the exit code.
// `documentation` writes the project documentation instead of the ladder.
// The pages lie on `paper`.
int PrintPdf(const QString& out, const QString& project, const QString& networks, int language,
             bool documentation = false, const render::Paper& paper = render::DefaultPaper());
