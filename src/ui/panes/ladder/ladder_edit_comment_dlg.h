#pragma once
// "Edit - Comment": the comment lines of a network in one multi-line box.

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;

class CLadderCodeEditCommentDlg : public QDialog {
    Q_OBJECT
public:
    // `text`: the lines joined by CR LF.
    CLadderCodeEditCommentDlg(const std::u16string& text, QWidget* parent);

    // The box's text with its lines joined by CR LF.
    std::u16string Text() const;

private:
    QPlainTextEdit* edit_;
};

// Shows the lines joined by CR LF; on OK returns true with `lines` replaced
// by the edited text split at CR LF.
bool EditCommentDialog(QWidget* parent, std::vector<std::u16string>& lines);
