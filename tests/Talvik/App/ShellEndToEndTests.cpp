#include "Core/API/Error/APIResultError.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Login/LoginEmailViewController.h"
#include "Talvik/Login/LoginLinkViewController.h"
#include "Talvik/Login/LoginNavigationController.h"
#include "Talvik/Login/PausedModalViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/SlowKeychain.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

using namespace std::chrono_literals;

namespace {

UIViewController *topmost()
{
    const auto window = UIApplication::shared().keyWindow();
    if (!window || !window->rootViewController())
        return nullptr;
    return &UIViewControllerExt::topmostViewController(*window->rootViewController());
}

template <class T>
T *waitForScreen(std::chrono::milliseconds timeout = 10s)
{
    waitUntil([] { return dynamic_cast<T *>(topmost()) != nullptr; }, timeout);
    return dynamic_cast<T *>(topmost());
}

void screenshot(const QString &step, double scale)
{
    settle();
    const QString folder = TestScreenshots::folder();
    const QString path = QDir(folder).filePath(QStringLiteral("shell-%1-%2.png").arg(step).arg(scale, 0, 'f', 1));
    EXPECT_TRUE(UIScreen::main().widget()->grab().save(path)) << path.toStdString();
}

// A clean installation, started the way the program starts.
class FreshInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        Defaults::clear();
        Defaults::setHasLaunched(false);
        Store::User::clearMemory();
        QuietFeatures::install(std::make_shared<QuietFeatures>());
    }
    void TearDown() override
    {
        UIApplication::shared().terminate();
        settle();
        for (const auto &window : UIApplication::shared().windows())
            window->setHidden(true);
        QCoreApplication::processEvents();
        UIFont::setFontScale(1.0);
    }
    std::shared_ptr<AppDelegate> start()
    {
        auto delegate = std::make_shared<AppDelegate>();
        UIApplication::shared().launch(delegate, {});
        UIApplication::shared().becomeActive();
        return delegate;
    }

    OpenedLinks opened;
};

class ShellEndToEnd : public FreshInstall, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        FreshInstall::SetUp();
        UIFont::setFontScale(GetParam());
    }
};

// A keyring that holds the logout's removal of the session (off the main thread) until `letGo`, as one that asks to be
// unlocked first: the logout runs on meanwhile.
class LogoutHoldingKeychain : public Platform::InMemoryKeychain {
public:
    Platform::Result<Platform::Unit, Platform::KeychainError> remove(const QString &account) override
    {
        if (account.endsWith(QStringLiteral("session")) && QThread::currentThread() != qApp->thread()) {
            std::unique_lock lock(gate);
            opened.wait(lock, [this] { return released; });
        }
        return InMemoryKeychain::remove(account);
    }
    void letGo()
    {
        {
            std::lock_guard lock(gate);
            released = true;
        }
        opened.notify_all();
    }

private:
    std::mutex gate;
    std::condition_variable opened;
    bool released = false;
};

// Runs `then` once, on the event loop's next turn after the program has handled a successful reply from `path`
// (it logs each reply before handing it on).
class AfterReply {
public:
    AfterReply(QString path, std::function<void()> then)
    {
        watched = std::move(path);
        action = std::move(then);
        previous = qInstallMessageHandler(&AfterReply::message);
    }
    ~AfterReply()
    {
        qInstallMessageHandler(previous);
        action = nullptr;
    }

private:
    static void message(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (action && text.startsWith(QStringLiteral("Response: 200 ")) && text.contains(watched))
            QMetaObject::invokeMethod(qApp, std::exchange(action, nullptr), Qt::QueuedConnection);
        if (previous)
            previous(type, context, text);
    }
    static inline QString watched;
    static inline std::function<void()> action;
    static inline QtMessageHandler previous = nullptr;
};

} // namespace

// A fresh start logs in by the mailed link, shows the tabs, and is covered while the plan is paused.
TEST_P(ShellEndToEnd, FromAFreshStartToTheTabsAndThroughAPausedPlan)
{
    const double scale = GetParam();
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());

    auto delegate = start();
    auto *email = waitForScreen<LoginEmailViewController>();
    ASSERT_TRUE(email) << "no session: the tab bar opens the e-mail login";
    EXPECT_TRUE(dynamic_cast<MainTabBarController *>(delegate->window->rootViewController().get()));
    screenshot(QStringLiteral("1-email-login"), scale);

    // A link-only account, typed with blanks and a line break around it.
    email->emailTextField->setText(QStringLiteral("  elsa@family.example\n"));
    email->onEditingChangedEmail();
    email->continueButton->click();
    auto *link = waitForScreen<LoginLinkViewController>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->email, QStringLiteral("elsa@family.example"));
    EXPECT_FALSE(link->passwordButton->isVisible()) << "a link-only account has no password";
    screenshot(QStringLiteral("2-login-link"), scale);

    // The demo relative's mailed link, handed to the running program as a second start hands it over.
    backend.setPlanPaused(true);
    EXPECT_TRUE(UIApplication::shared().handleOpen(QUrl(backend.loginLink())));
    ASSERT_TRUE(waitUntil([] { return Keychain::session().has_value() && Defaults::pausedSubscription(); }, 30s));
    waitUntil([] { return !dynamic_cast<LoginLinkViewController *>(topmost()); });
    auto *tabs = dynamic_cast<MainTabBarController *>(delegate->window->rootViewController().get());
    ASSERT_TRUE(tabs);
    EXPECT_FALSE(dynamic_cast<LoginNavigationController *>(tabs->presentedViewController().get()))
        << "the login flow closed";
    EXPECT_TRUE(dynamic_cast<FeedNavigationController *>(tabs->selectedViewController().get()));
    // The registration's reply may switch the daily activity on just now: the tabs follow it on a later turn.
    waitUntil([&] { return tabs->viewControllers().size() == (Defaults::tidewellEnabled() ? 4u : 3u); });
    EXPECT_EQ(tabs->viewControllers().size(), Defaults::tidewellEnabled() ? 4u : 3u);
    EXPECT_TRUE(opened.urls.isEmpty()) << "the local backend is a test environment: no auto-auth page";
    EXPECT_TRUE(Defaults::hasLaunched());
    // The registration that follows the login reports the pause: the card covers the tabs at once.
    EXPECT_TRUE(waitForScreen<PausedModalViewController>()) << "paused right after the login";
    screenshot(QStringLiteral("3-paused-at-login"), scale);

    // The next start finds the plan paused: the card covers the tabs, and a click beside it does not close it.
    UIApplication::shared().terminate();
    delegate = start();
    auto *paused = waitForScreen<PausedModalViewController>();
    ASSERT_TRUE(paused);
    screenshot(QStringLiteral("4-paused"), scale);

    // The backend lifts the pause; a click beside the card asks again and the card goes.
    backend.setPlanPaused(false);
    Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now().addSecs(5));
    paused->didTapBackground();
    Platform::DateFormatEnvironment::setNow(std::nullopt);
    EXPECT_TRUE(waitUntil([] { return !dynamic_cast<PausedModalViewController *>(topmost()); }, 10s));
    screenshot(QStringLiteral("5-pause-lifted"), scale);
}

INSTANTIATE_TEST_SUITE_P(FontScales, ShellEndToEnd, ::testing::Values(1.0, 2.0),
                         [](const auto &info) { return info.param == 1.0 ? "scale1" : "scale2"; });

// A login link is used up once the backend accepts it, so that login must outlive a quit during the transition.
TEST_F(FreshInstall, ALoginLinkTheBackendAcceptedSurvivesAQuitBeforeTheLoginScreenCloses)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    // The keyring takes its time to keep the session, so the quit comes while it is still writing.
    Platform::Keychain::setShared(
        std::make_shared<SlowKeychain>(QStringLiteral("session"), 400ms, 1, SlowKeychain::Slow::writes));
    start();
    ASSERT_TRUE(waitForScreen<LoginEmailViewController>());

    // The person quits as soon as the acceptance has arrived: what was pending dies with the program, and the next
    // run remembers only what was stored.
    bool restarted = false;
    std::shared_ptr<AppDelegate> next;
    AfterReply quitThenStart(QStringLiteral("/session/from_token"), [&] {
        UIApplication::shared().terminate();
        Store::User::clearMemory();
        next = start();
        restarted = true;
    });
    EXPECT_TRUE(UIApplication::shared().handleOpen(QUrl(backend.loginLink())));
    ASSERT_TRUE(waitUntil([&] { return restarted; }, 30s));
    // Past the moment the quit program would have finished its login: its announcement waits a second on the clock.
    Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now());
    Platform::DateFormatEnvironment::advance(1500ms);
    Platform::DateFormatEnvironment::setNow(std::nullopt);
    settle();

    const std::optional<QString> session = Keychain::session();
    ASSERT_TRUE(session.has_value()) << "the accepted login was lost";
    EXPECT_EQ(backend.post(QStringLiteral("/session/check"), {}, *session).result(), 1000);
    ASSERT_TRUE(Store::User::current());
    EXPECT_EQ(Store::User::current()->id(), DevBackend::Demo::relativeId);
    auto *tabs = dynamic_cast<MainTabBarController *>(next->window->rootViewController().get());
    ASSERT_TRUE(tabs);
    EXPECT_FALSE(tabs->presentedViewController()) << "the next run asks for a login again";
    EXPECT_TRUE(dynamic_cast<FeedNavigationController *>(tabs->selectedViewController().get()));
}

// A stored login the backend no longer knows: the requests of the start are refused, each asking for a logout, and
// the one logout opens the login screen once.
TEST_F(FreshInstall, ARefusedStoredLoginOpensTheLoginScreenOnce)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    Keychain::setSession(QStringLiteral("a-session-the-backend-forgot"));
    Defaults::setHasLaunched(true);
    CapturedOutput output;
    start();
    // More requests of the start, refused while the first refusal's logout is under way.
    for (int i = 0; i < 3; ++i)
        NotificationCenterExt::post(NotificationNameExt::notAuthorized(), DefaultAPIResultError::notAuthorized());
    const bool loginShown = waitForScreen<LoginEmailViewController>() != nullptr;
    settle();
    const QByteArray said = output.text();
    ASSERT_TRUE(loginShown);
    EXPECT_FALSE(Keychain::session().has_value());
    EXPECT_FALSE(said.contains("already presenting")) << said.constData();
}

// A login link handed in right after a logout was confirmed: the logout ends first, leaving every tab at its first
// screen with nothing of the old account on it, and the link's login, answered after that, logs the other relative in.
TEST_F(FreshInstall, ALoginLinkRightAfterALogoutLogsInOnceTheLogoutHasEnded)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    ASSERT_TRUE(backend.storeLogin());
    auto delegate = start();
    auto *tabs = dynamic_cast<MainTabBarController *>(delegate->window->rootViewController().get());
    ASSERT_TRUE(tabs && tabs->controllers);
    // A page of the account left open on every tab, shown or not.
    std::vector<std::shared_ptr<UINavigationController>> stacks;
    for (MainControllers::Tab tab : {MainControllers::Tab::feed, MainControllers::Tab::share,
                                     MainControllers::Tab::contact, MainControllers::Tab::tidewell})
        if (auto stack = std::dynamic_pointer_cast<UINavigationController>(tabs->controllers->controller(tab))) {
            stack->pushViewController(std::make_shared<UIViewController>(), false);
            stacks.push_back(stack);
        }
    ASSERT_GE(stacks.size(), 3u);
    settle();

    backend.holdNext(QStringLiteral("/session/from_token"));
    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    const QString link =
        backend.control(QStringLiteral("login_link"), {{"user_id", DevBackend::Demo::secondRelativeId}})
            .value(QStringLiteral("link"))
            .toString();
    EXPECT_TRUE(UIApplication::shared().handleOpen(QUrl(link)));
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    ASSERT_TRUE(waitForScreen<LoginEmailViewController>());
    for (const auto &stack : stacks)
        EXPECT_EQ(stack->viewControllers().size(), 1u) << "a page of the ended account is left on a tab";

    // The backend has taken the link; its answer comes now.
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonValue &call : backend.requests())
            if (call.toObject().value(QStringLiteral("path")).toString() == QStringLiteral("/session/from_token"))
                return true;
        return false;
    }));
    backend.release(QStringLiteral("/session/from_token"));
    ASSERT_TRUE(waitUntil(
        [] {
            return Keychain::session().has_value() && Store::User::current()
                   && Store::User::current()->id() == DevBackend::Demo::secondRelativeId;
        },
        30s));
    EXPECT_TRUE(waitUntil([&] { return !tabs->presentedViewController(); }, 10s)) << "the login screen closed";
}

// Two login links handed in while a logout runs, each accepted before the logout has ended: once it has, the newer
// link's login stands, and is announced once, as for two links outside a logout; the older one gives way.
TEST_F(FreshInstall, OfTwoLoginLinksAcceptedDuringALogoutTheNewerStandsOnceTheLogoutHasEnded)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    const auto keychain = std::make_shared<LogoutHoldingKeychain>();
    Platform::Keychain::setShared(keychain);
    const auto letGo = qScopeGuard([&] { keychain->letGo(); });
    ASSERT_TRUE(backend.storeLogin());
    auto delegate = start();
    auto *tabs = dynamic_cast<MainTabBarController *>(delegate->window->rootViewController().get());
    ASSERT_TRUE(tabs);
    settle();
    int announced = 0;
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(NotificationNameExt::loginSuccess(),
                                                                                    [&] { ++announced; });
    const auto forget = qScopeGuard([&] { Platform::NotificationCenter::defaultCenter().removeObserver(observer); });

    NetworkLog log;
    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    const auto linkOf = [&](qint64 userId) {
        return QUrl(backend.control(QStringLiteral("login_link"), {{"user_id", userId}}).value("link").toString());
    };
    EXPECT_TRUE(UIApplication::shared().handleOpen(linkOf(DevBackend::Demo::secondRelativeId)));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/session/from_token"), 1));
    settle();
    EXPECT_TRUE(UIApplication::shared().handleOpen(linkOf(DevBackend::Demo::thirdRelativeId)));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/session/from_token"), 2));
    settle();
    ASSERT_FALSE(loggedOut) << "the logout was to be under way still";

    // The announcement waits a second on the clock: every login kept is announced by then.
    Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now());
    keychain->letGo();
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    ASSERT_TRUE(waitUntil([] { return Keychain::session().has_value() && Store::User::current(); }));
    Keychain::waitForPendingWork();
    settle();
    Platform::DateFormatEnvironment::advance(1500ms);
    Platform::DateFormatEnvironment::setNow(std::nullopt);
    settle();

    ASSERT_TRUE(Store::User::current());
    EXPECT_EQ(Store::User::current()->id(), DevBackend::Demo::thirdRelativeId);
    const std::optional<QString> session = Keychain::session();
    ASSERT_TRUE(session.has_value());
    const auto profile = backend.post(QStringLiteral("/user/profile_with_weather"), {}, *session);
    EXPECT_EQ(profile.json.value("user").toObject().value("id").toInteger(), DevBackend::Demo::thirdRelativeId)
        << "the session kept is the newer link's";
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(waitUntil([&] { return !tabs->presentedViewController(); }, 10s)) << "the login screen closed";
}
