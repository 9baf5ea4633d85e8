#pragma once
// A read-only look at a text file with one line marked, opened from an
// output line that names a place in a file ("FILE:LINE: ..."), such as a
// failed program test. It stays open beside the window; opening another
// place shows that one in the same viewer.

#include <QDialog>

class QPlainTextEdit;

class CSourceViewDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSourceViewDlg(QWidget* parent = nullptr);

    // Shows `path` with line `line` (from 1) marked and in view; false when
    // the file cannot be read (the viewer then says so).
    bool ShowPlace(const QString& path, int line);
    // The line the cursor is on (from 1) and the file shown.
    int CurrentLine() const;
    QString Path() const { return path_; }
    QPlainTextEdit* Text() const { return text_; }

private:
    QPlainTextEdit* text_;
    QString path_;
};
