#pragma once
// A network's cells as lines of the project text form, both ways. A line
// is "x,y" and then an element: a contact or coil letter with its
// reference, H, or F with the function block's name, an optional pulse slot
// (@n) and its parameters; a trailing V is a vertical line down from the
// cell. Coil wires and block bodies are not written: the reader puts them
// back as every edit does.

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/message_table.h"
#include "core/files/project_text_syntax.h"
#include "core/ladder/model.h"

namespace korvex::textform {

// The cell lines of one network's code. False when the code does not
// decode, or when its cells would not give back exactly these words: the
// writer then shows the words themselves.
bool CellLines(const std::vector<uint16_t>& code, const ConfigTable& config, std::vector<std::string>& lines);

// What a cell line was expected to hold, with an optional detail.
struct CellLineError {
    const MessageText* expected;
    std::u16string detail;
};

// Collects the cell lines of one network and builds its code.
class CellReader {
public:
    explicit CellReader(const ConfigTable& config);
    // One line's tokens (the first being "x,y"); throws CellLineError.
    void Read(const std::vector<Token>& tokens);
    // The code of the cells read, with bodies and coil wires put back;
    // throws ErrorText when the network does not translate.
    std::vector<uint16_t> Code();

private:
    Network network_;
    std::vector<bool> given_ = std::vector<bool>(kCells, false);
    ReferenceRanges ranges_;
    uint32_t inputs_;
};

}  // namespace korvex::textform
