/*
 * Shows and sizes both scroll bars itself instead of letting QAbstractScrollArea do it.
 * UpdateScrollBars reads the derived ContentExtent, uses PlanBars to decide which bars are needed,
 * and sets ranges so that a bar's value is the pixel offset of the visible area into the content.
 * Bar clicks are rerouted through OnBarAction to the derived line steps, and the wheel moves the
 * vertical bar by whole notches. Derived classes paint from VerticalPosition and
 * HorizontalPosition, and must call UpdateScrollBars again whenever their extent changes; resizes
 * call it here.
 */
#include "ui/widgets/scroll_wnd.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

namespace {
// Showing or hiding a bar resizes the client, which would call the update again.
bool g_updating = false;
}  // namespace

CScrollWnd::CScrollWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Both bars start hidden; UpdateScrollBars switches them on as needed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnBarAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnBarAction(Qt::Horizontal, action); });
}

CScrollWnd::BarPlan CScrollWnd::PlanBars(int W, int H, int CW, int CH, int vBarWidth, int hBarHeight)
{
    BarPlan plan;
    // For example, with a 200x100 client, 150x300 content and 16-pixel bars, the content does not
    // fit, and 84 < 300 but 184 is not below 150, so only the vertical bar shows, leaving 184x100.
    // Both bars show only when each dimension is short even after the other bar takes its room.
    if (W < 0 || H < 0 || CW < 0 || CH < 0 || (H >= CH && W >= CW)) {
        // none
    } else if (H - hBarHeight < CH && W - vBarWidth < CW) {
        plan.vertical = plan.horizontal = true;
    } else if (H < CH) {
        plan.vertical = true;
    } else {
        plan.horizontal = true;
    }
    plan.width = W - (plan.vertical ? vBarWidth : 0);
    plan.height = H - (plan.horizontal ? hBarHeight : 0);
    return plan;
}

int CScrollWnd::WheelPosition(int position, int delta, int stepUp, int stepDown, int maximum)
{
    const int step = delta > 0 ? stepUp : stepDown;
    // With delta 240 and a step of 18, notches is -2 and the position moves up by 36. A delta of
    // -120 moves down by one stepDown. A partial delta such as 60 moves nothing.
    const int notches = delta / -120;  // truncated toward zero
    return std::clamp(position + step * notches, 0, std::max(0, maximum));
}

void CScrollWnd::UpdateScrollBars()
{
    // The flag is shared by every CScrollWnd, and it stops the nested update that the policy
    // changes below cause when they resize the viewport.
    if (g_updating)
        return;
    g_updating = true;
    const int vBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int hBar = vBar;
    // The viewport has already lost the room of any bar that is shown, so that room is added back
    // to get the full client size that PlanBars expects.
    int W = viewport()->width() + (vShown_ ? vBar : 0);
    int H = viewport()->height() + (hShown_ ? hBar : 0);
    const QRect extent = ContentExtent();
    const BarPlan plan = PlanBars(W, H, extent.width(), extent.height(), vBar, hBar);
    vShown_ = plan.vertical;
    hShown_ = plan.horizontal;
    // Range 0 .. content - 1 with a page of one client: positions run up to content - client.
    verticalScrollBar()->setPageStep(plan.vertical && extent.height() - 1 > 0 ? plan.height : 0);
    // For example, with content 300 high and a client 100 high, the range is 0..200 with a page
    // step of 100.
    verticalScrollBar()->setRange(0, plan.vertical ? std::max(0, extent.height() - plan.height) : 0);
    horizontalScrollBar()->setPageStep(plan.horizontal && extent.width() - 1 > 0 ? plan.width : 0);
    horizontalScrollBar()->setRange(0, plan.horizontal ? std::max(0, extent.width() - plan.width) : 0);
    setVerticalScrollBarPolicy(plan.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(plan.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    g_updating = false;
}

int CScrollWnd::VerticalPosition() const { return verticalScrollBar()->value(); }
int CScrollWnd::HorizontalPosition() const { return horizontalScrollBar()->value(); }

void CScrollWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CScrollWnd::OnBarAction(Qt::Orientation orientation, int action)
{
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int p = bar->value();
    // R is the largest position, since UpdateScrollBars always sets the minimum to 0.
    const int R = bar->maximum() - bar->minimum();
    const int back = orientation == Qt::Vertical ? LineStepUp() : LineStepLeft();
    const int forward = orientation == Qt::Vertical ? LineStepDown() : LineStepRight();
    int target = p;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: target = p <= 0 ? p : std::max(0, p - back); break;
    case QAbstractSlider::SliderSingleStepAdd: target = p >= R ? p : std::min(R, p + forward); break;
    case QAbstractSlider::SliderPageStepSub: target = p <= 0 ? p : std::max(0, p - bar->pageStep()); break;
    case QAbstractSlider::SliderPageStepAdd: target = p >= R ? p : std::min(R, p + bar->pageStep()); break;
    case QAbstractSlider::SliderToMinimum: target = 0; break;
    case QAbstractSlider::SliderToMaximum: target = R; break;
    default: return;  // thumb tracking: the bar's own position
    }
    // The action's own step is replaced by ours.
    bar->setSliderPosition(target);
}

void CScrollWnd::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    QScrollBar* bar = verticalScrollBar();
    // Only the vertical bar responds to the wheel; any horizontal wheel delta is ignored.
    const int target = WheelPosition(bar->value(), delta, LineStepUp(), LineStepDown(), bar->maximum());
    bar->setValue(target);
    viewport()->update();
    event->accept();
}

// Nothing is scrolled pixel by pixel: a full repaint lets the derived paint code use the new
// positions.
void CScrollWnd::scrollContentsBy(int, int) { viewport()->update(); }
