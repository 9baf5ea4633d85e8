#pragma once
// A window that manages its own scroll bars from a content extent, in
// pixels. Derived windows give the extent and the line steps; positions are
// the offset of the visible area into the content.

#include <QAbstractScrollArea>
#include <QRect>

class CScrollWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CScrollWnd(QWidget* parent = nullptr);

    // Recomputes both bars from the client size and the content extent.
    virtual void UpdateScrollBars();
    virtual int LineStepUp() const { return 1; }
    virtual int LineStepDown() const { return 1; }
    virtual int LineStepLeft() const { return 1; }
    virtual int LineStepRight() const { return 1; }
    // The area the content covers (left, top, right, bottom).
    virtual QRect ContentExtent() const { return QRect(QPoint(0, 0), QPoint(199, 199)); }

    struct BarPlan {
        bool vertical = false;
        bool horizontal = false;
        int width = 0;   // client width left for the content
        int height = 0;
    };
    // Which bars to show for a full client of W x H (bars included) and
    // content of CW x CH.
    static BarPlan PlanBars(int W, int H, int CW, int CH, int vBarWidth, int hBarHeight);
    // The position after a wheel turn of `delta` (120 a notch), 0..max.
    static int WheelPosition(int position, int delta, int stepUp, int stepDown, int maximum);

    int VerticalPosition() const;
    int HorizontalPosition() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool vShown_ = false;
    bool hShown_ = false;

    void OnBarAction(Qt::Orientation orientation, int action);
};
