/*
 * Gives the element and function dialogs their shared field colours from the ladder palette and
 * their reads and writes of the project. Every read goes through ReadProject, which takes a
 * project access and, when access is refused, shows the busy message and returns a fallback value
 * that each caller chooses.
 */
#include "ui/panes/ladder/ladder_dialog_support.h"

#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "core/edit/usage.h"
#include "core/project/comment_edits.h"
#include "core/project/project_data.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_font.h"
#include "ui/render/ladder_palette.h"

namespace dlg {

namespace {

// What the dialogs read of the project, or `busy` (and the busy message)
// while a worker holds it.
template <class F, class T>
T ReadProject(F&& f, T busy)
{
    // When access is refused, f is never called; otherwise it sees the project only as const.
    const projectaccess::ProjectAccess access(projectaccess::Mode::OrForeignCall);
    if (!access) {
        projectaccess::ShowBusy();
        return busy;
    }
    return f(std::as_const(korvex::Project()));
}

void SetColours(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette pal = w->palette();
    // Setting both the Active and Inactive groups keeps the colour when the dialog loses focus.
    pal.setColor(QPalette::Active, role, colour);
    pal.setColor(QPalette::Inactive, role, colour);
    w->setPalette(pal);
}

}  // namespace

QFont BoldLadderFont()
{
    QFont font = NormalLadderFont();
    font.setWeight(QFont::Bold);
    return font;
}

void StyleReferenceField(QLineEdit* edit)
{
    edit->setFont(BoldLadderFont());
    // A field starts in the invalid colour until the dialog's own check marks it valid.
    ShowValidity(edit, false);
}

void ShowValidity(QLineEdit* edit, bool valid)
{
    SetColours(edit, QPalette::Text,
               render::Palette()[valid ? render::colour::Reference : render::colour::InvalidReference]);
}

void StyleCommentField(QLineEdit* edit)
{
    SetColours(edit, QPalette::Text, render::Palette()[render::colour::Comment]);
    SetColours(edit, QPalette::Base, render::Palette()[render::colour::ListReferenceFill]);
}

void StyleNodeLabel(QLabel* label)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kNodeLabel);
    label->setPalette(pal);
}

korvex::ReferenceRanges ProjectReferenceRanges()
{
    // Busy: the ranges of a new project.
    return ReadProject([](const korvex::ProjectData& p) { return korvex::ReferenceRanges::From(p.configTable); },
                       korvex::ReferenceRanges{});
}

std::optional<korvex::Reference> NextFreeReference(korvex::ReferenceKind kind)
{
    return ReadProject([kind](const korvex::ProjectData& p) { return korvex::NextFreeReference(p, kind); },
                       std::optional<korvex::Reference>());
}

bool TakesComment(korvex::ReferenceKind kind)
{
    using K = korvex::ReferenceKind;
    switch (kind) {
    case K::Coil:
    case K::DiscreteInput:
    case K::InputRegister:
    case K::HoldingRegister:
    case K::PNumber:
    case K::LNumber: return true;
    default: return false;
    }
}

std::optional<std::u16string> CommentOf(const std::u16string& reference)
{
    return ReadProject(
        [&](const korvex::ProjectData& p) {
            auto it = p.referenceComments.find(reference);
            // A reference with no entry yields an empty comment, not nullopt; nullopt is kept for
            // the busy case.
            return std::optional(it == p.referenceComments.end() ? std::u16string() : it->second.comment);
        },
        std::optional<std::u16string>());
}

bool StoreComments(const std::vector<std::pair<std::u16string, std::u16string>>& comments)
{
    // An empty list succeeds without touching the project, so it never shows the busy message;
    // otherwise the result is false only when the store was refused as busy.
    return comments.empty() || !projectaccess::Report(korvex::StoreDialogComments(comments)).busy();
}

}  // namespace dlg
