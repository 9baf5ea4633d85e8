#pragma once
// The core's part of start-up and shutdown, in the order the program runs it.

namespace korvex {

// Step 1: state reset (project tables, view options, link flags) and the
// settings file. The language must be chosen before.
void ResetCoreState();
// The whole core initialisation: state reset, catalogues, operation names,
// and the New-state reset of the project under DataLock.
void InitialiseCore();
// The empty project that File > New and start-up produce, under DataLock.
void ResetToNewProject();
// At process end: writes the settings file.
void ShutdownCore();

}  // namespace korvex
