#pragma once
// The ten panes: their captions, object names and forms.

#include <QString>

#include "ui/base/pane_ids.h"

class CPaneForm;
class QWidget;

// Caption in the current language.
QString PaneCaption(PaneId pane);
// The dock's object name: the same in both languages, so saved layouts restore.
QString PaneObjectName(PaneId pane);
// A new form for the pane. Panes whose content is not built yet get an empty form.
CPaneForm* CreatePaneForm(PaneId pane, QWidget* parent);
