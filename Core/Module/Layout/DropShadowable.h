#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class UILayer;

// What a drop shadow needs of a view: its bounds and its layer. Every view adopts it through ViewDropShadowable, so
// UIViewExt::dropShadow works on any view.
class DropShadowable {
public:
    virtual ~DropShadowable() = default;
    virtual QRect bounds() const = 0;
    // None once the view has gone.
    virtual UILayer *layer() const = 0;
};

// A view's adoption. It holds the view weakly: a shadow asked for a view that goes first does nothing.
class ViewDropShadowable final : public DropShadowable {
public:
    explicit ViewDropShadowable(QWidget *view)
        : view(view)
    {
    }
    QRect bounds() const override { return view ? view->rect() : QRect(); }
    UILayer *layer() const override;

private:
    QPointer<QWidget> view;
};

// On the main queue, later: the layer stops clipping and casts a black shadow `withHeight` below itself at
// `opacity`, around its bounds rounded with its corner radius.
void dropShadow(std::shared_ptr<const DropShadowable> shadowable, double withHeight = 5, float opacity = 0.1f);
