#pragma once
// What the element and function dialogs share: the look of reference and
// comment fields, and reading and writing the reference comments a user
// types beside a reference.

#include <QColor>
#include <QFont>
#include <optional>
#include <string>

#include "core/ladder/model.h"

class QLabel;
class QLineEdit;

namespace dlg {

// The colour of node labels. References and comments take the ladder
// palette's colours (ui/render/ladder_palette.h).
inline const QColor kNodeLabel(0, 0, 127);

// The bold face of the ladder font, as references are drawn in the ladder.
QFont BoldLadderFont();

void StyleReferenceField(QLineEdit* edit);
void ShowValidity(QLineEdit* edit, bool valid);
void StyleCommentField(QLineEdit* edit);
void StyleNodeLabel(QLabel* label);

// The configured reference ranges of the project.
korvex::ReferenceRanges ProjectReferenceRanges();

// The lowest number of a coil or input kind the program does not use yet.
std::optional<korvex::Reference> NextFreeReference(korvex::ReferenceKind kind);

// Whether comments may be kept for references of this kind: the data
// references, P and L numbers; constants have none.
bool TakesComment(korvex::ReferenceKind kind);

// The comment kept for a canonical reference text, empty when there is none.
std::u16string CommentOf(const std::u16string& reference);

// Writes the comment typed for `reference` (canonical): a non-empty comment
// creates or replaces the entry's comment; an empty one removes an entry
// whose comment was not empty, description included. True when the map
// changed. The caller sends the notification once for all its changes.
bool StoreComment(const std::u16string& reference, const std::u16string& comment);

// Tells the panes that comments typed in a dialog changed the project.
void NotifyCommentsChanged();

}  // namespace dlg
