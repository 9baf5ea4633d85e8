/*
 * Shows a text file read-only in a monospace, unwrapped editor and marks one line with a
 * full-width background that stays until the next ShowPlace. Each ShowPlace call replaces the
 * whole text, the title and the mark, so one dialog can be reused for place after place.
 */
#include "ui/panes/output/source_view_dlg.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "ui/base/ui_font.h"
#include "ui/base/ui_text.h"

namespace {
// Files larger than this are no test files or sources a person reads here.
constexpr qint64 kViewLimit = 4 << 20;
}  // namespace

CSourceViewDlg::CSourceViewDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SourceView"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("SourceText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFont(QStringLiteral("monospace")));
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(text_);
    resize(720, 480);
}

bool CSourceViewDlg::ShowPlace(const QString& path, int line)
{
    path_ = path;
    QFile file(path);
    // The size is checked first, so a file over the limit is never opened; a file that cannot be
    // opened also gives the message, and path_ still holds the path asked for.
    const bool ok = file.size() <= kViewLimit && file.open(QIODevice::ReadOnly);
    text_->setPlainText(ok ? QString::fromUtf8(file.readAll())
                           : Lang(u"The file cannot be read: ", u"无法读取文件: ") + path);
    setWindowTitle(QStringLiteral("%1 : %2").arg(QFileInfo(path).fileName()).arg(line));
    const QTextBlock block = text_->document()->findBlockByNumber(std::max(0, line - 1));
    QTextCursor cursor(block.isValid() ? block : text_->document()->firstBlock());
    text_->setTextCursor(cursor);
    // The line stands out until another place is shown.
    QTextEdit::ExtraSelection mark;
    mark.cursor = cursor;
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    // A lighter shade of the highlight colour, so the mark stays distinct from a mouse selection
    // inside it.
    mark.format.setBackground(palette().color(QPalette::Highlight).lighter(160));
    text_->setExtraSelections({mark});
    text_->centerCursor();
    return ok;
}

int CSourceViewDlg::CurrentLine() const { return text_->textCursor().blockNumber() + 1; }
