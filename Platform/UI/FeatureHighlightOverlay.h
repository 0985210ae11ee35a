#pragma once

#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/WeakDelegate.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class FeatureHighlightOverlay;

class FeatureHighlightOverlayDelegate {
public:
    virtual ~FeatureHighlightOverlayDelegate() = default;
    virtual void featureHighlightDidDismiss(FeatureHighlightOverlay &overlay, bool tappedTarget) = 0;
};

// Points the person to one bar button item once: the screen dims except for a round hole over the item, with a
// headline and one explaining sentence beside it. Any click or Esc dismisses it; a click in the hole counts as a
// tap on the target (the item itself is not triggered).
class FeatureHighlightOverlay : public QWidget {
    Q_OBJECT
public:
    FeatureHighlightOverlay();

    QString primaryText() const { return primary; }
    void setPrimaryText(const QString &text) { primary = text; }
    QString secondaryText() const { return secondary; }
    void setSecondaryText(const QString &text) { secondary = text; }

    void setTarget(UIBarButtonItem *item);
    UIBarButtonItem *target() const { return targetItem; }
    WeakDelegate<FeatureHighlightOverlayDelegate> delegate;

    // Covers the phone screen until dismissed, then deletes itself; the screen owns it meanwhile.
    void show(bool animated, bool withShadow, bool withSkipButton, std::function<void()> completion = {});
    void dismiss(bool tappedTarget);
    bool showsSkipButton() const { return skipButton; }
    // The hole, in the overlay's coordinates; empty while the target is not on screen.
    QRectF hole() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString primary;
    QString secondary;
    QPointer<UIBarButtonItem> targetItem;
    bool shadow = true;
    bool skipButton = false;
    bool dismissed = false;
};
