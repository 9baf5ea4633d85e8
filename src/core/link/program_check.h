#pragma once
// Before power flow is shown over the project's networks, the link makes
// sure the PLC runs the same program: its length from the configuration
// table, then its code blocks, against the project's LadderCode as a
// download would have sent it.

#include <cstdint>
#include <vector>

namespace korvex {

// The words the PLC holds after a download of `code`: the function word
// after a pulse word counts the pulse word.
std::vector<uint16_t> PlcFormOf(std::vector<uint16_t> code);

// Reads the PLC's program (the caller holds the port) and compares it with
// the project's; true when they are equal. Throws ErrorText when the PLC
// does not answer.
bool PlcProgramMatchesProject();

// The same, and "the program in the PLC differs from the project" in the
// output pane when they differ. Nothing else changes: the user decides.
void CheckPlcProgram();

}  // namespace korvex
