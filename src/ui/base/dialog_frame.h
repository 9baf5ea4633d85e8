#pragma once
// The frame of the program's dialogs: a title and a close box, no minimise
// or maximise button (a dialog is answered, not parked or enlarged).

#include <QDialog>

inline constexpr Qt::WindowFlags kDialogFrameFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

inline void UseDialogFrame(QDialog* dialog)
{
    dialog->setWindowFlags(kDialogFrameFlags);
}
