#pragma once
// Where the dialogs that save a file (Save As, Export PDF) start: beside
// the project, under its name, so that a new copy or a PDF of it lands where
// the project lives unless the user says otherwise.

#include <QString>

namespace shell {

// The settings key of the last folder a file dialog was left in.
inline constexpr const char* kLastFolderKey = "Files/LastFolder";

// The project's folder and its base name with `suffix` ("fpp", "pdf"); for
// an untitled project `lastFolder`, without a name.
QString SuggestedSavePath(const QString& projectPath, const QString& lastFolder, const QString& suffix);

// The same for the open project and the last folder in the settings (the
// home folder before any).
QString SuggestedSavePath(const QString& suffix);

}  // namespace shell
