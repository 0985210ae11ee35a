/*
 * Keeps track of the one call flow on screen and opens its window. present() either raises the
 * flow already up for the same chat or instantiates a new one, hands it the transfer and remembers
 * it. The memory is a weak pointer, so it does not keep a closed flow alive; shownFlow() also
 * checks that the flow is still presented.
 */
#include "Talvik/Videochat/Screens/VideochatStoryboard.h"

#include "Core/Localization/Categories/Videochat.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"

namespace {

std::weak_ptr<VideochatNavigationController> &currentFlow()
{
    static std::weak_ptr<VideochatNavigationController> flow;
    return flow;
}

std::optional<QString> chatOf(const std::shared_ptr<VideochatNavigationController> &flow)
{
    const auto screen = std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController());
    if (!screen || !screen->transfer || !screen->transfer->videochat)
        return std::nullopt;
    return screen->transfer->videochat->chatID;
}

} // namespace

std::shared_ptr<UIStoryboard> VideochatStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<VideochatNavigationController>()
        .scene<VideochatViewController>()
        .initial<VideochatNavigationController>()
        .root<VideochatNavigationController, VideochatViewController>()
        .build();
}

void VideochatStoryboard::present(const VideochatTransfer &transfer)
{
    // A flow on its way out does not count as shown, and neither does one whose chat is unknown:
    // chatOf() then gives no value, which equals no chat ID.
    if (auto shown = currentFlow().lock(); shown && shown->presentingViewController() && !shown->isBeingDismissed()
                                           && transfer.videochat && chatOf(shown) == transfer.videochat->chatID) {
        if (auto window = TopLevelPresentable::safeWindow(*shown))
            window->makeKeyAndVisible();
        return;
    }
    auto flow =
        std::dynamic_pointer_cast<VideochatNavigationController>(storyboard()->instantiateInitialViewController());
    if (!flow)
        return;
    // The transfer goes in before the window opens, as the in-call screen reads it while loading
    // its view.
    flow->viewWillPresent(transfer);
    currentFlow() = flow;
    TopLevelPresentable::presentInDesktopWindow(flow, windowSize, LocalizedString::Videochat::title());
}

std::shared_ptr<VideochatNavigationController> VideochatStoryboard::shownFlow()
{
    auto flow = currentFlow().lock();
    return flow && flow->presentingViewController() ? flow : nullptr;
}
