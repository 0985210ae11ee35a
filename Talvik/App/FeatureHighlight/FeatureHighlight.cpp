#include "Talvik/App/FeatureHighlight/FeatureHighlight.h"

#include "Core/Localization/Categories/Dashboard.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Log/Log.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"

#include <QWidget>

namespace FeatureHighlight {

namespace {

std::unique_ptr<FeatureHighlightOverlay> overlay(const QString &primary, const QString &secondary)
{
    auto made = std::make_unique<FeatureHighlightOverlay>();
    made->setPrimaryText(primary);
    made->setSecondaryText(secondary);
    return made;
}

} // namespace

std::unique_ptr<FeatureHighlightOverlay> gameCenter()
{
    return overlay(LocalizedString::Games::Dashboard::Showcase::title(),
                   LocalizedString::Games::Dashboard::Showcase::subtext());
}

std::unique_ptr<FeatureHighlightOverlay> dashboard()
{
    return overlay(LocalizedString::Dashboard::Showcase::title(), LocalizedString::Dashboard::Showcase::subtext());
}

void show(std::unique_ptr<FeatureHighlightOverlay> overlay)
{
    if (!overlay)
        return;
    overlay.release()->show(true, true, false);
}

bool canInitForBarButtonItem(const UIBarButtonItem &barButtonItem)
{
    if (!UIApplication::shared().keyWindow()) {
        Log::warning(QStringLiteral("Could not find window"));
        return false;
    }
    QWidget *view = barButtonItem.view();
    if (!view) {
        Log::warning(QStringLiteral("Could not find view"));
        return false;
    }
    // The bar draws an item as one button with no subviews of its own; what the platform's subview stands for
    // here is that the button is shown with a size.
    if (view->isVisible() && !view->size().isEmpty())
        return true;
    Log::warning(QStringLiteral("Could not find subview"));
    return false;
}

} // namespace FeatureHighlight
