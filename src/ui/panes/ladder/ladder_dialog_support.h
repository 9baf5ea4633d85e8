#pragma once
// What the element and function dialogs share: the look of reference and
// comment fields, and reading and writing the reference comments a user
// types beside a reference.

#include <QColor>
#include <QFont>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The comment kept for a canonical reference text, empty when there is none;
// nullopt (and the busy message) while a worker holds the project.
std::optional<std::u16string> CommentOf(const std::u16string& reference);

// Stores the comments typed for canonical references (see the core's
// StoreDialogComments): a non-empty comment creates or replaces the entry's
// comment; an empty one removes an entry whose comment was not empty,
// description included. False, with the busy message, when the project is
// busy and nothing was stored: the dialog stays open.
bool StoreComments(const std::vector<std::pair<std::u16string, std::u16string>>& comments);

}  // namespace dlg
