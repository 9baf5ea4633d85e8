/*
 * Implements the scrolling ladder-diagram editor. It paints the project's networks through a back
 * buffer, turns clicks, drags and keys into cursor moves and selections on the shared project
 * data, and runs edit, clipboard, print and export commands. Direct reads and changes of the
 * project data here happen inside a projectaccess::ProjectAccess scope that can fail while the
 * project is held elsewhere, and edit dialogs open outside that scope. Edits go through Run, which
 * turns an ErrorText into a message box, and a successful edit calls Edited. The window routes
 * commands to it through OnCommand, CommandUpdate and OnLadderAction.
 */
#include "ui/panes/ladder/ladder_code_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <mutex>

#include "core/common/error_text.h"
#include "core/common/link_state.h"
#include "core/common/ui_services.h"
#include "core/common/view_options.h"
#include "core/edit/cell_edit.h"
#include "core/edit/edit_clipboard.h"
#include "core/ladder/model.h"
#include "core/link/monitor_cache.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"
#include "ui/base/command_ids.h"
#include "ui/base/command_table.h"
#include "ui/base/project_access.h"
#include "ui/base/simulated_inputs.h"
#include "ui/base/ui_text.h"
#include "ui/base/ui_thread.h"
#include "ui/panes/ladder/ladder_cursors.h"
#include "ui/panes/ladder/ladder_view_messages.h"
#include "ui/render/documentation.h"
#include "ui/render/ladder_draw.h"
#include "ui/render/ladder_layout.h"

namespace {

using korvex::ElementKind;
using ladderview::Move;

// This private MIME type is shared by Cut/Copy, which write the edit block under it, and Paste,
// which reads only this type from the clipboard.
const QString kClipboardMime = QStringLiteral("application/x-korvex-ladder");

// Gives the sizes for the current scale step; they are fetched on each call, so a scale change is
// seen at once.
const render::ScaleGeometry& Geometry() { return render::ScaleOf(korvex::View().scaleIndex); }

// The key of tools 1..10.
constexpr int kToolKeys[11] = {0, Qt::Key_A, Qt::Key_B, Qt::Key_O, Qt::Key_S, Qt::Key_R,
                               Qt::Key_U, Qt::Key_D, Qt::Key_F, Qt::Key_H, Qt::Key_V};

// Maps the single-key element shortcuts to element kinds; F, H, V and C are handled separately in
// Key, so they give nullopt here.
std::optional<ElementKind> ElementOfKey(int key)
{
    switch (key) {
    case Qt::Key_A: return ElementKind::OpenContact;
    case Qt::Key_B: return ElementKind::CloseContact;
    case Qt::Key_O: return ElementKind::Coil;
    case Qt::Key_S: return ElementKind::SetCoil;
    case Qt::Key_R: return ElementKind::ResetCoil;
    case Qt::Key_U: return ElementKind::UpPulseCoil;
    case Qt::Key_D: return ElementKind::DownPulseCoil;
    default: return std::nullopt;
    }
}

// Edit commands are the contiguous offsets from Undo through InsertNetwork; RunCommand looks for
// tool commands only inside this range.
bool IsEditCommand(int n) { return n >= cmd::Undo && n <= cmd::InsertNetwork; }
// Print commands are matched on the full ID, not on the offset used for edit commands.
bool IsPrintCommand(int id)
{
    return id == cmd::PrintLadder || id == cmd::PrintPreview || id == cmd::ExportPdf ||
           id == cmd::PrintDocumentation || id == cmd::ExportDocumentation;
}

}  // namespace

CFormLadderCodeCtrl::CFormLadderCodeCtrl(QWidget* parent)
    : CScrollWnd(parent), printDialogs(DefaultLadderPrintDialogs(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Painting covers every pixel: no background erase.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    Relayout();
}

QRect CFormLadderCodeCtrl::ContentExtent() const
{
    // While the project is busy, the extent from the last successful read is returned, so the
    // scroll bars keep their size.
    if (const projectaccess::ProjectAccess lock; lock) {
        const QSize size = render::LadderExtent(korvex::Project().networks, Geometry());
        extent_ = QRect(QPoint(0, 0), size);
    }
    return extent_;
}

// One line step is one grid unit of the current scale in every direction, the same single step
// that Relayout gives the scroll bars.
int CFormLadderCodeCtrl::LineStepUp() const { return Geometry().u; }
int CFormLadderCodeCtrl::LineStepDown() const { return Geometry().u; }
int CFormLadderCodeCtrl::LineStepLeft() const { return Geometry().u; }
int CFormLadderCodeCtrl::LineStepRight() const { return Geometry().u; }

void CFormLadderCodeCtrl::Relayout()
{
    // Page cuts and the networks clicked for a selection print belong to the
    // layout just left (an edit, a scale change, a reload).
    printing_.ResetPrinting();
    UpdateScrollBars();
    verticalScrollBar()->setSingleStep(Geometry().u);
    horizontalScrollBar()->setSingleStep(Geometry().u);
}

QPoint CFormLadderCodeCtrl::LadderPoint(QPoint client) const
{
    // Viewport coordinates plus the scroll offsets give ladder coordinates; for example, a click
    // at (10, 20) with the view scrolled to (0, 400) lands at (10, 420).
    return client + QPoint(HorizontalPosition(), VerticalPosition());
}

// The view is blocked while another command is active or while it is hidden; keys, dialogs and
// commands check this first.
bool CFormLadderCodeCtrl::Blocked() const { return korvex::IsCommandActive() || !isVisible(); }

// Returns true after showing the busy notice when the project cannot be taken now; the probe lock
// is released at once.
bool CFormLadderCodeCtrl::ProjectBusy() const
{
    // A dialog is not worth opening while a worker holds the tables: the edit would be refused.
    if (projectaccess::ProjectAccess())
        return false;
    projectaccess::ShowBusy();
    return true;
}

// --- painting ---------------------------------------------------------------

void CFormLadderCodeCtrl::paintEvent(QPaintEvent*)
{
    const QSize size = viewport()->size();
    if (size.isEmpty())
        return;
    // The back buffer is reallocated only when the viewport size changes; the ladder is drawn into
    // it and reaches the viewport in one drawImage.
    if (buffer_.size() != size)
        buffer_ = QImage(size, QImage::Format_RGB32);
    {
        QPainter painter(&buffer_);
        render::DrawOptions options = render::CurrentDrawOptions();
        // A question of a worker is open (the password at log-in): the worker
        // waits for its answer, and the ladder stays in view meanwhile.
        options.holderWaits = uithread::InForeignCall();
        // The rectangle is the visible part in ladder coordinates; a false result is passed on to
        // projectaccess as a busy view.
        if (!render::DrawLadder(painter, QRect(LadderPoint(QPoint(0, 0)), size), options))
            projectaccess::NoteBusyView(viewport());
    }
    QPainter(viewport()).drawImage(0, 0, buffer_);
}

void CFormLadderCodeCtrl::UpdateCursorShape() { viewport()->setCursor(LadderToolCursor(tool_)); }

// --- mouse ------------------------------------------------------------------

void CFormLadderCodeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // The press row is recorded for a selection print even while a command is active, before the
    // early return below.
    printing_.MarkSelectionStart(event->position().toPoint().y(), VerticalPosition());
    if (korvex::IsCommandActive())
        return;
    const QPoint point = LadderPoint(event->position().toPoint());
    bool onCell = false;
    {
        projectaccess::ProjectAccess lock;
        if (!lock)
            return;
        korvex::ProjectData& p = korvex::Project();
        // Shift-click extends the selection only when no tool is chosen; with a tool, each click
        // starts a fresh selection and no drag follows.
        if (tool_ == 0 && event->modifiers().testFlag(Qt::ShiftModifier)) {
            ladderview::ExtendTo(p, Geometry(), drag_, point);
        } else {
            ladderview::SelectAt(p, Geometry(), drag_, point);
            if (tool_ != 0)
                drag_.dragging = false;
        }
        // Only this flag leaves the lock scope, because Key below takes its own locks and may open
        // dialogs.
        onCell = p.selection.CellMode() && p.selection.ValidCells();
    }
    viewport()->update();
    // A tool places on a cell; a header, a margin or the space below the
    // ladder only selects (no dialog whose answer could not be placed).
    if (tool_ != 0 && onCell)
        Key(kToolKeys[tool_], Qt::NoModifier);
}

void CFormLadderCodeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Extending needs a drag started by a plain press (tool presses clear dragging), the left
    // button still held, and focus on the view.
    if (!hasFocus() || !drag_.dragging || !(event->buttons() & Qt::LeftButton) || korvex::IsCommandActive())
        return;
    projectaccess::ProjectAccess lock;
    if (!lock)
        return;
    korvex::ProjectData& p = korvex::Project();
    const korvex::CellSelection before = p.selection;
    ladderview::ExtendTo(p, Geometry(), drag_, LadderPoint(event->position().toPoint()));
    // Repaints only when the selection really changed, since mouse moves arrive often.
    if (!(p.selection == before))
        viewport()->update();
}

void CFormLadderCodeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        QMenu menu(this);
        // Zero entries are separators; every other entry is a command offset that is turned into a
        // full ID.
        for (int n : {cmd::Undo, cmd::Redo, 0, cmd::Cut, cmd::Copy, cmd::Paste, 0, cmd::Delete, 0, cmd::DeleteRow,
                      cmd::InsertRow, cmd::DeleteColumn, cmd::InsertColumn, 0, cmd::DeleteNetwork,
                      cmd::InsertNetwork}) {
            if (n == 0) {
                menu.addSeparator();
                continue;
            }
            const int id = cmd::Id(n);
            const shell::CommandInfo* info = shell::FindCommand(id);
            if (!info)
                continue;
            QAction* a = menu.addAction(shell::CommandText(*info));
            const std::optional<CommandState> state = CommandUpdate(id);
            // The enabled state comes from CommandUpdate, so while commandFocus_ is not 1 every
            // edit item is disabled.
            a->setEnabled(state && state->enabled);
            connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        }
        menu.exec(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // Announces command focus for the ladder with 1, the value that OnCommand and CommandUpdate
    // compare commandFocus_ against.
    korvex::UiNotify(korvex::NotifyCode::LadderCommandFocus, 1);
    printing_.MarkSelectionEnd(event->position().toPoint().y(), VerticalPosition());
    // Ends any drag, so later moves no longer extend the selection.
    drag_.dragging = false;
    viewport()->update();
}

void CFormLadderCodeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    ladderview::DoubleClick what = ladderview::DoubleClick::None;
    QString input;  // the discrete input of a contact under the cursor, online
    {
        projectaccess::ProjectAccess lock;
        if (lock) {
            // The target and, for an element, any online discrete-input contact under the cursor
            // are read under one lock; the toggle or edit runs after it is released.
            what = ladderview::ClassifyDoubleClick(korvex::Project(), Geometry(), LadderPoint(event->position().toPoint()));
            if (what == ladderview::DoubleClick::EditElement)
                input = InputContactAtCursor(korvex::Project());
        }
    }
    // Online, a contact on a discrete input toggles the simulated input instead of opening the
    // element dialog; the Space edit runs only when nothing was toggled.
    if (what == ladderview::DoubleClick::EditElement && ToggleSimulatedInput(input))
        ;  // the simulated PLC's input switched instead of an edit
    else if (what == ladderview::DoubleClick::EditElement)
        Key(Qt::Key_Space, Qt::NoModifier);
    else if (what == ladderview::DoubleClick::EditComment)
        Key(Qt::Key_C, Qt::NoModifier);
    viewport()->update();
}

void CFormLadderCodeCtrl::wheelEvent(QWheelEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Three cell rows a notch of 120, as text views scroll three lines; a
    // fine-grained wheel or touchpad adds its small turns up to whole pixels.
    const int rows = 3 * Geometry().H;
    // Remainders carry over in wheelRest_. With H of 20, rows is 60: a notch of 120 gives 7200,
    // which is 60 pixels with no rest; a touchpad step of 10 gives 600, which is 5 pixels.
    // Division truncates toward zero, so upward turns keep a negative rest.
    const int turned = wheelRest_ + event->angleDelta().y() * rows;
    const int pixels = turned / 120;
    wheelRest_ = turned - pixels * 120;
    QScrollBar* bar = verticalScrollBar();
    if (pixels != 0)
        bar->setValue(std::clamp(bar->value() - pixels, 0, bar->maximum()));
    viewport()->update();
    event->accept();
}

// --- keys -------------------------------------------------------------------

bool CFormLadderCodeCtrl::InKeyTable(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift and the keypad flag do not change a key's meaning; Ctrl and Alt do.
    const Qt::KeyboardModifiers mods = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // With plain Ctrl (Shift allowed), only these keys belong to the view; Ctrl+Home and Ctrl+End
    // reach Key as first and last.
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Z:
        case Qt::Key_Y:
        case Qt::Key_X:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_F:
        case Qt::Key_Home:
        case Qt::Key_End: return true;
        default: return false;
        }
    }
    // Alt, Meta, or Ctrl combined with either of them never belongs to the view.
    if (mods != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_F:
    case Qt::Key_H:
    case Qt::Key_V:
    case Qt::Key_C: return true;
    // Any other plain key counts only if it is an element shortcut.
    default: return ElementOfKey(key).has_value();
    }
}

bool CFormLadderCodeCtrl::event(QEvent* event)
{
    // The view's own Ctrl keys (Undo, Cut, Paste ...) edit this view even
    // when the window's menu commands are meant for another pane; the other
    // window keys (Ctrl+S, Ctrl+F) go on to the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+F stays a window shortcut; if it still reaches keyPressEvent, it is passed on as
        // the window's Find command.
        if (key->modifiers().testFlag(Qt::ControlModifier) && key->key() != Qt::Key_F &&
            InKeyTable(key->key(), key->modifiers())) {
            event->accept();
            return true;
        }
    }
    return CScrollWnd::event(event);
}

void CFormLadderCodeCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Any other combination (Ctrl+S, Alt+A, Ctrl+Delete) is not the view's:
    // it goes on to the window, so it never acts as the plain key.
    if (!InKeyTable(key, mods)) {
        event->ignore();
        return;
    }
    event->accept();
    // Ctrl keys with a command of their own run that command here; Ctrl+Home and Ctrl+End fall
    // through to Key.
    if (mods.testFlag(Qt::ControlModifier)) {
        switch (key) {
        case Qt::Key_Z: RunCommand(cmd::Id(cmd::Undo)); return;
        case Qt::Key_Y: RunCommand(cmd::Id(cmd::Redo)); return;
        case Qt::Key_X: RunCommand(cmd::Id(cmd::Cut)); return;
        case Qt::Key_C: RunCommand(cmd::Id(cmd::Copy)); return;
        case Qt::Key_V: RunCommand(cmd::Id(cmd::Paste)); return;
        case Qt::Key_F: korvex::UiFrameCommand(cmd::Id(cmd::Find)); return;
        default: break;
        }
    }
    Key(key, mods);
}

void CFormLadderCodeCtrl::Key(int key, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    // Page keys scroll even while the view is blocked; PageCursor checks Blocked itself before it
    // moves the cursor.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        PageCursor(key == Qt::Key_PageDown);
        return;
    }
    if (Blocked())
        return;
    switch (key) {
    case Qt::Key_Left: Move(Move::Left); return;
    case Qt::Key_Right: Move(Move::Right); return;
    case Qt::Key_Up: Move(Move::Up); return;
    case Qt::Key_Down: Move(Move::Down); return;
    case Qt::Key_Home: Move(ctrl ? Move::First : Move::Home); return;
    case Qt::Key_End: Move(ctrl ? Move::Last : Move::End); return;
    case Qt::Key_Delete: RunCommand(cmd::Id(cmd::Delete)); return;
    case Qt::Key_Backspace:
        // Deletes first and then steps left, so the cell deleted is the one the cursor was on.
        RunCommand(cmd::Id(cmd::Delete));
        Move(Move::Left);
        return;
    case Qt::Key_Escape:
        // Escape returns to plain selection, tool 0.
        tool_ = 0;
        UpdateCursorShape();
        return;
    case Qt::Key_Space: EditWithDialog(key); return;
    // F opens the function dialog with code 1 as its starting value; the dialog may change it.
    case Qt::Key_F: PlaceFunctionByDialog(1); return;
    case Qt::Key_H:
        // H and V first bring the cursor to a cell of one network and then toggle the line there;
        // a refused toggle skips Edited.
        if (TakePlacementCell() && Run([] { korvex::ToggleHorizontalLine(); }))
            Edited();
        return;
    case Qt::Key_V:
        if (TakePlacementCell() && Run([] { korvex::ToggleVerticalLine(); }))
            Edited();
        return;
    case Qt::Key_C: EditComment(); return;
    default: break;
    }
    // The remaining keys are element shortcuts; the kind travels as an int through the dialog,
    // which may change it.
    if (auto kind = ElementOfKey(key))
        PlaceElementByDialog(static_cast<int>(*kind));
}

void CFormLadderCodeCtrl::Move(ladderview::Move move)
{
    {
        projectaccess::ProjectAccess lock;
        // A failed lock, or a move that left the cursor where it was, leaves the view untouched.
        if (!lock || !ladderview::MoveCursor(korvex::Project(), move))
            return;
    }
    ScrollIntoSight();
    viewport()->update();
}

void CFormLadderCodeCtrl::PageCursor(bool down)
{
    const int before = VerticalPosition();
    // The bar scrolls first; moved is how far it really went, which is less than a page near
    // either end.
    verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
    const int moved = VerticalPosition() - before;
    {
        projectaccess::ProjectAccess lock;
        if (!lock || Blocked())
            return;
        korvex::ProjectData& p = korvex::Project();
        const QRect box = ladderview::CursorBox(p, Geometry());
        if (box.isEmpty())
            return;
        // The cursor keeps its place on the screen; where the view could not
        // scroll further it goes to the first or last row in view instead.
        const int top = VerticalPosition(), bottom = top + viewport()->height();
        // Example: if the view scrolled 300 down and the cursor centre was at 450, the target is
        // 750 and the cursor keeps its screen row; at the ladder's end moved is 0 and the target
        // is the bottom edge (down) or top edge (up).
        const int target = moved != 0 ? box.center().y() + moved : (down ? bottom : top);
        if (!ladderview::CursorToRowNear(p, Geometry(), target, top, bottom))
            return;
    }
    viewport()->update();
}

bool CFormLadderCodeCtrl::TakePlacementCell()
{
    {
        projectaccess::ProjectAccess lock;
        if (!lock)
            return false;
        korvex::ProjectData& p = korvex::Project();
        korvex::CellSelection& s = p.selection;
        // Placement needs a selection inside one existing network: either cell mode, or exactly
        // one whole network (end one past first).
        const bool inRange = s.first >= 0 && static_cast<size_t>(s.first) < p.networks.size();
        if (!inRange || !(s.CellMode() || s.end == s.first + 1)) {
            lock.Release();
            ShowStatus(QText(korvex::msg::PlaceNeedsOneNetwork), 8000);
            return false;
        }
        if (!s.CellMode() || !s.ValidCells()) {
            // The network's header (or its margin) was clicked: its first cell.
            const int n = s.first;
            // Same form as ShowLocation's single-cell selection, here column 0, row 0 of that
            // network.
            s = korvex::CellSelection{n, n, 0, 0, 0, 0, 1, 1};
            try {
                // A widening error is ignored, and the placement goes on.
                korvex::WidenSelection(p);
            } catch (const korvex::ErrorText&) {
            }
        }
    }
    // Wheel and scroll bar leave the cursor where it was: show the cell the
    // key is about to change.
    ScrollIntoSight();
    viewport()->update();
    return true;
}

void CFormLadderCodeCtrl::StepRight()
{
    {
        projectaccess::ProjectAccess lock;
        if (!lock)
            return;
        const korvex::CellSelection& s = korvex::Project().selection;
        // No step past the last column and none outside cell mode, so a placement at the right
        // edge leaves the cursor on the new element.
        if (!s.CellMode() || !s.ValidCells() || s.x >= korvex::kColumns - 1)
            return;
    }
    Move(Move::Right);
}

QString CFormLadderCodeCtrl::InputContactAtCursor(const korvex::ProjectData& p)
{
    const korvex::CellSelection& s = p.selection;
    if (!korvex::IsOnlineActive() || !s.CellMode() || !s.ValidCells() ||
        static_cast<size_t>(s.first) >= p.networks.size())
        return {};
    const korvex::Cell& cell = p.networks.at(static_cast<size_t>(s.first)).cell(s.x, s.y);
    if (cell.kind != korvex::ElementKind::OpenContact && cell.kind != korvex::ElementKind::CloseContact)
        return {};
    // The cell's bit reference is resolved against the configuration table's discrete-input entry;
    // only a DiscreteInput result yields text.
    const korvex::Reference ref = korvex::ReferenceOfBit(cell.ref, p.configTable[korvex::cfg::DiscreteInputs]);
    if (ref.kind != korvex::ReferenceKind::DiscreteInput)
        return {};
    return QString::fromStdU16String(korvex::ReferenceText(ref.kind, ref.number));
}

bool CFormLadderCodeCtrl::ToggleSimulatedInput(const QString& reference)
{
    if (reference.isEmpty() || !simfield::ToggleInput(reference))
        return false;
    // The flag is static, so the hint shows once per process run for all ladder views.
    static bool hinted = false;
    if (!hinted) {
        hinted = true;
        ShowStatus(Lang(u"A double-click on an input's contact switches the simulated input.",
                        u"双击输入触点可切换模拟输入。"),
                   8000);
    }
    return true;
}

void CFormLadderCodeCtrl::ShowStatus(const QString& text, int milliseconds)
{
    // Walks up to the nearest QMainWindow; without one, the message is dropped.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMainWindow*>(w)) {
            frame->statusBar()->showMessage(text, milliseconds);
            return;
        }
}

void CFormLadderCodeCtrl::SelectNetworkToWatch()
{
    // With the setting off there is nothing to pick, and no retry is kept pending.
    if (!korvex::Settings().updatePageOnlySelect) {
        watchPending_ = false;
        return;
    }
    {
        projectaccess::ProjectAccess lock;
        if (!lock)
            return;  // the next refresh tries again
        korvex::ProjectData& p = korvex::Project();
        korvex::CellSelection& s = p.selection;
        // The cursor's network (or the first of the selected ones) is the one
        // read; without any, the network at the top of the view.
        if (s.first < 0 || static_cast<size_t>(s.first) >= p.networks.size()) {
            // The network at the top of the view becomes a one-network selection (end n + 1); with
            // none there, the selection stays as it was.
            const int n = ladderview::NetworkAtY(p, Geometry(), VerticalPosition());
            if (n >= 0)
                s = korvex::CellSelection{n, n + 1};
        }
    }
    // Cleared only after the step above ran, so a busy project leaves it pending for the next
    // LiveValues.
    watchPending_ = false;
    viewport()->update();
    ShowStatus(QText(korvex::msg::OnlineReadsSelectedNetwork), 30000);
}

void CFormLadderCodeCtrl::ScrollIntoSight()
{
    QRect box;
    {
        projectaccess::ProjectAccess lock;
        if (!lock)
            return;
        box = ladderview::CursorBox(korvex::Project(), Geometry());
    }
    if (box.isEmpty())
        return;
    const render::ScaleGeometry& g = Geometry();
    const int top = VerticalPosition(), height = viewport()->height();
    // Touching or crossing either edge counts as out of sight, and the cell is then centred; for
    // example, height 600, H 20 and a cell top at 1000 give a value of 710, which the bar keeps
    // within its range.
    if (box.top() <= top || box.top() + box.height() >= top + height)
        verticalScrollBar()->setValue(box.top() - (height - g.H) / 2);
    const int left = HorizontalPosition(), width = viewport()->width();
    if (box.left() <= left || box.left() + box.width() >= left + width)
        horizontalScrollBar()->setValue(box.left() - (width - g.W) / 2);
}

// --- editing ------------------------------------------------------------------

bool CFormLadderCodeCtrl::Run(const std::function<void()>& step)
{
    // Every edit goes through here: an ErrorText becomes an information box unless it is silent,
    // and the caller gets false; other exceptions pass on.
    try {
        step();
        return true;
    } catch (const korvex::ErrorText& e) {
        if (!e.silent())
            korvex::Services().MessageBox(e.text(), korvex::mb::Ok | korvex::mb::IconInformation);
        return false;
    }
}

void CFormLadderCodeCtrl::Edited()
{
    // Relayout comes before the repaint so the scroll range matches the edited ladder; the
    // notification goes out last.
    Relayout();
    viewport()->update();
    korvex::UiNotify(korvex::NotifyCode::LadderEdited);
}

bool CFormLadderCodeCtrl::AskElement(int& kind, std::u16string& reference)
{
    // An injected dialog comes first, then the default one; with neither, the answer is no.
    const auto& ask = dialogs.element ? dialogs.element : DefaultLadderDialogs().element;
    return ask && ask(this, kind, reference);
}

bool CFormLadderCodeCtrl::AskFunction(int& code, bool& pulse, std::vector<std::u16string>& params)
{
    const auto& ask = dialogs.function ? dialogs.function : DefaultLadderDialogs().function;
    return ask && ask(this, code, pulse, params);
}

bool CFormLadderCodeCtrl::AskComment(std::vector<std::u16string>& lines)
{
    const auto& ask = dialogs.comment ? dialogs.comment : DefaultLadderDialogs().comment;
    return ask && ask(this, lines);
}

void CFormLadderCodeCtrl::PlaceElementByDialog(int kind)
{
    // Each check can refuse before any dialog opens: a blocked view, a busy project, or no
    // placeable cell.
    if (Blocked() || ProjectBusy() || !TakePlacementCell())
        return;
    std::u16string reference;
    if (!AskElement(kind, reference))
        return;
    if (Run([&] { korvex::PlaceElement(static_cast<ElementKind>(kind), reference); })) {
        Edited();
        // After an element is placed, the cursor advances one column, ready for the next element
        // in the row.
        StepRight();
    }
}

void CFormLadderCodeCtrl::PlaceFunctionByDialog(int code)
{
    if (Blocked() || ProjectBusy() || !TakePlacementCell())
        return;
    bool pulse = false;
    std::vector<std::u16string> params;
    if (!AskFunction(code, pulse, params))
        return;
    if (Run([&] { korvex::PlaceFunctionBlock(static_cast<uint32_t>(code), pulse, params); }))
        Edited();
}

void CFormLadderCodeCtrl::EditWithDialog(int)
{
    if (Blocked())
        return;
    // At most one of these is set; both empty means there is nothing to edit under the cursor.
    std::optional<korvex::ElementQuery> element;
    std::optional<korvex::FunctionQuery> function;
    {
        projectaccess::ProjectAccess lock;
        if (!lock) {
            projectaccess::ShowBusy();
            return;
        }
        // A lower row of a function block stands for the block: its dialog
        // opens and its answer is placed from the block's top cell.
        ladderview::CursorToBlockTop(korvex::Project());
        const std::optional<korvex::LadderLocation> at = korvex::CursorLocation();
        if (!at)
            return;
        element = korvex::QueryElement(*at);
        if (!element)
            function = korvex::QueryFunction(*at);
    }
    // The cell being edited is in view while its dialog is open.
    if (element || function)
        ScrollIntoSight();
    if (element) {
        int kind = static_cast<int>(element->kind);
        std::u16string reference = element->referenceText;
        if (!AskElement(kind, reference))
            return;
        if (Run([&] { korvex::PlaceElement(static_cast<ElementKind>(kind), reference); })) {
            Edited();
            StepRight();
        }
    } else if (function) {
        int code = static_cast<int>(function->code);
        bool pulse = function->pulse;
        // The dialog edits copies taken from the query; the project changes only when
        // PlaceFunctionBlock succeeds.
        std::vector<std::u16string> params = function->parameterTexts;
        if (!AskFunction(code, pulse, params))
            return;
        if (Run([&] { korvex::PlaceFunctionBlock(static_cast<uint32_t>(code), pulse, params); }))
            Edited();
    }
}

void CFormLadderCodeCtrl::EditComment()
{
    if (Blocked())
        return;
    std::vector<std::u16string> lines;
    {
        projectaccess::ProjectAccess lock;
        if (!lock) {
            projectaccess::ShowBusy();
            return;
        }
        const korvex::ProjectData& p = korvex::Project();
        const korvex::CellSelection& s = p.selection;
        // A comment belongs to one network, so the selection must be in network mode with exactly
        // one network.
        if (!s.NetworkMode() || s.end != s.first + 1 || static_cast<size_t>(s.first) >= p.networks.size())
            return;
        lines = p.networks.at(static_cast<size_t>(s.first)).comment;
    }
    if (!AskComment(lines))
        return;
    // The lines are joined into one text before the edit.
    if (Run([&] { korvex::EditNetworkComment(korvex::JoinComment(lines)); }))
        Edited();
}

// --- commands -----------------------------------------------------------------

bool CFormLadderCodeCtrl::OnCommand(int id)
{
    if (IsPrintCommand(id)) {
        RunPrintCommand(id);
        return true;
    }
    // Print commands run from any focus; edit commands run only while the ladder holds command
    // focus (1).
    if (!IsEditCommand(cmd::Offset(id)) || commandFocus_ != 1)
        return false;
    return RunCommand(id);
}

bool CFormLadderCodeCtrl::RunCommand(int id)
{
    const int n = cmd::Offset(id);
    if (!IsEditCommand(n))
        return false;
    // A blocked view still returns true, so the command counts as handled while nothing happens.
    if (Blocked())
        return true;
    if (n >= cmd::ToolFirst && n <= cmd::ToolLast) {
        // Tool commands set tool_ to their distance from ToolFirst; ToolFirst itself is tool 0,
        // plain selection.
        tool_ = n - cmd::ToolFirst;
        UpdateCursorShape();
        return true;
    }
    bool changed = false;
    std::vector<uint8_t> block;
    switch (n) {
    // changed ends true only if Undo ran without an error and reported a change: && evaluates Run
    // first, then reads the value the lambda stored.
    case cmd::Undo: changed = Run([&] { changed = korvex::Undo(); }) && changed; break;
    case cmd::Redo: changed = Run([&] { changed = korvex::Redo(); }) && changed; break;
    // Cut and Copy count as changed whenever they do not throw; block carries the cells out to the
    // clipboard below.
    case cmd::Cut: changed = Run([&] { korvex::CutSelection(block); }); break;
    case cmd::Copy: changed = Run([&] { block = korvex::CopySelection(); }); break;
    case cmd::Paste: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        const QByteArray bytes = data ? data->data(kClipboardMime) : QByteArray();
        changed = Run([&] {
            // An empty or foreign clipboard takes the error path, so nothing is pasted and changed
            // stays false.
            if (bytes.isEmpty())
                throw korvex::ErrorText();
            korvex::Paste(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
        });
        break;
    }
    case cmd::Delete: changed = Run([] { korvex::DeleteCells(); }); break;
    case cmd::DeleteRow: changed = Run([] { korvex::DeleteRow(); }); break;
    case cmd::InsertRow: changed = Run([] { korvex::InsertRow(); }); break;
    case cmd::DeleteColumn: changed = Run([] { korvex::DeleteColumn(); }); break;
    case cmd::InsertColumn: changed = Run([] { korvex::InsertColumn(); }); break;
    case cmd::DeleteNetwork: changed = Run([] { korvex::DeleteNetwork(); }); break;
    case cmd::InsertNetwork: changed = Run([] { korvex::InsertNetwork(); }); break;
    default: break;
    }
    // The clipboard is set only after a Cut or Copy with a non-empty block, and QClipboard takes
    // ownership of mime.
    if (!block.empty() && (n == cmd::Cut || n == cmd::Copy)) {
        auto* mime = new QMimeData;
        mime->setData(kClipboardMime, QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
        QApplication::clipboard()->setMimeData(mime);
    }
    if (changed)
        Edited();
    return true;
}

std::optional<CommandState> CFormLadderCodeCtrl::CommandUpdate(int id) const
{
    const int n = cmd::Offset(id);
    if (IsPrintCommand(id))
        return CommandState{!korvex::IsCommandActive() && isVisible(), false};
    if (!IsEditCommand(n) || commandFocus_ != 1)
        return std::nullopt;
    CommandState s;
    s.enabled = !korvex::IsCommandActive() && isVisible();
    // Only tool commands have a checked state: the one matching the current tool.
    if (n >= cmd::ToolFirst && n <= cmd::ToolLast)
        s.checked = tool_ == n - cmd::ToolFirst;
    if (s.enabled && (n == cmd::Undo || n == cmd::Redo)) {
        // Undo and Redo need the project to tell whether they can run, so a busy project disables
        // them.
        projectaccess::ProjectAccess lock;
        s.enabled = lock && (n == cmd::Undo ? korvex::CanUndo() : korvex::CanRedo());
    }
    return s;
}

// --- paper ----------------------------------------------------------------------

void CFormLadderCodeCtrl::RunPrintCommand(int id)
{
    if (Blocked())
        return;
    auto report = [](const QString& text) {
        korvex::Services().MessageBox(text.toStdU16String(), korvex::mb::Ok | korvex::mb::IconInformation);
    };
    if (id == cmd::PrintLadder) {
        printing_.PrintLadder(printDialogs.print);
        viewport()->update();
        return;
    }
    QString error;
    if (id == cmd::PrintDocumentation || id == cmd::ExportDocumentation) {
        RunDocumentationCommand(id == cmd::ExportDocumentation);
        return;
    }
    if (id == cmd::ExportPdf) {
        const QString file = AskPdfPath();
        if (file.isEmpty())
            return;
        if (render::ExportLadderPdf(file, -1, -1, &error) < 0)
            report(error);
        return;
    }
    // The preview shows what Print Ladder would print at the Smallest scale,
    // without switching the view, cut afresh whenever the paper changes in it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Print_Ladder"));
    render::UsePaper(printer, render::DefaultPaper());
    // Pages are first cut for the default paper; an error here is reported before any preview
    // opens.
    std::optional<render::PageSet> pages = render::LadderPages(-1, -1, render::BodyHeightOf(printer), &error);
    if (!pages) {
        report(error);
        return;
    }
    if (!printDialogs.preview)
        return;
    const render::DrawOptions options = render::PaperOptions();
    const auto networks = static_cast<int32_t>(pages->heights.size());
    // Every call cuts all networks again, from 0 to networks, for the body height of the printer
    // passed in, then prints them with the paper draw options.
    printDialogs.preview(this, printer, [&](QPrinter& p) {
        render::CutPages(*pages, 0, networks, render::BodyHeightOf(p));
        render::PrintPages(p, *pages, options);
    });
}

QString CFormLadderCodeCtrl::AskPdfPath()
{
    if (!printDialogs.askPdfFile)
        return {};
    QString file = printDialogs.askPdfFile(this);
    // A name without a suffix gets .pdf; any other suffix is kept.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}

void CFormLadderCodeCtrl::RunDocumentationCommand(bool pdf)
{
    auto report = [](const QString& text) {
        korvex::Services().MessageBox(text.toStdU16String(), korvex::mb::Ok | korvex::mb::IconInformation);
    };
    QString error;
    std::optional<render::Documentation> doc = render::Documentation::Build(&error);
    if (!doc) {
        report(error);
        return;
    }
    const QString title = pdf ? Lang(u"Export Documentation PDF", u"导出项目文档PDF")
                              : Lang(u"Print Documentation", u"打印项目文档");
    const auto progressFor = [&] {
        // Each call makes a new progress object for one run; without a progress factory, a
        // default-constructed Progress is used.
        return printDialogs.progress ? printDialogs.progress(this, title) : render::Documentation::Progress{};
    };
    if (pdf) {
        // A cancelled or failed export leaves no file, and an earlier one as it was.
        const QString file = AskPdfPath();
        // An empty path means no file was chosen, so nothing is written or reported.
        if (!file.isEmpty() && render::WriteDocumentationPdf(*doc, file, &error, progressFor()) < 0)
            report(error);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Documentation"));
    printer.setCreator(QStringLiteral("Korvex"));
    render::UsePaper(printer, render::DefaultPaper());
    // The printer dialog is offered pages 1 through the page count; without a dialog, or on
    // cancel, nothing prints.
    if (!printDialogs.print.askPrinter || !printDialogs.print.askPrinter(printer, 1, doc->pageCount()))
        return;
    if (doc->Print(printer, progressFor()) < 0)
        report(Lang(u"Can not write %1.", u"无法写入 %1。").arg(printer.outputFileName()));
}

// --- ladder actions -------------------------------------------------------------

void CFormLadderCodeCtrl::OnLadderAction(korvex::LadderAction action, const korvex::NotifyArg& arg)
{
    using A = korvex::LadderAction;
    switch (action) {
    case A::Relayout:
        Relayout();
        viewport()->update();
        break;
    case A::LiveValues:
        if (watchPending_)
            SelectNetworkToWatch();
        // Live values: the paint marks the pages and references it shows.
        if (isVisible()) {
            // repaint, not update, so the paint runs now while the collecting flag is set; the
            // flag is cleared right after.
            korvex::CollectingRequests() = true;
            viewport()->repaint();
            korvex::CollectingRequests() = false;
        }
        break;
    case A::ShowLocation: {
        // The action argument packs a location, from which the network, column, row and node are
        // taken.
        const auto location = static_cast<korvex::LadderLocation>(arg.number);
        {
            projectaccess::ProjectAccess lock;
            if (!lock)
                return;
            korvex::ProjectData& p = korvex::Project();
            const auto n = static_cast<int>(korvex::LocationNetwork(location));
            // An out-of-range network leaves the selection untouched.
            if (n < 0 || static_cast<size_t>(n) >= p.networks.size())
                return;
            const int x = static_cast<int>(korvex::LocationX(location));
            // The cell row is the location's row plus its node.
            const int y = static_cast<int>(korvex::LocationY(location) + korvex::LocationNode(location));
            p.selection = korvex::CellSelection{n, n, x, y, x, y, x + 1, y + 1};
            try {
                korvex::WidenSelection(p);
            } catch (const korvex::ErrorText&) {
            }
        }
        ScrollIntoSight();
        viewport()->update();
        break;
    }
    case A::PlaceElement: PlaceElementByDialog(static_cast<int>(arg.number)); break;
    case A::PlaceFunction: PlaceFunctionByDialog(static_cast<int>(arg.number)); break;
    case A::OnlineEntered:
        // Set before the call, so if the project is busy it stays pending and the next LiveValues
        // tries again.
        watchPending_ = true;
        SelectNetworkToWatch();
        break;
    case A::OnlineLeft: watchPending_ = false; break;
    case A::CommandFocus:
        // While the view is blocked the new focus value is not taken, and command focus stays
        // where it was.
        if (!Blocked())
            commandFocus_ = static_cast<int>(arg.number);
        break;
    default: break;
    }
}
