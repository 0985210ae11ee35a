#pragma once

#include "Platform/UI/UIRefreshControl.h"

#include <QAbstractScrollArea>
#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QSize>

#include <chrono>
#include <optional>

class UIScrollView;

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView &) { }
    // The view that zooming scales; none disables zooming.
    virtual QWidget *viewForZooming(UIScrollView &) { return nullptr; }
    virtual void scrollViewDidZoom(UIScrollView &) { }
};

// A scrolling area in the platform's terms: a content view of `contentSize` moved by `contentOffset`, with
// insets, an optional refresh control, and zooming of one view between a minimum and a maximum scale
// (control + wheel, or a pinch on a touchpad).
class UIScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit UIScrollView(QWidget *parent = nullptr);

    // Subviews that scroll go into the content view.
    QWidget *contentView() const { return content; }
    QSize contentSize() const { return size; }
    void setContentSize(const QSize &contentSize);
    QPointF contentOffset() const { return offset; }
    void setContentOffset(const QPointF &contentOffset, bool animated = false);
    QMargins contentInset() const { return inset; }
    void setContentInset(const QMargins &contentInset);
    // Kept for callers that move the indicators with the content; the desktop's scroll bars run along the whole side.
    QMargins scrollIndicatorInsets() const { return indicatorInset; }
    void setScrollIndicatorInsets(const QMargins &insets) { indicatorInset = insets; }
    // The largest offset that still shows content.
    QPointF maximumContentOffset() const;
    // A strip of this height at the top of the view that the scrolling part keeps clear of, for a notice laid
    // over it: the content moves down instead of being hidden.
    int topClearance() const { return viewportMargins().top(); }
    void setTopClearance(int height) { setViewportMargins(0, qMax(0, height), 0, 0); }

    void setDelegate(UIScrollViewDelegate *delegate) { scrollDelegate = delegate; }
    UIScrollViewDelegate *delegate() const { return scrollDelegate; }

    bool isScrollEnabled() const { return scrollEnabled; }
    void setScrollEnabled(bool enabled) { scrollEnabled = enabled; }

    double zoomScale() const { return zoom; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minZoom; }
    void setMinimumZoomScale(double scale) { minZoom = scale; }
    double maximumZoomScale() const { return maxZoom; }
    void setMaximumZoomScale(double scale) { maxZoom = scale; }

    UIRefreshControl *refreshControl() const { return refresh; }
    void setRefreshControl(UIRefreshControl *control);

signals:
    void didScroll();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Called whenever the visible part changes; table and collection views place their cells here.
    virtual void layoutVisibleContent() { }

    void updateScrollRange();
    // The content an animated scroll under way is going to show moved by `dy` (rows above it were measured anew): the
    // scroll goes on from where it stands to that content's new place.
    void moveScrollTarget(double dy);

private:
    void applyOffset();
    void noteBarShownOrHidden();

    // Content whose height follows its width (square tiles, scaled pictures) can overflow while the vertical bar is
    // hidden and fit once the bar takes its room: the bar would come and go for ever and the program hang. When the
    // bar flips that often in a moment, it stays on screen until the view's size changes.
    int barFlips = 0;
    std::chrono::steady_clock::time_point firstBarFlip;
    bool barHeld = false;
    QSize barHeldFor;

    QWidget *content = nullptr;
    QSize size;
    QPointF offset;
    QMargins inset;
    QMargins indicatorInset;
    UIScrollViewDelegate *scrollDelegate = nullptr;
    bool scrollEnabled = true;
    bool adjusting = false;
    double zoom = 1.0;
    double minZoom = 1.0;
    double maxZoom = 1.0;
    QSize zoomBase;
    QPointer<UIRefreshControl> refresh;
    int pullDistance = 0;
    // Where an animated scroll under way goes, and which scroll that is.
    std::optional<QPointF> scrollTarget;
    int scrolls = 0;
};
