/*
 * Keeps the app's bar white and without its shadow line by reapplying both at each paint and
 * resize, and offers free functions that restyle a given bar or build items for it.
 * prepareForMediaController and revert work as a pair: the first keeps the window colour of the
 * bar's parent in a dynamic property before blackening it, the second puts that colour back and
 * clears the property. The icon-only items are all built through image, while dashboardWithText
 * assembles its own button.
 */
#include "Talvik/UI/NavigationBar/NavigationBar.h"

#include "Core/Localization/Categories/Dashboard.h"
#include "Core/Localization/Categories/Usage.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Image/UIImageNamed.h"

// Called from inside paintEvent, so setters that ran every time would ask for another paint during
// each paint and the bar would never come to rest.
void NavigationBar::set(const QColor &color)
{
    // Only when something changed: each setter repaints.
    if (barTintColor() != color)
        setBarTintColor(color);
    if (showsShadowLine())
        setShowsShadowLine(false);
}

// The look is corrected before the base class draws, so a tint set by a screen does not reach this
// paint.
void NavigationBar::paintEvent(QPaintEvent *event)
{
    set(Qt::white);
    UINavigationBar::paintEvent(event);
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    UINavigationBar::resizeEvent(event);
    set(Qt::white);
}

namespace UINavigationBarExt {

namespace {
// The colour of the screen under the bar before a media screen darkened it.
constexpr const char *backdropKept = "talvikBackdropKept";
} // namespace

// A null bar gives an invalid colour.
QColor tint(const UINavigationBar *bar)
{
    return bar ? bar->tintColor() : QColor();
}

void setTint(UINavigationBar *bar, const QColor &color)
{
    if (bar)
        bar->setTintColor(color);
}

void customize()
{
    UINavigationBar::setAppearanceTintColor(UIColor::navBarTintGray());
}

void prepareForMediaController(UINavigationBar *bar)
{
    if (!bar)
        return;
    bar->setTintColor(Qt::white);
    // A dark title would vanish on the dark see-through bar.
    bar->setTitleColor(Qt::white);
    bar->setEmptyBackgroundImage(true);
    bar->setShowsShadowLine(false);
    // Alpha 128 of 255, about half see-through.
    bar->setBackgroundColor(QColor(0, 0, 0, 128));
    bar->setTranslucent(true);
    // The bar stands above the media, not over it: what shows through it, and in its place while it is faded out,
    // is the media's dark backdrop, not the screen's white.
    if (QWidget *under = bar->parentWidget(); under && !under->property(backdropKept).isValid()) {
        // The property is also the mark that the parent is already dark. Without the check above,
        // a second call before revert would keep black as the colour to restore.
        under->setProperty(backdropKept, under->palette().color(QPalette::Window));
        QPalette palette = under->palette();
        palette.setColor(QPalette::Window, Qt::black);
        under->setPalette(palette);
    }
}

void revert(UINavigationBar *bar)
{
    if (!bar)
        return;
    const QColor appearance = UINavigationBar::appearanceTintColor();
    // An invalid appearance tint means none has been set, and a fixed blue stands in.
    bar->setTintColor(appearance.isValid() ? appearance : QColor(0x00, 0x7a, 0xff));
    bar->setTitleColor(Qt::black);
    bar->setEmptyBackgroundImage(false);
    bar->setShowsShadowLine(true);
    bar->setBackgroundColor(UINavigationBar::appearanceBackgroundColor());
    UILayer::of(bar)->removeShadow();
    // Without a kept colour the parent's palette is left alone, so revert can also be used on a
    // bar that never went through the media look.
    if (QWidget *under = bar->parentWidget(); under && under->property(backdropKept).isValid()) {
        QPalette palette = under->palette();
        palette.setColor(QPalette::Window, under->property(backdropKept).value<QColor>());
        under->setPalette(palette);
        // An invalid QVariant removes a dynamic property, so the next media screen records the
        // colour afresh. It must come after the read above.
        under->setProperty(backdropKept, QVariant());
    }
}

void addShadow(UINavigationBar *bar)
{
    if (!bar)
        return;
    QColor shadow(Qt::lightGray);
    shadow.setAlphaF(0.8);
    UILayer *layer = UILayer::of(bar);
    // The shadow falls outside the bar's bounds and would be cut off by clipping.
    layer->setMasksToBounds(false);
    layer->setShadow(shadow, QPointF(0, 3), 8);
}

} // namespace UINavigationBarExt

namespace UIBarButtonItemExt {

std::shared_ptr<UIBarButtonItem> image(const UIImage &image, Action action, int size, const QString &accessibleName)
{
    // The side at the usual text size; it grows with the text as the bar's symbols do.
    const int side = UINavigationBar::itemSideForFontScale(size);
    auto *button = new UIButton;
    button->setImage(image);
    button->setIconSize(QSize(side, side));
    button->setFixedSize(side, side);
    UIViewExt::roundCorners(button);
    if (!accessibleName.isEmpty()) {
        button->setAccessibleName(accessibleName);
        button->setToolTip(accessibleName);
    }
    auto item = std::make_shared<UIBarButtonItem>(button);
    item->setAction(std::move(action));
    return item;
}

// The button shows no text, so the localized title goes along as its accessible name and tooltip;
// usage and games do the same.
std::shared_ptr<UIBarButtonItem> dashboard(Action action)
{
    return image(UIImageExt::adminIcon(), std::move(action), 32, LocalizedString::Dashboard::adminTools());
}

std::shared_ptr<UIBarButtonItem> usage(Action action)
{
    return image(UIImageExt::usageIcon(), std::move(action), 32, LocalizedString::Usage::title());
}

std::shared_ptr<UIBarButtonItem> games(Action action)
{
    return image(UIImageExt::gamesIcon(), std::move(action), 32, LocalizedString::Videochat::playTogether());
}

std::shared_ptr<UIBarButtonItem> dashboardWithText(Action action)
{
    auto *button = new UIButton;
    button->setImage(UIImageExt::adminIcon());
    // The leading space keeps the title off the icon.
    button->setTitle(QStringLiteral(" ") + LocalizedString::Dashboard::adminTools().toUpper());
    button->setTitleColor(UIColor::buttonPurple());
    button->setTitleFont(UIFont::calloutBold());
    // Comes after image, title and font, since the size is worked out from what the button holds
    // at this moment.
    button->adjustSize();
    auto item = std::make_shared<UIBarButtonItem>(button);
    item->setAction(std::move(action));
    return item;
}

} // namespace UIBarButtonItemExt
