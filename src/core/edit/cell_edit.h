#pragma once
// The editor's operations on the ladder program: the cell operations on the
// cursor's network, change reference, the network comment, the network
// operations, undo and redo, the selection widening and the queries the
// view and its dialogs ask.
//
// Every operation works on Project() and its selection. A refusal (invalid
// selection, wrong column or row, a text that does not parse or is not
// allowed there, more than 7 words, a "No" to a confirmation, nothing
// changed) throws an empty ErrorText; "Undefined Code." and translation
// failures throw their text. A change that the memory registration refuses
// is reported as canceled and then ends as a refusal.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ladder/model.h"
#include "core/project/project_data.h"

namespace korvex {

// "Open Contact" ... "Down Pulse Coil": places the element at the cursor.
// Coils move the cursor and the selection to column 10 of the cursor's row.
void PlaceElement(ElementKind kind, std::u16string_view referenceText);
// "Function Block": one text per node of the catalogue entry.
void PlaceFunctionBlock(uint32_t code, bool pulse, const std::vector<std::u16string>& parameterTexts);
void ToggleHorizontalLine();
void ToggleVerticalLine();
void DeleteCells();
void DeleteRow();
// Asks "This Action Will Delete Some Component At Last Row, Continue?" when row 6 is in use.
void InsertRow();
void DeleteColumn();
// Asks "This Action Will Delete Some Component At Last Column, Continue?" when column 9 is in use.
void InsertColumn();
// The element at `location` (the block's node for a function block) must
// still show `currentText` (or a text naming the same value); it then takes `newText`.
void ChangeReference(LadderLocation location, std::u16string_view currentText, std::u16string_view newText);
// Network mode with exactly one network: its comment lines become `text` split at CR LF.
void EditNetworkComment(std::u16string_view text);

// "Delete Network": the cursor's network, or the selected networks.
void DeleteNetwork();
// "Insert Network": an empty network before the cursor's network, or at the
// end when the cursor is past the last network.
void InsertNetwork();

// False when there is nothing to undo or redo.
bool Undo();
bool Redo();
bool CanUndo();
bool CanRedo();

// Extends the selected rows over whole function blocks (cell mode only).
// Throws "Undefined Code." for a block without a catalogue entry.
void WidenSelection(ProjectData& p);

// --- Building blocks of the cell operations ------------------------------------

// The cursor's network in cell mode with a valid cell selection; refuses otherwise.
size_t RequireCellMode(const ProjectData& p);
// Strips a copy of network `n`, applies `edit` to it (with the unedited
// network for reference), normalises it and commits it in place of the
// original; refuses when nothing changed. Widens the selection afterwards.
void EditNetworkCopy(ProjectData& p, size_t n, const std::function<void(Network& copy, const Network& original)>& edit);

// --- Queries -----------------------------------------------------------------

struct ElementQuery {
    ElementKind kind = ElementKind::Empty;
    std::u16string referenceText;
};
// A contact or coil at the location.
std::optional<ElementQuery> QueryElement(LadderLocation location);

struct FunctionQuery {
    uint32_t code = 0;
    bool pulse = false;
    // ParameterText of each node that takes a value, empty for the others.
    std::vector<std::u16string> parameterTexts;
};
// The function block whose top cell is at the location.
std::optional<FunctionQuery> QueryFunction(LadderLocation location);

// In cell mode with a valid cell selection: the cursor's network, x, y and
// the code length of that network; -1 otherwise.
int32_t CursorNetwork();
int32_t CursorX();
int32_t CursorY();
int32_t CursorCodeLength();
// The cursor's location with node 0, when there is a cursor.
std::optional<LadderLocation> CursorLocation();

}  // namespace korvex
