/*
 * Pairs the tab bar's controllers with the four tabs once, at construction, then filters them by a
 * bit set that may change later.
 */
#include "Talvik/App/Main/MainControllers.h"

#include "Core/Module/Defaults/Defaults.h"
#include "Platform/UI/UITabBarController.h"

std::optional<MainControllers::Tab> MainControllers::fromRawValue(int value)
{
    // Only a single tab's value matches: 4 gives contact, a combination such as 3 gives none.
    for (Tab tab : {Tab::feed, Tab::share, Tab::contact, Tab::tidewell})
        if (rawValue(tab) == value)
            return tab;
    return std::nullopt;
}

int MainControllers::Enabled::tidewell()
{
    return Defaults::tidewellEnabled() ? 8 : 0;
}

MainControllers::MainControllers(UITabBarController &delegate)
    : enabled(Enabled::getBitMask())
    , delegate(&delegate)
{
    const auto given = delegate.viewControllers();
    const Tab order[] = {Tab::feed, Tab::share, Tab::contact, Tab::tidewell};
    // Each tab gets an entry, null where the tab bar had fewer controllers.
    for (size_t i = 0; i < 4; ++i)
        controllers.emplace_back(order[i], i < given.size() ? given[i] : nullptr);
}

std::vector<UIViewController::Ptr> MainControllers::viewControllers() const
{
    std::vector<UIViewController::Ptr> shown;
    // With 7 enabled, 8 & 7 is 0, so tidewell is left out though its controller is kept.
    for (const auto &[tab, controller] : controllers)
        if ((rawValue(tab) & enabled) && controller)
            shown.push_back(controller);
    return shown;
}

UIViewController::Ptr MainControllers::shareController() const
{
    return controller(Tab::share);
}

UIViewController::Ptr MainControllers::controller(Tab tab) const
{
    for (const auto &[candidate, controller] : controllers)
        if (candidate == tab)
            return controller;
    return nullptr;
}
