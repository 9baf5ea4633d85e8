/*
 * Shared helpers for the element and function dialogs: palette and font styling of reference,
 * comment and label fields, and project reads and writes of ranges, free references and reference
 * comments. Every project access goes through WithProject, which takes the data lock by polling,
 * runs the given function with the project while the lock is held and returns its result. Comment
 * writes only report whether the map changed; the caller sends NotifyCommentsChanged once
 * afterwards.
 */
#include "ui/dialogs/ladder_dialog_support.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <mutex>

#include "core/common/project_data.h"
#include "core/common/ui_notify.h"
#include "core/ladder/usage.h"
#include "ui/shell/ui_font.h"

namespace dlg {

namespace {

// The UI thread never blocks on DataLock: a worker holding it may be waiting
// for this thread to deliver a notification. Keep serving events until the
// worker lets go.
template <class F>
auto WithProject(F&& f)
{
    std::unique_lock lock(korvex::DataLock(), std::defer_lock);
    // Each failed try serves up to 5 ms of events, so a worker waiting for this thread can finish
    // and let go, then sleeps 1 ms.
    while (!lock.try_lock()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return f(korvex::Project());
}

void SetColours(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette pal = w->palette();
    // Only the Active and Inactive groups change; the Disabled group keeps the widget's own
    // colours.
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
    // A reference field starts in the invalid colour until the dialog calls ShowValidity with
    // true.
    ShowValidity(edit, false);
}

void ShowValidity(QLineEdit* edit, bool valid)
{
    SetColours(edit, QPalette::Text, valid ? kValidReference : kInvalidReference);
}

void StyleCommentField(QLineEdit* edit)
{
    SetColours(edit, QPalette::Text, kCommentText);
    SetColours(edit, QPalette::Base, kCommentBackground);
}

void StyleNodeLabel(QLabel* label)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kNodeLabel);
    label->setPalette(pal);
}

korvex::ReferenceRanges ProjectReferenceRanges()
{
    return WithProject([](const korvex::ProjectData& p) { return korvex::ReferenceRanges::From(p.configTable); });
}

std::optional<korvex::Reference> NextFreeReference(korvex::ReferenceKind kind)
{
    return WithProject([kind](const korvex::ProjectData& p) { return korvex::NextFreeReference(p, kind); });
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
    // Every other kind, constants included, keeps no comment.
    default: return false;
    }
}

std::u16string CommentOf(const std::u16string& reference)
{
    return WithProject([&](const korvex::ProjectData& p) {
        auto it = p.referenceComments.find(reference);
        return it == p.referenceComments.end() ? std::u16string() : it->second.comment;
    });
}

bool StoreComment(const std::u16string& reference, const std::u16string& comment)
{
    return WithProject([&](korvex::ProjectData& p) {
        auto& comments = p.referenceComments;
        auto it = comments.find(reference);
        if (!comment.empty()) {
            if (it == comments.end()) {
                // A new entry carries the comment and an empty description.
                comments.emplace(reference, korvex::ReferenceComment{comment, {}});
                return true;
            }
            // The same text again leaves the map as it is and returns false, so an unchanged field
            // does not count as a change.
            if (it->second.comment == comment)
                return false;
            it->second.comment = comment;
            return true;
        }
        // An emptied comment drops the whole entry, but an entry that only
        // carries a description was never touched by this dialog.
        if (it == comments.end() || it->second.comment.empty())
            return false;
        comments.erase(it);
        return true;
    });
}

void NotifyCommentsChanged() { korvex::UiNotify(korvex::NotifyCode::DialogCommentChanged); }

}  // namespace dlg
