#include "Core/Localization/Categories/Dashboard.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Services/WebView.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UITextView.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Main/DashboardNavigationController.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Contacts/ContactDetailHeaderView.h"
#include "Talvik/Feed/FeedSupportViews.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Settings/Dashboard/DashboardViewController.h"
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"
#include "Talvik/Settings/Feedback/FeedbackSubmittedViewController.h"
#include "Talvik/Settings/Integration/IntegrationViewController.h"
#include "Talvik/Settings/Profile/ProfileTableViewController.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/Talvik/Settings/SettingsFixture.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/OpenedLinks.h"
#include "tests/support/VirtualDisplay.h"

#include <QEasingCurve>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <iostream>

using namespace std::chrono_literals;

namespace {

struct UsageRecorder : UsageFeature {
    int opened = 0;
    Account *openedFor = nullptr;
    void openUsage(const AccountRef &account) override
    {
        ++opened;
        openedFor = account.get();
    }
};

DashboardNavigationController *dashboardFlow()
{
    for (const auto &shown : UIApplication::shared().windows())
        if (auto *navigation = dynamic_cast<DashboardNavigationController *>(shown->rootViewController().get());
            navigation && !shown->isHidden())
            return navigation;
    return nullptr;
}

QVariant evaluate(Platform::WebView &web, const QString &script)
{
    QVariant value;
    bool done = false;
    web.runJavaScript(script, [&](const QVariant &result) {
        value = result;
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return value;
}

// A click on the element with that id. The page's own click: a mouse event sent to the offscreen view before the
// engine has drawn the page's first frame for input is dropped, and nothing tells the test when that frame came.
void clickOn(Platform::WebView &web, const QString &id)
{
    const QVariant found =
        evaluate(web, QStringLiteral("(function(){ const e = document.getElementById('%1'); if (!e) return false; "
                                     "e.click(); return true; })()")
                          .arg(id));
    ASSERT_TRUE(found.toBool()) << qPrintable(id);
}

// The person's own click on the element with that id, for what a page may do only on a person's gesture (a new
// window). Repeated until it has had its effect, for the same reason as above.
bool tapUntil(Platform::WebView &web, const QString &id, const std::function<bool()> &done)
{
    for (int attempt = 0; attempt < 40 && !done(); ++attempt) {
        const QVariantList box =
            evaluate(web, QStringLiteral("(function(){ const e = document.getElementById('%1'); "
                                         "e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect(); "
                                         "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                              .arg(id))
                .toList();
        QWidget *target = web.widget()->focusProxy();
        if (box.size() != 2 || !target)
            return false;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
        waitUntil(done, 500ms);
    }
    return done();
}

bool showsPage(DashboardViewController *dashboard, const QString &name)
{
    return dashboard->webView() && DashboardViewController::dashboardPage(dashboard->webView()->url()) == name
           && !dashboard->webView()->isLoading() && dashboard->webView()->widget()->isVisible();
}

// The local backend's admin page of the tests' own: a question, frames that ask or link the app's screens.
bool openChecks(DashboardViewController *dashboard)
{
    evaluate(*dashboard->webView(), QStringLiteral("location.assign('checks')"));
    return waitUntil([&] { return showsPage(dashboard, QStringLiteral("checks")); }, 20s);
}

} // namespace

// Pages and names as the dashboard reads them: only the admin host's.
TEST(Dashboard, PageNamesComeOnlyFromTheAdminHost)
{
    const QString admin = EnvConfig::baseUrlPelloran();
    struct Case {
        QString url;
        std::optional<QString> page;
        std::optional<QString> loadPage;
    };
    const QList<Case> cases = {
        {admin + "/admin/7/dashboard", QStringLiteral("dashboard"), QStringLiteral("admin")},
        {admin + "/admin/7/usage?x=1", QStringLiteral("usage"), QStringLiteral("admin")},
        {admin + "/embed", std::nullopt, QStringLiteral("embed")},
        {admin + "/admin/7", std::nullopt, QStringLiteral("admin")},
        {"https://elsewhere.example/admin/7/usage", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DashboardViewController::dashboardPage(QUrl(c.url)), c.page) << c.url.toStdString();
        EXPECT_EQ(DashboardViewController::loadDashboardPage(QUrl(c.url)), c.loadPage) << c.url.toStdString();
    }
    EXPECT_EQ(DashboardViewController::signInForm(QStringLiteral("a b&c=d"), 42),
              QByteArray("client=talvik&impr_id=42&session=a%20b%26c%3Dd"));
}

// A new window from an admin page: web pages in the desktop's browser; the app's own screens to the app, and only
// when a page or frame of the admin host asks; nothing else anywhere.
TEST(Dashboard, NewWindowLinksGoToTheBrowserTheAppOrNowhere)
{
    using Target = DashboardViewController::NewWindow;
    const QString adminPage = EnvConfig::baseUrlPelloran() + "/admin/7/dashboard";
    const QString otherPage = QStringLiteral("https://elsewhere.example/admin/7/dashboard");
    QUrl otherLoopback(EnvConfig::baseUrlPelloran());
    otherLoopback.setHost(QStringLiteral("localhost"));
    struct Case {
        QString link;
        QString page;
        Target target;
    };
    const QList<Case> cases = {
        {"https://help.example/caregiving", adminPage, Target::browser},
        {"http://localhost:8480/resources", otherPage, Target::browser},
        {"lorvane://nativeopen/settings", adminPage, Target::app},
        {"lorvane://nativeopen/integrations", adminPage, Target::app},
        {"lorvane://nativeopen/usage", adminPage, Target::app},
        {"lorvane://nativeopen/profile", adminPage, Target::app},
        {"lorvane://nativeopen/settings", otherPage, Target::nowhere},
        {"lorvane://nativeopen/settings", EnvConfig::baseUrlPelloran(), Target::app},
        {"lorvane://nativeopen/settings", otherLoopback.toString(), Target::nowhere},
        {"lorvane://nativeopen/settings", QString(), Target::nowhere},
        {"lorvane://autoauth/login?token=T", adminPage, Target::nowhere},
        {"lorvane://auth/success/T", adminPage, Target::nowhere},
        {"lorvane://contact/7", adminPage, Target::nowhere},
        {"javascript:alert(1)", adminPage, Target::nowhere},
        {"file:///etc/passwd", adminPage, Target::nowhere},
        {"mailto:help@family.example", adminPage, Target::nowhere},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DashboardViewController::newWindowTarget(QUrl(c.link), QUrl(c.page)), c.target)
            << c.link.toStdString() << " from " << c.page.toStdString();
}

// The admin tools sign in with the first request's form, show the main page with the selector, other pages without
// it (Back returns to the main page, and from there closes), the usage and feedback pages as the app's own screens,
// a new window in the desktop's browser, a confirm() of the admin host's page and none of another host's frame; a
// logout leaves no value a page stored. A feedback sent from the native page thanks the relative and Close returns to
// the dashboard.
TEST_P(SettingsEndToEnd, AdminDashboardSignInPagesConfirmAndNewWindow)
{
    OpenedLinks opened;
    auto usage = std::make_shared<UsageRecorder>();
    const auto realUsage = AppFeatures::shared().usage;
    AppFeatures::shared().usage = usage;
    AppFeatures::shared().contacts->loadContacts(*Account::current());
    ASSERT_TRUE(waitUntil([] { return !Store::User::editableGrandmas().isEmpty(); }, 10s));
    Account *account = Account::current();
    ASSERT_TRUE(account);

    DashboardStoryboard::present(account->ref());
    ASSERT_TRUE(waitUntil([] { return dashboardFlow() != nullptr; }));
    auto *dashboard = dynamic_cast<DashboardViewController *>(dashboardFlow()->topViewController().get());
    ASSERT_TRUE(dashboard);
    ASSERT_TRUE(waitUntil([&] { return dashboard->webView() != nullptr; }, 30s)) << "the web engine loads";
    Platform::WebView &web = *dashboard->webView();
    ASSERT_TRUE(waitUntil([&] { return showsPage(dashboard, QStringLiteral("dashboard")); }, 30s));
    settle();
    EXPECT_TRUE(dashboard->grandmaSelector->isVisible());
    QJsonObject embed;
    for (const QJsonValue &request : backend->requests())
        if (request[QStringLiteral("path")].toString() == QLatin1String("/embed"))
            embed = request.toObject();
    EXPECT_EQ(embed[QStringLiteral("method")].toString(), QStringLiteral("POST"));
    EXPECT_EQ(embed[QStringLiteral("fields")][QStringLiteral("impr_id")].toString(), QStringLiteral("1"));
    EXPECT_EQ(embed[QStringLiteral("fields")][QStringLiteral("session")].toString(), QStringLiteral("<hidden>"));
    // The engine draws the page's first frame on its own time, after the load has ended.
    QTest::qWait(500);
    settle();
    TestScreenshots::save(shot("dashboard-1-main"));
    EXPECT_EQ(evaluate(web, QStringLiteral("document.querySelectorAll('button, iframe, script').length")).toInt(), 0)
        << "the person's admin page holds nothing of the tests'";

    clickOn(web, QStringLiteral("settings"));
    ASSERT_TRUE(waitUntil([&] { return showsPage(dashboard, QStringLiteral("settings")); }, 20s));
    settle();
    EXPECT_FALSE(dashboard->grandmaSelector->isVisible());
    TestScreenshots::save(shot("dashboard-2-page"));
    dashboard->onTapBack();
    ASSERT_TRUE(waitUntil([&] { return showsPage(dashboard, QStringLiteral("dashboard")); }, 20s));
    settle();

    clickOn(web, QStringLiteral("usage"));
    ASSERT_TRUE(waitUntil([&] { return usage->opened == 1; }));
    EXPECT_EQ(usage->openedFor, account) << "the usage page opens for the account the admin tools serve";
    clickOn(web, QStringLiteral("feedback"));
    ASSERT_TRUE(waitUntil([&] {
        return dynamic_cast<FeedbackFormViewController *>(dashboardFlow()->topViewController().get()) != nullptr;
    }));
    auto *form = dynamic_cast<FeedbackFormViewController *>(dashboardFlow()->topViewController().get());
    EXPECT_EQ(form->source, Feedback::Source::admin);
    form->textView->setPlainText(QStringLiteral("The admin pages help."));
    form->onTapSubmit();
    ASSERT_TRUE(waitUntil([&] {
        return dynamic_cast<FeedbackSubmittedViewController *>(dashboardFlow()->topViewController().get()) != nullptr;
    }));
    dynamic_cast<FeedbackSubmittedViewController *>(dashboardFlow()->topViewController().get())->onTapClose();
    settle();
    EXPECT_EQ(dashboardFlow()->topViewController().get(), dashboard) << "Close returns to the dashboard";
    EXPECT_TRUE(showsPage(dashboard, QStringLiteral("dashboard"))) << "native pages leave the web page as it was";

    ASSERT_TRUE(tapUntil(web, QStringLiteral("help"), [&] { return !opened.urls.isEmpty(); }));
    EXPECT_EQ(opened.urls.first().host(), QStringLiteral("localhost"));

    ASSERT_TRUE(openChecks(dashboard));
    settle();
    // The frame of the other loopback name asked too, and was answered no without an alert.
    EXPECT_FALSE(shownAlert());

    // A page's confirm() waits for its answer in a loop of its own, under the click: the person's tap on OK comes
    // from within that loop, as a timer's does here, never from the test's wait below it.
    QStringList asked;
    QTimer person;
    person.setInterval(50);
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (UIAlertController *alert = shownAlert()) {
            asked.append(alert->message());
            alert->tap(alert->actions().front());
        }
    });
    person.start();
    clickOn(web, QStringLiteral("ask"));
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    person.stop();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Remove this photo?")}) << "asked once";
    ASSERT_TRUE(waitUntil([&] { return evaluate(web, QStringLiteral("document.title")).toString() == "yes"; }));
    EXPECT_EQ(evaluate(web, QStringLiteral("localStorage.getItem('seen')")).toString(), QStringLiteral("checks"));

    dashboard->onTapBack();
    ASSERT_TRUE(waitUntil([&] { return showsPage(dashboard, QStringLiteral("dashboard")); }, 20s));
    settle();
    dashboard->onTapBack();
    settle();
    EXPECT_FALSE(dashboardFlow()) << "Back on the main page closes the dashboard";

    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    QWidget host;
    auto fresh = Platform::WebView::make(&host, {QStringLiteral("127.0.0.1")}, {});
    ASSERT_TRUE(fresh);
    bool loaded = false;
    fresh->load({QUrl(backend->origin() + QStringLiteral("/admin/1/settings")), std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return !fresh->isLoading() && fresh->url().path().endsWith("settings"); }, 20s));
    (void)loaded;
    EXPECT_TRUE(evaluate(*fresh, QStringLiteral("localStorage.getItem('seen')")).isNull()) << "gone with the logout";
    AppFeatures::shared().usage = realUsage;
}

// While the first page loads, the spinner keeps its own size, grown with the text, in the middle of the page's area.
// A page that fails stops it, leaves one log line and shows the red "Unable to load this page"; the page that was not
// signed in stays hidden.
TEST_P(SettingsEndToEnd, AdminPageThatFailsToLoadSaysSo)
{
    AppFeatures::shared().contacts->loadContacts(*Account::current());
    ASSERT_TRUE(waitUntil([] { return !Store::User::editableGrandmas().isEmpty(); }, 10s));
    backend->failNext(QStringLiteral("/embed"), 1, 500, std::nullopt, true);
    CapturedOutput output;
    Account *account = Account::current();
    ASSERT_TRUE(account);
    DashboardStoryboard::present(account->ref());
    ASSERT_TRUE(waitUntil([] { return dashboardFlow() != nullptr; }));
    auto *dashboard = dynamic_cast<DashboardViewController *>(dashboardFlow()->topViewController().get());
    ASSERT_TRUE(dashboard);
    ASSERT_TRUE(waitUntil([&] { return dashboard->webView() != nullptr; }, 30s));
    UIActivityIndicatorView *spinner = dashboard->activityIndicator;
    ASSERT_TRUE(waitUntil([&] { return spinner->isVisible(); }));
    settle();
    EXPECT_EQ(spinner->size(), spinner->sizeHint());
    // As large as the texts make it, beside the usual spinner's size.
    EXPECT_EQ(spinner->width(), qRound(UIActivityIndicatorView().sizeHint().width() * GetParam()));
    EXPECT_LE((spinner->geometry().center() - dashboard->webViewContainerView->rect().center()).manhattanLength(), 2);
    TestScreenshots::save(shot("dashboard-3-loading"));
    ASSERT_TRUE(waitUntil([&] { return !backend->fieldsSentTo(QStringLiteral("/embed")).isEmpty(); }, 30s));
    backend->release(QStringLiteral("/embed"));

    const bool told =
        waitUntil([] { return TestBanners::texts().contains(QStringLiteral("Unable to load this page")); }, 30s);
    settle();
    const QString log = QString::fromUtf8(output.text());
    ASSERT_TRUE(told);
    EXPECT_EQ(log.count(QStringLiteral("Error during")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("session="))) << log.toStdString();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(dashboard->webView()->widget()->isVisible());
    TestScreenshots::save(shot("dashboard-4-failed"));
}

namespace {

// The app as a person starts it, logged in as the demo relative against the local backend, with the admin tools
// opened from the feed.
class AdminToolsRoad : public SettingsEndToEnd {
protected:
    void TearDown() override
    {
        UIApplication::shared().terminate();
        settle();
        SettingsEndToEnd::TearDown();
    }

    // The feed's admin tools button, once the server's settings and the contacts have brought it.
    static UIBarButtonItem *adminButton(FeedTableViewController &feed)
    {
        for (const auto &item : feed.navigationItem().leftBarButtonItems())
            if (item->accessibilityLabel() == LocalizedString::Dashboard::adminTools() && item->view()
                && item->view()->isVisible())
                return item.get();
        return nullptr;
    }

    // Starts the app: its feed, once it shows the Admin button.
    FeedTableViewController *launchToFeed()
    {
        // The games highlight was seen before: the feed is not covered.
        Defaults::setLastShownGameDashboardShowcase(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        host->setHidden(true);
        delegate = std::make_shared<AppDelegate>();
        UIApplication::shared().launch(delegate, {});
        UIApplication::shared().becomeActive();
        auto *tabs = dynamic_cast<MainTabBarController *>(delegate->window->rootViewController().get());
        auto *feedTab = tabs ? dynamic_cast<FeedNavigationController *>(tabs->selectedViewController().get()) : nullptr;
        auto *feed =
            feedTab ? dynamic_cast<FeedTableViewController *>(feedTab->viewControllers().front().get()) : nullptr;
        EXPECT_TRUE(feed);
        if (!feed || !waitUntil([&] { return adminButton(*feed) != nullptr; }, 30s)) {
            ADD_FAILURE() << "the server enables the admin tools";
            return nullptr;
        }
        return feed;
    }

    // Starts the app, its window of that size when one is given, and clicks the feed's Admin button: the admin tools,
    // once their main page shows.
    DashboardViewController *openAdminTools(const QSize &window = {})
    {
        if (window.isValid())
            UIScreen::main().resize(window);
        FeedTableViewController *feed = launchToFeed();
        if (!feed)
            return nullptr;
        QWidget *admin = adminButton(*feed)->view();
        QTest::mouseClick(admin, Qt::LeftButton, {}, admin->rect().center());
        // The click shows the admin tools' window with its spinner at once; the engine, which takes seconds to start
        // the first time, starts only once that window has been drawn.
        auto *dashboard = dashboardFlow()
                              ? dynamic_cast<DashboardViewController *>(dashboardFlow()->topViewController().get())
                              : nullptr;
        EXPECT_TRUE(dashboard && dashboard->view()->isVisible()) << "shown by the click";
        if (!dashboard)
            return nullptr;
        EXPECT_TRUE(dashboard->activityIndicator->isVisible() && dashboard->activityIndicator->isAnimating());
        EXPECT_FALSE(dashboard->webView()) << "the engine starts after the window is drawn";
        QWidget *toolsWindow = dashboard->view()->window();
        const WId shownAs = toolsWindow->winId();
        TestScreenshots::save(
            shot(
                QStringLiteral("admin-tools-first-opening-%1x%2").arg(toolsWindow->width()).arg(toolsWindow->height())),
            toolsWindow);
        if (!waitUntil([&] { return showsPage(dashboard, QStringLiteral("dashboard")); }, 30s))
            return nullptr;
        // Where the desktop draws windows through OpenGL, a window remade for the page showed black meanwhile.
        EXPECT_EQ(toolsWindow->winId(), shownAs) << "the window was remade for the page";
        return dashboard;
    }

    std::shared_ptr<AppDelegate> delegate;
};

} // namespace

// From the feed to the settings: Admin opens the admin tools, and the admin page's link to the app's settings, which
// the page opens in a new window, brings the settings screen up over them; a logout there closes both.
TEST_P(AdminToolsRoad, TheAdminPagesLeadToTheSettings)
{
    OpenedLinks outside;
    DashboardViewController *dashboard = openAdminTools();
    ASSERT_TRUE(dashboard);

    ASSERT_TRUE(tapUntil(*dashboard->webView(), QStringLiteral("app-settings"), [] { return screen() != nullptr; }));
    settle();
    EXPECT_TRUE(screen()->view()->isVisible());
    EXPECT_TRUE(outside.urls.isEmpty()) << "the app's own link stays in the app";
    EXPECT_TRUE(dashboardFlow()) << "the admin tools stay under the settings";
    TestScreenshots::save(shot("from-admin-tools"));

    // A logout from those settings closes them and the admin tools, which are the account's too: the login shows
    // with nothing of the account above it.
    User::logout();
    EXPECT_TRUE(waitUntil([] { return !screen() && !dashboardFlow(); }));
}

// The settings opened from the admin page and closed again leave the keyboard where it was, on the link clicked,
// without a focus ring: covered by the settings, the page took the keyboard's leaving as a Tab, and showed the ring
// on the next link, "Linked accounts".
TEST_P(AdminToolsRoad, ClosingTheSettingsOpenedFromTheAdminPageLeavesNoFocusRing)
{
    DashboardViewController *dashboard = openAdminTools();
    ASSERT_TRUE(dashboard);
    Platform::WebView &web = *dashboard->webView();
    ASSERT_TRUE(tapUntil(web, QStringLiteral("app-settings"), [] { return screen() != nullptr; }));
    settle();
    const auto focused = [&] {
        return evaluate(web,
                        QStringLiteral("(function(){ const e = document.activeElement; "
                                       "return e ? e.id + (e.matches(':focus-visible') ? ' ringed' : '') : ''; })()"))
            .toString()
            .toStdString();
    };
    EXPECT_EQ(focused(), "app-settings");
    UIBarButtonItem *done = screen()->navigationItem().leftBarButtonItem().get();
    ASSERT_TRUE(done && done->view());
    QTest::mouseClick(done->view(), Qt::LeftButton, {}, done->view()->rect().center());
    ASSERT_TRUE(waitUntil([] { return screen() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return web.widget()->isVisible(); }));
    settle();
    EXPECT_EQ(focused(), "app-settings");
    QWidget *keyboard = QApplication::focusWidget();
    EXPECT_TRUE(keyboard && (keyboard == web.widget() || web.widget()->isAncestorOf(keyboard)))
        << "the keyboard is back in the page";
    TestScreenshots::save(shot("admin-tools-after-settings"));
}

// A frame of another host in the admin page cannot open the app's screens: its link to "My profile" opens nothing,
// while a frame of the admin host opens the settings. The other frame's click was taken first, so that its link would
// have been handled first.
TEST_P(AdminToolsRoad, OnlyFramesOfTheAdminHostOpenTheAppsScreens)
{
    OpenedLinks outside;
    DashboardViewController *dashboard = openAdminTools();
    ASSERT_TRUE(dashboard);
    ASSERT_TRUE(openChecks(dashboard));
    Platform::WebView &web = *dashboard->webView();
    CapturedOutput output;
    const auto clickedFrom = [&](const QString &host) {
        return QUrl(evaluate(web, QStringLiteral("document.body.dataset.clicked || ''")).toString()).host() == host;
    };
    ASSERT_TRUE(tapUntil(web, QStringLiteral("other-links"), [&] { return clickedFrom(QStringLiteral("localhost")); }));
    ASSERT_TRUE(tapUntil(web, QStringLiteral("own-links"), [] { return screen() != nullptr; }));
    settle();
    const QString log = QString::fromUtf8(output.text());
    EXPECT_EQ(log.count(QStringLiteral("Attempting to handle url")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("nativeopen/profile"))) << log.toStdString();
    EXPECT_TRUE(outside.urls.isEmpty());
}

// A newcomer reaches the linked accounts in two clicks: Admin on the feed, then the admin page's "Linked accounts",
// which opens the linked-accounts screen since the demo family has Facebook linking.
TEST_P(AdminToolsRoad, TheAdminPagesLinkedAccountsOpenTheLinkedAccountsScreen)
{
    DashboardViewController *dashboard = openAdminTools();
    ASSERT_TRUE(dashboard);
    EXPECT_TRUE(Defaults::facebookIntegrationEnabled());
    ASSERT_TRUE(tapUntil(*dashboard->webView(), QStringLiteral("app-integrations"),
                         [] { return top<IntegrationViewController>() != nullptr; }));
    settle();
    EXPECT_TRUE(top<IntegrationViewController>()->view()->isVisible());
    TestScreenshots::save(shot("linked-accounts-from-admin-tools"));
}

namespace {

// The own profile shown now, wherever it was opened: in the feed's tab or over the admin tools.
ProfileTableViewController *shownProfile()
{
    for (const auto &shown : UIApplication::shared().windows()) {
        if (shown->isHidden())
            continue;
        for (auto at = shown->rootViewController(); at; at = at->presentedViewController()) {
            UIViewController *top = at.get();
            if (auto *tabs = dynamic_cast<UITabBarController *>(top))
                top = tabs->selectedViewController().get();
            if (auto *navigation = dynamic_cast<UINavigationController *>(top))
                top = navigation->topViewController().get();
            if (auto *profile = dynamic_cast<ProfileTableViewController *>(top);
                profile && profile->isViewLoaded() && profile->view()->isVisible())
                return profile;
        }
    }
    return nullptr;
}

} // namespace

// "My profile" from the admin page and from the feed's picture shows the whole header, its name, place, temperature
// and birthday, with the posts' title right below it: nothing of the header under the posts, no empty band between.
TEST_P(AdminToolsRoad, MyProfileShowsItsWholeHeaderFromTheAdminToolsAndTheFeed)
{
    // The smallest window a person may make.
    DashboardViewController *dashboard = openAdminTools(QSize(360, 640));
    ASSERT_TRUE(dashboard);
    const auto checkHeader = [&](const QString &road) {
        SCOPED_TRACE(road.toStdString());
        ProfileTableViewController *profile = shownProfile();
        ASSERT_TRUE(profile);
        UITableView *table = profile->tableView();
        ContactDetailHeaderView *header = nullptr;
        PostTableViewSectionTitle *title = nullptr;
        // The profile opened from a link fetches the person first.
        ASSERT_TRUE(waitUntil(
            [&] {
                settle();
                header = profile->header();
                title = table->findChild<PostTableViewSectionTitle *>();
                return header && title && title->isVisible() && header->birthdayContainer->isVisible()
                       && header->weatherTemperatureLabel->isVisible() && !profile->isRefreshing();
            },
            20s));
        settle();
        // A reload of the table makes its section title anew: take the one shown now.
        header = profile->header();
        title = nullptr;
        for (auto *each : table->findChildren<PostTableViewSectionTitle *>())
            if (each->isVisible())
                title = each;
        ASSERT_TRUE(header && title);
        QWidget *window = profile->view()->window();
        TestScreenshots::save(
            shot(QStringLiteral("my-profile-%1-%2x%3").arg(road).arg(window->width()).arg(window->height())), window);
        const int posts = title->mapTo(table->viewport(), QPoint(0, 0)).y();
        int lowest = 0;
        for (QWidget *row :
             std::initializer_list<QWidget *>{header->nameLabel, header->locationLabel, header->weatherTemperatureLabel,
                                              header->birthdayContainer}) {
            const int bottom = row->mapTo(table->viewport(), QPoint(0, row->height())).y();
            EXPECT_LE(bottom, posts) << row->metaObject()->className() << " runs under the posts";
            lowest = std::max(lowest, bottom);
        }
        EXPECT_LE(posts - lowest, 40) << "an empty band above the posts";
    };

    // At the smallest window, and again once the person has made it the usual size.
    const auto checkBothSizes = [&](const QString &road) {
        checkHeader(road);
        ProfileTableViewController *profile = shownProfile();
        ASSERT_TRUE(profile);
        profile->view()->window()->resize(UIScreen::defaultWidth, UIScreen::defaultHeight);
        settle();
        checkHeader(road);
    };
    ASSERT_TRUE(tapUntil(*dashboard->webView(), QStringLiteral("app-profile"), [] { return shownProfile(); }));
    checkBothSizes(QStringLiteral("admin-tools"));
    for (const auto &shown : UIApplication::shared().windows())
        if (shown != delegate->window)
            shown->setHidden(true);
    settle();

    auto *tabs = dynamic_cast<MainTabBarController *>(delegate->window->rootViewController().get());
    auto *feedTab = dynamic_cast<FeedNavigationController *>(tabs->selectedViewController().get());
    auto *feed = dynamic_cast<FeedTableViewController *>(feedTab->viewControllers().front().get());
    QWidget *picture = nullptr;
    for (const auto &item : feed->navigationItem().rightBarButtonItems())
        if (item->customView() && item->customView()->accessibleName() == LocalizedString::Profile::title())
            picture = item->customView();
    ASSERT_TRUE(picture);
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return shownProfile(); }));
    checkBothSizes(QStringLiteral("feed"));
}

namespace {

// How dark a colour looks, 0 to 255.
int lightness(QRgb pixel)
{
    return qGray(pixel);
}

// The pixels in `area` of the picture, outside `left out`, that are darker by far than the page's white would be.
int darkPixels(const QImage &picture, const QRect &area, const QRect &leftOut, int whiteLooks)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!leftOut.contains(x, y) && lightness(picture.pixel(x, y)) < whiteLooks - 60)
                ++count;
    return count;
}

} // namespace

// A comment on the person's post while the admin tools are open: the "New Comment!" alert shows over the admin page,
// which stays in sight under the alert's dimming; View opens the post over the admin tools, and its Back, Alt+Left
// and Esc each lead back to the admin page, as they lead back to the feed from a post opened there.
TEST_P(AdminToolsRoad, APostOpenedFromANoticeOverTheAdminToolsLeadsBackToThem)
{
    DashboardViewController *dashboard = openAdminTools();
    ASSERT_TRUE(dashboard);
    qint64 ownPost = 0;
    for (const QJsonValue &post : backend->stored(QStringLiteral("posts")))
        if (post[QStringLiteral("author_id")].toInteger() == DevBackend::Demo::relativeId)
            ownPost = post[QStringLiteral("id")].toInteger();
    ASSERT_NE(ownPost, 0);
    QWidget *screenWidget = UIScreen::main().widget();
    QWidget *page = dashboard->webView()->widget();
    // The engine draws the page's first frame on its own time, after the load has ended.
    QTest::qWait(500);
    settle();
    const QRect pageArea(page->mapTo(screenWidget, QPoint(0, 0)), page->size());
    const int inSight = darkPixels(screenWidget->grab().toImage(), pageArea, {}, 255);
    ASSERT_GT(inSight, 50) << "the admin page shows its words";

    const auto back = [&](const std::string &how) {
        auto *post = dynamic_cast<PostDetailViewController *>(dashboardFlow()->topViewController().get());
        ASSERT_TRUE(post);
        if (how == "Back") {
            QWidget *button = post->navigationItem().leftBarButtonItem()->view();
            ASSERT_TRUE(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        } else {
            QApplication::setActiveWindow(screenWidget->window());
            QWidget *focused = QApplication::focusWidget();
            ASSERT_TRUE(focused && post->view()->isAncestorOf(focused)) << "the keyboard is in the post";
            QTest::keyClick(focused, how == "Esc" ? Qt::Key_Escape : Qt::Key_Left,
                            how == "Esc" ? Qt::NoModifier : Qt::AltModifier);
        }
    };
    for (const std::string how : {"Back", "Alt+Left", "Esc"}) {
        SCOPED_TRACE(how);
        backend->control(QStringLiteral("comment"), {{"author_id", 3}, {"post_id", ownPost}, {"text", "Lovely!"}});
        UIAlertController *alert = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (alert = shownAlert()) && alert->appearance() == UIViewController::Appearance::appeared; },
            30s));
        EXPECT_EQ(alert->alertTitle(), QStringLiteral("New Comment!"));
        settle();
        if (how == "Back") {
            TestScreenshots::save(shot("admin-tools-under-new-comment"));
            QWidget *card = alert->view()->findChild<QWidget *>(QStringLiteral("alertCard"));
            ASSERT_TRUE(card);
            const QRect cardArea(card->mapTo(screenWidget, QPoint(0, 0)), card->size());
            // The dimming darkens the page's white to about 155: the page's words stay darker than that.
            EXPECT_GT(darkPixels(screenWidget->grab().toImage(), pageArea, cardArea, 155), inSight / 4)
                << "the admin page is out of sight under the alert";
        }
        alert->tap(alert->preferredAction()); // View
        ASSERT_TRUE(waitUntil([] {
            return dynamic_cast<PostDetailViewController *>(dashboardFlow()->topViewController().get()) != nullptr;
        }));
        settle();
        if (how == "Back")
            TestScreenshots::save(shot("admin-tools-post-from-notice"));
        back(how);
        settle();
        EXPECT_EQ(dashboardFlow()->topViewController().get(), dashboard) << "back on the admin page";
        EXPECT_TRUE(page->isVisible());
    }
    // On the admin page Esc is the page's Back, which on the main page closes the admin tools.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && (focused == dashboard->view() || dashboard->view()->isAncestorOf(focused)));
    QTest::keyClick(focused, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(dashboardFlow());
}

INSTANTIATE_TEST_SUITE_P(FontScales, AdminToolsRoad, ::testing::Values(1.0, 2.0));

namespace {

// The admin tools' first opening, the web engine not yet started and the app's window not yet readied for its pages.
class FirstAdminOpening : public AdminToolsRoad { };

// Counts the drawings of a widget while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget *watched, int &count)
        : count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    int &count;
};

} // namespace

// The first opening slides in as every later one does, where the desktop draws through OpenGL, as seen on an X display:
// the window is remade for the web pages (the short blink) before the admin tools come, and is neither remade nor held
// while they slide in; the engine, whose first start holds the window, starts once they are in. It held the admin
// tools at the bottom edge for most of their slide, and then they were in at once. The moments are on the app's clock,
// pinned and moved on frame by frame; the program runs itself with only this test on a display of its own.
TEST_P(FirstAdminOpening, SlidesInAsEveryLaterOpeningDoes)
{
    const char *const childVariable = "TALVIK_FIRST_ADMIN_OPENING_CHILD";
    if (!qEnvironmentVariableIsSet(childVariable)) {
        runTestOnDisplay(QStringLiteral("FontScales/FirstAdminOpening.SlidesInAsEveryLaterOpeningDoes/0"),
                         childVariable, false);
        return;
    }
    UIViewAnimation::setAnimationsEnabled(true);
    const auto unpin = qScopeGuard([] {
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        UIViewAnimation::setAnimationsEnabled(false);
    });
    FeedTableViewController *feed = launchToFeed();
    ASSERT_TRUE(feed);
    QWidget *window = UIScreen::main().widget();
    ASSERT_TRUE(waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    settle();
    const WId before = window->winId();

    Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now());
    QWidget *admin = adminButton(*feed)->view();
    CapturedOutput readying;
    QTest::mouseClick(admin, Qt::LeftButton, {}, admin->rect().center());
    const bool opened = waitUntil([] { return dashboardFlow() != nullptr; }, 20s);
    const QString readyingLog = QString::fromUtf8(readying.text());
    ASSERT_TRUE(opened);
    // The window shares its graphics context with the web views from the program's start.
    EXPECT_FALSE(readyingLog.contains(QStringLiteral("AA_ShareOpenGLContexts"))) << readyingLog.toStdString();
    const bool remade = window->winId() != before;
    if (!remade)
        std::cout << "the display draws no OpenGL: the window needed no readying" << std::endl;
    EXPECT_TRUE(window->windowHandle()->isExposed()) << "the admin tools come once the window is back";
    const WId shownAs = window->winId();
    auto *dashboard = dynamic_cast<DashboardViewController *>(dashboardFlow()->topViewController().get());
    ASSERT_TRUE(dashboard);
    QWidget *sheet = dashboardFlow()->view();
    const int height = sheet->height();
    EXPECT_EQ(sheet->y(), height) << "below the window's bottom edge";

    // Frame by frame: the window stays as it is and on the screen, the engine waits, and the sheet is where the
    // slide's time puts it (0.35 s on the default curve). The admin page is drawn as the slide moves it, not over and
    // over meanwhile.
    const QEasingCurve curve(QEasingCurve::InOutQuad);
    int last = sheet->y();
    int drawings = 0;
    PaintCounter counter(dashboard->view(), drawings);
    constexpr int frames = 21;
    for (int frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE(frame);
        Platform::DateFormatEnvironment::advance(16ms);
        settle();
        EXPECT_EQ(window->winId(), shownAs) << "remade during the slide";
        EXPECT_TRUE(window->windowHandle()->isExposed());
        const double part = curve.valueForProgress(std::min(1.0, frame * 16 / 350.0));
        EXPECT_NEAR(sheet->y(), height * (1 - part), 2);
        EXPECT_LT(sheet->y(), last);
        last = sheet->y();
        if (frame == 7 || frame == 11 || frame == 15)
            TestScreenshots::save(shot(QStringLiteral("admin-tools-first-opening-frame-%1").arg(frame)), window);
        if (sheet->y() > 0) {
            EXPECT_FALSE(dashboard->webView()) << "the engine's first start would hold the window";
        }
    }
    EXPECT_LE(drawings, 2 * frames) << "drawn again and again while it slid in";
    Platform::DateFormatEnvironment::advance(16ms);
    settle();
    EXPECT_EQ(sheet->y(), 0);

    Platform::DateFormatEnvironment::setNow(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return dashboard->webView() != nullptr; }, 30s)) << "the engine starts once in";
    ASSERT_TRUE(waitUntil([&] { return showsPage(dashboard, QStringLiteral("dashboard")); }, 30s));
    EXPECT_EQ(window->winId(), shownAs) << "the window was remade for the page";
}

INSTANTIATE_TEST_SUITE_P(FontScales, FirstAdminOpening, ::testing::Values(1.0));
