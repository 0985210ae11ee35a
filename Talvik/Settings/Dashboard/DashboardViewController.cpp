#include "Talvik/Settings/Dashboard/DashboardViewController.h"

#include "Core/Localization/Categories/Dashboard.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Feedback/Feedback.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/Utility/Device.h"
#include "Platform/Services/WebView.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"
#include "Talvik/Settings/Feedback/FeedbackSubmittedViewController.h"
#include "Talvik/UI/Image/UIImageNamed.h"

#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QShortcut>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

bool sameHost(const QUrl &url, const QUrl &admin)
{
    return url.host().compare(admin.host(), Qt::CaseInsensitive) == 0;
}

// The path's segments after the root.
QStringList segments(const QUrl &url)
{
    return url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool isWebPage(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

DashboardViewController::DashboardViewController()
    : pelloranEnvironment(EnvConfig::baseUrlPelloran())
{
    // Back from the feedback form's thanks: the page shown before stays.
    addUnwindAction(QStringLiteral("unwindToDashboardViewController"), &DashboardViewController::unwindToDashboard);
}

DashboardViewController::~DashboardViewController()
{
    Platform::NotificationCenter::defaultCenter().removeObserver(logoutObserver);
}

std::shared_ptr<UIBarButtonItem> DashboardViewController::makeBarButtonItem(std::function<void()> onTap)
{
    if (!Defaults::adminDashboardEnabled() || !Store::User::isEditorForGrandma())
        return nullptr;
    auto item = std::make_shared<UIBarButtonItem>(UIImageExt::adminIcon().toIcon(), UIBarButtonItem::Style::plain,
                                                  std::move(onTap));
    item->setAccessibilityLabel(LocalizedString::Dashboard::adminTools());
    return item;
}

std::optional<QString> DashboardViewController::dashboardPage(const QUrl &url)
{
    const QStringList parts = segments(url);
    if (!sameHost(url, QUrl(EnvConfig::baseUrlPelloran())) || parts.size() < 3)
        return std::nullopt;
    return parts.at(2);
}

std::optional<QString> DashboardViewController::loadDashboardPage(const QUrl &url)
{
    const QStringList parts = segments(url);
    if (!sameHost(url, QUrl(EnvConfig::baseUrlPelloran())) || parts.isEmpty())
        return std::nullopt;
    return parts.at(0);
}

QByteArray DashboardViewController::signInForm(const QString &session, qint64 grandmaID)
{
    // Sorted by name, every value percent-encoded: the form is the request body and nothing else.
    const auto pair = [](const char *name, const QString &value) {
        return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    };
    return pair("client", QStringLiteral("talvik")) + '&' + pair("impr_id", QString::number(grandmaID)) + '&'
           + pair("session", session);
}

DashboardViewController::NewWindow DashboardViewController::newWindowTarget(const QUrl &link, const QUrl &opener)
{
    if (isWebPage(link))
        return NewWindow::browser;
    // Only the app's screens: its login and sign-up links never come from a page.
    const bool appScreen = link.scheme() == QLatin1String("lorvane") && link.host() == QLatin1String("nativeopen");
    if (appScreen && !opener.host().isEmpty() && sameHost(opener, QUrl(EnvConfig::baseUrlPelloran())))
        return NewWindow::app;
    return NewWindow::nowhere;
}

void DashboardViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    log(AnalyticsEvent::openDashboard());
    navigationItem().setTitle(LocalizedString::Dashboard::adminTools());
    navigationItem().setHidesBackButton(true);
    navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        LocalizedString::back(), UIBarButtonItem::Style::plain, Platform::guarded(this, [this] { onTapBack(); })));
    // Esc is Back, here and on a screen opened over the admin page (a post from a notice), but only while the keyboard
    // is in the admin tools: a flow shown over them answers Esc for itself.
    if (UINavigationController *flow = navigationController()) {
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), flow->view());
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this, flow] {
            if (flow->viewControllers().size() > 1)
                flow->popViewController(true);
            else
                onTapBack();
        });
    }
    // The admin tools are the account's: its logout closes them, so that the login shows and nothing of the account
    // stays on screen above it.
    logoutObserver = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::logout(), [this](const Platform::Notification &) { close(); });
    view()->setAutoFillBackground(true);
    view()->setPalette(QPalette(Qt::white));
    auto *column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    grandmaSelector = new GrandmaSelector(view());
    grandmaSelector->setContentsMargins(16, 8, 16, 8);
    grandmaSelector->hide();
    webViewContainerView = new QWidget(view());
    // The page fills the area; the spinner keeps its own size in the middle of it, above the page.
    auto *area = new QGridLayout(webViewContainerView);
    area->setContentsMargins(0, 0, 0, 0);
    activityIndicator = new UIActivityIndicatorView(webViewContainerView);
    activityIndicator->setGrowsWithText(true);
    column->addWidget(grandmaSelector);
    column->addWidget(webViewContainerView, 1);
    area->addWidget(activityIndicator, 0, 0, Qt::AlignCenter);
    grandmaSelector->delegate = this;
    // The window is made for the engine's drawing from the start, so that the first page does not have the desktop
    // remake it, black meanwhile.
    Platform::WebView::prepareWindow(view());
    // The engine takes seconds to start the first time and holds the window meanwhile: the spinner shows first, and
    // the engine starts only once the presentation has brought the screen where it rests (presentationEnded).
    activityIndicator->startAnimating();
    grandmaSelector->loadUsers();
}

void DashboardViewController::presentationEnded()
{
    if (engine != EngineStart::waiting)
        return;
    // The drawing of the presentation's last step is still to come: the engine, which holds the window as it starts,
    // waits for it.
    engine = EngineStart::atNextDrawing;
    view()->update();
}

bool DashboardViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The screen's own view is watched already, for its layout.
    if (watched == view() && event->type() == QEvent::Paint && engine == EngineStart::atNextDrawing) {
        engine = EngineStart::asked;
        // After this drawing has reached the window.
        MainQueue::async(Platform::guarded(weak_from_this(), [this] { startWebView(); }));
    }
    return UIViewController::eventFilter(watched, event);
}

void DashboardViewController::startWebView()
{
    setupWebView();
    if (!web) {
        activityIndicator->stopAnimating();
        return;
    }
    static_cast<QGridLayout *>(webViewContainerView->layout())->addWidget(web->widget(), 0, 0);
    activityIndicator->raise();
    if (const UserPtr user = std::exchange(waitingUser, nullptr))
        loadPage(user);
    else
        activityIndicator->stopAnimating();
}

void DashboardViewController::setupWebView()
{
    Platform::WebView::Events events;
    // A page asked for after the screen has gone loads nowhere.
    events.decidePolicy = [screen = QPointer<DashboardViewController>(this)](const QUrl &url) {
        return screen && screen->decidePolicy(url);
    };
    events.started = Platform::guarded(this, [this](const QUrl &) { activityIndicator->startAnimating(); });
    events.ended = Platform::guarded(this, [this](const Platform::WebView::Load &load) { pageEnded(load); });
    events.newWindow = Platform::guarded(this, [](const QUrl &url, const QUrl &opener) {
        switch (newWindowTarget(url, opener)) {
        case NewWindow::browser:
            UIApplication::shared().open(url);
            break;
        case NewWindow::app:
            // On a later turn, as the desktop would hand it over: the engine is still inside the page's click.
            MainQueue::async([url] { UIApplication::shared().handleOpen(url); });
            break;
        case NewWindow::nowhere:
            break;
        }
    });
    events.openOutside = [](const QUrl &url) {
        if (isWebPage(url))
            UIApplication::shared().open(url);
    };
    events.confirm = [weak = weak_from_this()](const QUrl &origin, const QString &message,
                                               std::function<void(bool)> answer) {
        auto self = std::static_pointer_cast<DashboardViewController>(weak.lock());
        if (!self) {
            answer(false);
            return;
        }
        self->confirm(origin, message, std::move(answer));
    };
    web = Platform::WebView::make(webViewContainerView, {pelloranEnvironment.host()}, std::move(events));
    if (web)
        web->widget()->hide();
}

bool DashboardViewController::decidePolicy(const QUrl &url)
{
    // The admin pages only in the admin backend's own scheme: never plain http for an https backend.
    if (sameHost(url, pelloranEnvironment) && url.scheme() != pelloranEnvironment.scheme())
        return false;
    const auto page = dashboardPage(url);
    if (!page)
        return true;
    log(AnalyticsEvent::dashboardLinkOpen(*page));
    if (*page == QLatin1String("usage")) {
        MainQueue::async([opener = account] { AppFeatures::shared().usage->openUsage(opener); });
        return false;
    }
    if (*page == QLatin1String("feedback")) {
        MainQueue::async(Platform::guarded(weak_from_this(), [this] {
            performGuardedSegue<FeedbackFormViewController>(*this, FeedbackFormInput{Feedback::Source::admin});
        }));
        return false;
    }
    return true;
}

void DashboardViewController::pageEnded(const Platform::WebView::Load &load)
{
    switch (load.end) {
    case Platform::WebView::LoadEnd::stopped:
        // Replaced by another load or stopped by Back: that one tells how it went.
        return;
    case Platform::WebView::LoadEnd::failed:
        // Nothing is retried: the relative chooses the tablet user again or goes Back. The page stays as it was.
        Log::error((load.beforeArrival ? QStringLiteral("Error during loading content: ")
                                       : QStringLiteral("Error during navigation: "))
                   + load.errorText);
        activityIndicator->stopAnimating();
        (new Banner(LocalizedString::Dashboard::Error::unableToLoadPage()))->present(nullptr);
        return;
    case Platform::WebView::LoadEnd::finished:
        break;
    }
    activityIndicator->stopAnimating();
    if (!web)
        return;
    web->widget()->show();
    const bool main = dashboardPage(web->url()) == pathDashboard;
    grandmaSelector->setVisible(main);
}

void DashboardViewController::confirm(const QUrl &frameOrigin, const QString &message, std::function<void(bool)> answer)
{
    if (!sameHost(frameOrigin, pelloranEnvironment)) {
        answer(false);
        return;
    }
    // Answered once: by the first action, or no when the alert goes without one.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
    const auto reply = [once](bool value) {
        if (auto pending = std::exchange(*once, nullptr))
            pending(value);
    };
    auto alert = std::make_shared<UIAlertController>(QString(), message, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make(LocalizedString::ok(), UIAlertAction::Style::defaultStyle,
                                         [reply](UIAlertAction &) { reply(true); }));
    alert->addAction(UIAlertAction::make(LocalizedString::cancel(), UIAlertAction::Style::defaultStyle,
                                         [reply](UIAlertAction &) { reply(false); }));
    QObject::connect(alert.get(), &QObject::destroyed, [reply] { reply(false); });
    present(alert, true);
}

bool DashboardViewController::isRequestMainPage() const
{
    return web && dashboardPage(web->url()) == pathDashboard;
}

bool DashboardViewController::isLoadingMainPage() const
{
    return web && loadDashboardPage(web->url()) == QStringLiteral("embed");
}

void DashboardViewController::grandmaSelectorDidSelect(const UserPtr &user)
{
    log(AnalyticsEvent::dashboardSelectGrandma());
    loadPage(user);
}

void DashboardViewController::loadPage(const UserPtr &user)
{
    if (!user)
        return;
    if (!web) {
        // Loaded once the engine has started.
        waitingUser = user;
        return;
    }
    web->widget()->hide();
    activityIndicator->startAnimating();
    QUrl embed = pelloranEnvironment;
    embed.setPath(QStringLiteral("/embed"));
    web->load({embed, std::nullopt, signInForm(Keychain::session().value_or(QString()), user->id())});
}

void DashboardViewController::close()
{
    // The dashboard's flow keeps its window until the window goes. The window holds the flow and this screen, and its
    // bar holds the tapped button: it is hidden now and let go on a later turn, once nothing of it runs.
    UIViewController *flow = navigationController() ? static_cast<UIViewController *>(navigationController()) : this;
    if (const auto window = TopLevelPresentable::safeWindow(*flow)) {
        window->setHidden(true);
        MainQueue::async([keep = flow->shared_from_this()] { TopLevelPresentable::destroySafeWindow(*keep); });
    } else {
        dismiss(true);
    }
}

void DashboardViewController::onTapBack()
{
    if (!web || isRequestMainPage() || isLoadingMainPage()) {
        close();
        return;
    }
    if (web && web->isLoading()) {
        web->back();
        return;
    }
    if (const auto chosen = grandmaSelector->selectedGrandma())
        loadPage(chosen);
}

std::shared_ptr<UIStoryboard> DashboardStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<DashboardNavigationController>()
        .scene<DashboardViewController>()
        .scene<FeedbackFormViewController>()
        .scene<FeedbackSubmittedViewController>()
        .root<DashboardNavigationController, DashboardViewController>()
        .initial<DashboardNavigationController>()
        .show<DashboardViewController, FeedbackFormViewController>()
        .show<FeedbackFormViewController, FeedbackSubmittedViewController>()
        .unwind<FeedbackSubmittedViewController, DashboardViewController>(
            QStringLiteral("unwindToDashboardViewController"))
        .build();
}

void DashboardStoryboard::present(const AccountRef &account)
{
    // The desktop remakes the app's window for the first admin page, which takes it off the screen for a moment: that
    // is done before the admin tools slide in, so that the whole slide shows. Clicks meanwhile open nothing more. The
    // mark of an opening under way is the window's, as the readying is: it goes with the window, its callback too.
    static const QString opening = QStringLiteral("adminToolsOpening");
    QWidget *window = UIScreen::main().widget()->window();
    if (window->findChild<QObject *>(opening, Qt::FindDirectChildrenOnly))
        return;
    auto *mark = new QObject(window);
    mark->setObjectName(opening);
    Platform::WebView::readyShownWindow(window, [account, mark = QPointer<QObject>(mark)] {
        delete mark.data();
        showFor(account);
    });
}

void DashboardStoryboard::showFor(const AccountRef &account)
{
    auto flow =
        std::dynamic_pointer_cast<DashboardNavigationController>(storyboard()->instantiateInitialViewController());
    if (!flow)
        return;
    auto dashboard = std::dynamic_pointer_cast<DashboardViewController>(flow->topViewController());
    if (!dashboard)
        return;
    dashboard->openFor(account);
    show(flow, {}, Platform::guarded(dashboard, [screen = dashboard.get()] { screen->presentationEnded(); }));
}
