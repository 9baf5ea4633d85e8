#pragma once
// PLC > Run Program Tests ...: runs a test file (docs/program-tests.md) on
// the project as it is in the window, with the simulated PLC's engine that
// korvex-cli test uses, and reports in the output pane: a title, one TAP
// line per test, for a failure a line "FILE:LINE: expected ..., actual ..."
// (the output pane opens the file at that line), and a summary. The test
// file chosen is remembered per project.

#include <QString>

namespace shell {

// The test file last chosen for the project at `projectPath` ("" for an
// untitled project), or empty.
QString RememberedTestFile(const QString& projectPath);
void RememberTestFile(const QString& projectPath, const QString& testFile);

// Runs the tests of `testFile` and reports them; false when the file or the
// project could not be had (reported too).
bool RunProgramTestFile(const QString& testFile);

}  // namespace shell
