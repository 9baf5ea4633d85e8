#pragma once
// The ladder editor view: paints the program through the ladder drawing,
// turns clicks, drags and keys into the editor's selection, runs the tools,
// keys and Edit commands through the editing operations, opens the edit
// dialogs and answers the ladder actions of the main window.

#include <QImage>
#include <functional>
#include <optional>

#include "core/project/ui_notify.h"
#include "ui/base/pane_form.h"
#include "ui/panes/ladder/ladder_dialogs.h"
#include "ui/panes/ladder/ladder_print_dialogs.h"
#include "ui/panes/ladder/ladder_selection.h"
#include "ui/render/ladder_printer.h"
#include "ui/widgets/scroll_wnd.h"

namespace korvex {
struct ProjectData;
}

class CFormLadderCodeCtrl : public CScrollWnd {
    Q_OBJECT
public:
    explicit CFormLadderCodeCtrl(QWidget* parent = nullptr);

    // 0 Select, 1..10 Open Contact .. Vertical Line.
    int LadderTool() const { return tool_; }
    int CommandFocus() const { return commandFocus_; }

    // Ladder actions 0-7 of the main window.
    void OnLadderAction(korvex::LadderAction action, const korvex::NotifyArg& arg);
    // The Edit commands (and Print Ladder); true when the id is one of them.
    bool OnCommand(int id);
    // The same without the command-focus test, as the view's own keys run them.
    bool RunCommand(int id);
    std::optional<CommandState> CommandUpdate(int id) const;

    // Relayout: the scroll range from the ladder's extent.
    void Relayout();

    // How this view asks the edit dialogs; a function left empty uses the
    // program's (DefaultLadderDialogs). Tests script the answers here.
    CLadderDialogs dialogs;
    // How Print Ladder, Print Preview and Export PDF ask; tests script them too.
    CLadderPrintDialogs printDialogs;
    // The printing object: told where the left button went down and up.
    render::CPrintLadder& Printing() { return printing_; }

    // Scroll sizes and steps.
    QRect ContentExtent() const override;
    int LineStepUp() const override;
    int LineStepDown() const override;
    int LineStepLeft() const override;
    int LineStepRight() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    render::CPrintLadder printing_;
    int tool_ = 0;
    int commandFocus_ = 1;
    ladderview::DragAnchor drag_;
    QImage buffer_;
    mutable QRect extent_{0, 0, 1, 1};
    bool watchPending_ = false;  // online entered, the network to watch not chosen yet
    int wheelRest_ = 0;          // wheel turn short of a notch (fine-grained wheels)

    QPoint LadderPoint(QPoint client) const;
    bool Blocked() const;  // a worker runs or the view is hidden
    bool ProjectBusy() const;  // another thread holds the project's tables
    void Key(int key, Qt::KeyboardModifiers modifiers);
    // Online, the discrete input of the contact at the cursor ("10001"), else
    // empty; read under the caller's hold of the project.
    static QString InputContactAtCursor(const korvex::ProjectData& p);
    // Online with the simulated PLC the window started, a double-click on a
    // contact of a discrete input switches that input rather than opening
    // the element's editor; false when it did not.
    bool ToggleSimulatedInput(const QString& reference);
    // True for the keys of the key table with the modifiers it names.
    static bool InKeyTable(int key, Qt::KeyboardModifiers modifiers);
    // Runs an editing step; reports a non-empty refusal. True when it succeeded.
    bool Run(const std::function<void()>& step);
    // After a successful edit: relayout, repaint, notification 5120.
    void Edited();
    void Move(ladderview::Move move);
    void ScrollIntoSight();
    // Page Up/Down: scroll one page and take the cursor along, so that the
    // next key never edits a cell out of view.
    void PageCursor(bool down);
    // A placement key needs one cell: a whole single network gives its first
    // cell; otherwise the status bar says why nothing is placed. The cell
    // is scrolled into sight before anything opens.
    bool TakePlacementCell();
    // After OK in the element dialog: on to the next cell to the right.
    void StepRight();
    // Going online with only the selected network read: make one network
    // the selected one so that something is live at once, and say so.
    void SelectNetworkToWatch();
    void ShowStatus(const QString& text, int milliseconds);
    void EditWithDialog(int key);
    void PlaceElementByDialog(int kind);
    void PlaceFunctionByDialog(int code);
    void EditComment();
    bool AskElement(int& kind, std::u16string& reference);
    bool AskFunction(int& code, bool& pulse, std::vector<std::u16string>& params);
    bool AskComment(std::vector<std::u16string>& lines);
    void UpdateCursorShape();
    void RunPrintCommand(int id);
    // The PDF file the user names (".pdf" added when it has no suffix); empty when cancelled.
    QString AskPdfPath();
    // Print Documentation (to the printer the print dialog chooses) or Export Documentation PDF.
    void RunDocumentationCommand(bool pdf);
};
