#pragma once
// `korvex --print-pdf OUT FILE [--networks A-B]`: the printed ladder of a
// project written to a PDF without a window, for scripts and CI.

#include <QString>

// Runs inside an application object on the offscreen platform. `networks`
// is empty for the whole program, else "A-B" or "A" (network numbers as the
// view shows them). `language` 0 takes the saved one. Returns the exit code.
int PrintPdf(const QString& out, const QString& project, const QString& networks, int language);
