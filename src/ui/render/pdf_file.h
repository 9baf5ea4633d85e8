#pragma once
// A PDF export that never leaves part of a file behind: the pages are
// printed to a temporary file, and only a complete one takes the chosen
// name, replacing an earlier file in one step. A failed or cancelled export
// leaves an earlier file as it was.

#include <QPrinter>
#include <QString>
#include <functional>
#include <string>

namespace render {

// Points `printer` at a temporary PDF and calls `print`, which paints the
// pages and returns how many (-1 when the printer did not open) and sets
// `*cancelled` when stopped. A complete file then gets `finish` applied to
// its bytes (bookmarks, say) and goes to `file`. Returns print's result, or
// -1 with the reason in `error` (naming `file`); cancelled, nothing is
// written and the pages so far are returned.
int WritePdfFile(const QString& file, QPrinter& printer, const std::function<int(QPrinter&)>& print,
                 const std::function<void(std::string&)>& finish, QString* error, const bool* cancelled = nullptr);

}  // namespace render
