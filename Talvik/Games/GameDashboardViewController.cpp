/*
 * Shows a web page of games behind a spinner and reports its closing to a delegate at most once.
 * Loading the view builds the web view, then either loads the page with the session held in the
 * Keychain or requests a session, stores it and loads after that. A failed session request, or a
 * page that failed before anything arrived, brings an alert whose retry repeats the failed step.
 * Back, its shortcuts and the closing of the app's window meet in onTapBack, which goes through
 * close to tellDelegate. The delegateTold flag ties together that path, Cancel in the alert and
 * the destructor.
 */
#include "Talvik/Games/GameDashboardViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/TargetType/SkellinAPI.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Network/URLRequest.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Account/Account.h"

#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QShortcut>

#include <algorithm>

// A close that was already reported, or Cancel in the failure alert, has set delegateTold, so
// nothing more is sent from here.
GameDashboardViewController::~GameDashboardViewController()
{
    // Closed some other way (the stack taken down with its window): the caller still hears of it.
    tellDelegate();
}

namespace {

// Qt deletes child objects but knows nothing of a std::unique_ptr, so this wrapper lets the web
// view end together with its parent widget.
class WebViewHolder : public QObject {
public:
    using QObject::QObject;
    std::unique_ptr<Platform::WebView> view;
};

// Moves the page down by what a banner covers of it while the banner is up, so its first lines stay readable.
class RoomForBanner : public QObject {
public:
    RoomForBanner(QWidget *banner, QWidget *page)
        : QObject(banner)
        , page(page)
    {
        // The banner is also this object's parent, so the filter lasts as long as the widget it
        // watches.
        banner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        // The page may be destroyed while the banner is still up; the QPointer is null then and
        // the event just passes through.
        if (page
            && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide
                || type == QEvent::ParentChange)) {
            auto *banner = static_cast<QWidget *>(watched);
            int room = 0;
            if (banner->isVisible() && banner->parentWidget()) {
                // Both points are in window coordinates. The top is that of the page's parent,
                // because the page itself moves with the margin set below: with the banner's
                // bottom at 90 and the parent's top at 40 the room is 50, and a second event gives
                // 50 again.
                const QPoint bottom = banner->mapTo(banner->window(), QPoint(0, banner->height()));
                const QPoint top = page->parentWidget()->mapTo(page->window(), QPoint(0, 0));
                room = std::max(0, bottom.y() - top.y());
            }
            // A banner that is hidden or ends above the page leaves the room at 0, which takes
            // back an earlier margin.
            if (QLayout *layout = page->parentWidget()->layout())
                layout->setContentsMargins(0, room, 0, 0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> page;
};

// Calls `closed` once the app's window has been closed (its window manager's close, which the app may refuse).
class AppWindowCloseWatch : public QObject {
public:
    // Belongs to the given owner and not to the window, so the watch, and a call it has queued,
    // end with the screen's view while the app window lives on.
    AppWindowCloseWatch(QWidget *appWindow, QObject *owner, std::function<void()> closed)
        : QObject(owner)
        , appWindow(appWindow)
        , closed(std::move(closed))
    {
        appWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Told before the app has its say: whether the window went is known once the close has been handled.
        if (watched == appWindow && event->type() == QEvent::Close)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // A refused close leaves the window visible, and then nothing is called.
                    if (appWindow && !appWindow->isVisible())
                        closed();
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> appWindow;
    std::function<void()> closed;
};

} // namespace

Platform::WebView *GameDashboardViewController::webView() const
{
    // The raw pointer leads into the holder. Once the holder has gone with its widgets the
    // QPointer is null, and the stale pointer is not handed out.
    return webHolder ? web : nullptr;
}

UIActivityIndicatorView *GameDashboardViewController::activityIndicator() const
{
    return indicator.data();
}

std::optional<QUrl> GameDashboardViewController::pageURL() const
{
    if (game)
        return game->url;
    return GameURLUtil::dashboardURL();
}

bool GameDashboardViewController::maySendSession(const QUrl &url)
{
    // An empty base host refuses everything, since an address without a host would otherwise match
    // it. Ports are compared as written: QUrl gives -1 for none, so an address with port 8443 is
    // refused when the configured one names no port.
    const QUrl base(Defaults::pimbrelURLConfig());
    return Platform::isAllowedURL(url) && !base.host().isEmpty()
           && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && url.port() == base.port();
}

void GameDashboardViewController::loadView()
{
    auto *root = new QWidget;
    UIViewExt::setBackgroundColor(root, Qt::white);
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(0, 0, 0, 0);
    webviewContainer = new QWidget(root);
    auto *containerLayout = new QGridLayout(webviewContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(webviewContainer, 0, 0);
    indicator = new UIActivityIndicatorView(UIActivityIndicatorView::Style::large, root);
    indicator->setHidesWhenStopped(true);
    // Shares the container's cell, so the spinner lies centred over the page.
    grid->addWidget(indicator, 0, 0, Qt::AlignCenter);
    setView(root);
}

void GameDashboardViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Has to come before loadWebview, which gives up when there is no web view.
    setupWebView();
    auto back = std::make_shared<UIBarButtonItem>(LocalizedString::back(), UIBarButtonItem::Style::plain,
                                                  Platform::guarded(this, [this] { onTapBack(); }));
    back->setAccessibilityLabel(LocalizedString::back());
    navigationItem().setLeftBarButtonItem(back);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto *shortcut = new QShortcut(key, view());
        connect(shortcut, &QShortcut::activated, this, &GameDashboardViewController::onTapBack);
    }
    // The screen is a layer of the app's window: closing that window from the window manager is Back.
    if (QWidget *appWindow = UIScreen::main().widget())
        new AppWindowCloseWatch(appWindow, view(), Platform::guarded(this, [this] { onTapBack(); }));
    indicator->startAnimating();
    if (Keychain::pimbrelSession())
        loadWebview();
    else
        createPimbrelSession();
}

void GameDashboardViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    if (extra.contains(QStringLiteral("accepted"))) {
        auto *banner = new Banner(LocalizedString::Games::invitationAccepted(), UIColor::greenSuccess());
        // Attached before the banner is presented, so that it sees the first show and move events.
        new RoomForBanner(banner, webviewContainer);
        banner->present(nullptr, 3);
    }
}

void GameDashboardViewController::setupWebView()
{
    QStringList hosts;
    if (const QUrl base(Defaults::pimbrelURLConfig()); !base.host().isEmpty())
        hosts << base.host();
    Platform::WebView::Events events;
    // The spinner stops on success and failure alike. A failure after part of the page has arrived
    // brings no alert.
    events.ended = Platform::guarded(this, [this](const Platform::WebView::Load &load) {
        indicator->stopAnimating();
        // Nothing of the page arrived (no network, the host unreachable): say so and offer to try again.
        if (load.end == Platform::WebView::LoadEnd::failed && load.beforeArrival)
            showFailure(Platform::guarded(this, [this] {
                indicator->startAnimating();
                loadWebview();
            }));
    });
    events.openOutside = [](const QUrl &link) { UIApplication::shared().open(link); };
    auto *holder = new WebViewHolder(webviewContainer);
    holder->view = Platform::WebView::make(webviewContainer, hosts, std::move(events));
    // Without a view webHolder stays null, so webView() returns null and the later loadWebview
    // only stops the spinner.
    if (!holder->view) {
        delete holder;
        Log::error(QStringLiteral("The games web view could not be made"));
        return;
    }
    webHolder = holder;
    web = holder->view.get();
    webviewContainer->layout()->addWidget(web->widget());
}

void GameDashboardViewController::loadWebview()
{
    const std::optional<QUrl> url = pageURL();
    Platform::WebView *web = webView();
    if (!url || !web) {
        indicator->stopAnimating();
        return;
    }
    Platform::WebView::Request request;
    request.url = *url;
    // Read afresh for each load, so a retry uses whatever session is stored by then.
    const std::optional<QString> session = Keychain::pimbrelSession();
    // When the session may not go to this address the page is still loaded, only without the
    // header.
    if (session && maySendSession(*url))
        request.header = std::pair{QByteArray("x-auth-session"), session->toUtf8()};
    else if (session)
        Log::warning(QStringLiteral("The games session is kept from ") + Platform::loggableURL(*url));
    web->load(request);
}

void GameDashboardViewController::createPimbrelSession()
{
    Account::requests().request<SessionCreateForClientResponse>(
        sessionApiProvider(), SessionAPI::createForClient(), nullptr,
        Platform::guarded(
            weak_from_this(), [this](Platform::Result<SessionCreateForClientResponse, Platform::RequestError> result) {
                if (result) {
                    // Stored first, because loadWebview reads the session back from the Keychain.
                    Keychain::setPimbrelSession(result.value().session);
                    loadWebview();
                    return;
                }
                Log::error(result.error().description());
                CrashReports::log(QStringLiteral("Unable to create pimbrel session."), result.error().description());
                // On this path the spinner keeps turning behind the alert, so the retry only
                // repeats the request and need not start it again.
                MainQueue::async(Platform::guarded(weak_from_this(), [this] {
                    showFailure(Platform::guarded(weak_from_this(), [this] { createPimbrelSession(); }));
                }));
            }));
}

void GameDashboardViewController::showFailure(std::function<void()> retry)
{
    auto failure = std::make_shared<UIAlertController>(LocalizedString::Games::Error::unableOpenGames(), QString(),
                                                       UIAlertController::Style::alert);
    // The game never opened: Cancel closes the screen without the close's analytics, and the caller is not told, so
    // that a call keeps its game to go back to and checks no rooms for it.
    failure->addAction(UIAlertAction::make(LocalizedString::cancel(), UIAlertAction::Style::destructive,
                                           Platform::guarded(weak_from_this(), [this](UIAlertAction &) {
                                               // Set before the close, because both the dismissal's
                                               // completion and the destructor call tellDelegate.
                                               delegateTold = true;
                                               close(false);
                                           })));
    auto again = UIAlertAction::make(LocalizedString::retry(), UIAlertAction::Style::defaultStyle,
                                     [retry](UIAlertAction &) { retry(); });
    failure->addAction(again);
    failure->setPreferredAction(again);
    // Held weakly, so failureAlert() gives null once the alert has gone.
    alert = failure;
    present(failure, true);
}

void GameDashboardViewController::onTapBack()
{
    // The button, a shortcut and the window's close can arrive while the screen is already
    // leaving; a second pass would log the analytics again.
    if (isBeingDismissed())
        return;
    close(true);
}

void GameDashboardViewController::close(bool logAnalytics)
{
    if (logAnalytics) {
        log(AnalyticsEvent::closeGameCenter());
        if (extra.contains(QStringLiteral("videocall")))
            log(AnalyticsEvent::videochatPlayTogetherBackToVideo());
    }
    // The page stops now, so that its renderer ends with the screen.
    if (Platform::WebView *web = webView())
        web->stop();
    // Inside a navigation controller the whole stack is dismissed, not this screen alone.
    UIViewController *closing = navigationController() ? static_cast<UIViewController *>(navigationController()) : this;
    // A screen already gone has told the delegate on its way out.
    closing->dismiss(true, Platform::guarded(weak_from_this(), [this] { tellDelegate(); }));
}

void GameDashboardViewController::tellDelegate()
{
    if (delegateTold)
        return;
    // Set before the call, so that a delegate which closes or releases the screen from
    // handleDismiss is not told a second time.
    delegateTold = true;
    if (auto told = delegate.lock())
        told->handleDismiss();
}
