#pragma once
// The ten panes: their captions, object names and forms.

#include <QString>

class CPaneForm;
class QWidget;

namespace pane {
inline constexpr int ProjectManager = 1;
inline constexpr int PlcConfiguration = 2;
inline constexpr int LatchCoil = 3;
inline constexpr int LadderCode = 4;
inline constexpr int UserMap = 5;
inline constexpr int ReferenceComment = 6;
inline constexpr int StatusInformation = 7;
inline constexpr int ReferenceUseage = 8;
inline constexpr int FindAndReplace = 9;
inline constexpr int OutputMessage = 10;
}  // namespace pane

// Caption in the current language (PaneId 1..10).
QString PaneCaption(int paneId);
// The dock's object name: the same in both languages, so saved layouts restore.
QString PaneObjectName(int paneId);
// A new form for the pane. Panes whose content is not built yet get an empty form.
CPaneForm* CreatePaneForm(int paneId, QWidget* parent);
