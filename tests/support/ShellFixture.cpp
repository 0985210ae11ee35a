/*
 * Gives shell tests a fresh app state, shows view controllers in a window of the test's own and
 * writes down what the shell asks of its features. Base set-up swaps in a test server, an
 * in-memory keychain, cleared settings and quiet features; the screen fixture builds on it and
 * undoes its own part before the base's. The recording features turn calls into text lines in a
 * list the test passes in, with three switches for the activation, kit and account groups.
 */
#include "tests/support/ShellFixture.h"

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Context/APIDeviceContext.h"
#include "Core/Model/Enum/IntegrationService.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "tests/support/Banners.h"
#include "tests/support/Screenshots.h"

#include <QDesktopServices>
#include <QDir>
#include <QTest>

void ShellTest::SetUp()
{
    EnvConfig::setLocalPortOverride(server.port());
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Defaults::clear();
    Defaults::setHasLaunched(false);
    Store::User::clearMemory();
    // The first call copies the app's own features, so it has to come before the install below
    // puts the quiet ones in their place.
    realFeatures();
    QuietFeatures::install(std::make_shared<QuietFeatures>());
    server.on(QStringLiteral("/device/register"),
              TestServer::Reply{200, R"({"result":1000,"env":"dev","min_version":1,"support_phone":"+15550100",
                                        "support_email":"help@example.org","config":{}})"});
}

void ShellTest::TearDown()
{
    // The observers' callbacks capture this fixture and write to its list, so they have to be gone
    // before the fixture is destroyed.
    for (const auto &token : observers)
        Platform::NotificationCenter::defaultCenter().removeObserver(token);
    EnvConfig::setLocalPortOverride(0);
    // Takes the place of whatever the test installed: a RecordedFeatures writes to a list it only
    // refers to, which may not outlive the test.
    QuietFeatures::install(std::make_shared<QuietFeatures>());
}

void ShellTest::record(const std::vector<Platform::NotificationName> &names)
{
    // Names are appended in the order of posting, repeats included: a notification posted twice
    // gives two entries.
    for (const auto &name : names)
        observers.push_back(Platform::NotificationCenter::defaultCenter().addObserver(
            name, [this](const Platform::Notification &n) { posted << n.name.rawValue; }));
}

QByteArray ShellTest::loginReply(const QString &session)
{
    return QStringLiteral(R"({"result":1000,"session":"%1","user":{"id":7,"first_name":"Ada"}})").arg(session).toUtf8();
}

void ShellScreenTest::SetUp()
{
    ShellTest::SetUp();
    UIViewAnimation::setAnimationsEnabled(false);
}

void ShellScreenTest::TearDown()
{
    for (const auto &shown : UIApplication::shared().windows())
        shown->setHidden(true);
    window.reset();
    TestBanners::drop();
    settle();
    // A test may have changed the scale, which is not tied to the window and also goes into the
    // screenshot names.
    UIFont::setFontScale(1.0);
    ShellTest::TearDown();
}

void ShellScreenTest::show(const std::shared_ptr<UIViewController> &root)
{
    window = std::make_shared<UIWindow>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    settle();
}

std::shared_ptr<MainTabBarController> ShellScreenTest::showPausedTabs()
{
    // Session, user and pause are stored before the tabs are made, so the controller finds them
    // from the start.
    Keychain::setSession(QStringLiteral("session"));
    Store::User::setCurrent(JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":7})")).value());
    Defaults::setPausedSubscription(true);
    auto tabs = MainStoryboard::storyboard()->instantiate<MainTabBarController>();
    show(tabs);
    return tabs;
}

UIViewController *ShellScreenTest::top() const
{
    // Needs an earlier show(): the window and its root controller are dereferenced without a
    // check.
    return &UIViewControllerExt::topmostViewController(*window->rootViewController());
}

void ShellScreenTest::screenshot(const QString &name)
{
    settle();
    const QString folder = TestScreenshots::folder();
    // The scale is written with one decimal: the name "tabs" at scale 1.5 gives
    // "shell-tabs-1.5.png", apart from the "shell-tabs-1.0.png" of scale 1.
    const QString path =
        QDir(folder).filePath(QStringLiteral("shell-%1-%2.png").arg(name).arg(UIFont::fontScale(), 0, 'f', 1));
    EXPECT_TRUE(UIScreen::main().widget()->grab().save(path)) << path.toStdString();
}

UIAlertController *ShellScreenTest::shownAlert()
{
    // Follows each window's chain from the root controller through what is presented over it and
    // returns the first alert met, the one nearest the root. The returned pointer does not own the
    // controller.
    for (const auto &shown : UIApplication::shared().windows())
        for (auto at = shown->rootViewController(); at; at = at->presentedViewController())
            if (auto *alert = dynamic_cast<UIAlertController *>(at.get()))
                return alert;
    return nullptr;
}

const AppFeatures &ShellTest::realFeatures()
{
    // Initialised once per process, so later tests get this first copy although other features
    // have been installed since.
    static const AppFeatures real = AppFeatures::shared();
    return real;
}

RecordedFeatures::RecordedFeatures(QStringList &into)
    : steps(into)
{
}

void RecordedFeatures::requeuePendingPosts(bool afterLaunch)
{
    if (activation)
        steps << (afterLaunch ? "requeueAll" : "requeueOmbrine");
}

void RecordedFeatures::loadUnreadCount()
{
    if (activation)
        steps << "unread";
}

bool RecordedFeatures::openPost(const PostDetailData &data)
{
    steps << QStringLiteral("present PostDetail %1").arg(data.postID);
    // Tells the caller that the post was opened, whatever the data.
    return true;
}

void RecordedFeatures::openContactPage(const AccountRef &, qint64 userID)
{
    steps << QStringLiteral("present ContactDetail %1").arg(userID);
}

void RecordedFeatures::openProfile(const AccountRef &)
{
    steps << "show Profile";
}

void RecordedFeatures::presentProfile(const AccountRef &)
{
    steps << "present Profile";
}

void RecordedFeatures::openInvite()
{
    steps << "present Invite";
}

void RecordedFeatures::openSettings()
{
    steps << "present Settings";
}

void RecordedFeatures::openIntegration(IntegrationService service)
{
    steps << "present Settings " + rawValue(service);
}

void RecordedFeatures::openUsage(const AccountRef &)
{
    steps << "present Usage";
}

void RecordedFeatures::checkInvite(const QString &token)
{
    steps << "checkInvite " + token;
}

void RecordedFeatures::joinVideochat(const QString &token)
{
    steps << "videochat " + token;
}

void RecordedFeatures::connectTidewell(const QString &token)
{
    steps << "tidewell " + token;
}

void RecordedFeatures::openGameRoom(const QString &game, const QString &player, const QString &room)
{
    steps << QStringLiteral("game %1 %2 %3").arg(game, player, room);
}

void RecordedFeatures::showGameInvite(const GameInviteModel &invite, const std::shared_ptr<UIViewController> &)
{
    steps << "game invite " + invite.room;
}

void RecordedFeatures::launched(const std::optional<QUrl> &link)
{
    // The + binds tighter than the <<, so the text is joined first and makes one step, such as
    // "kit launched none" without a link.
    if (kit)
        steps << "kit launched " + (link ? link->toString() : QStringLiteral("none"));
}

void RecordedFeatures::opened(const QUrl &url)
{
    if (kit)
        steps << "kit opened " + url.toString();
}

void RecordedFeatures::refreshLink()
{
    if (kit)
        steps << "refresh";
}

void RecordedFeatures::checkDataAccess(UIViewController *screen)
{
    // With the kit switched off neither the step nor the screen is noted, so checkedOn keeps its
    // former value.
    if (!kit)
        return;
    steps << "check";
    checkedOn = screen;
}

void RecordedFeatures::loadProfile(Account &)
{
    if (account)
        steps << "profile";
}

void RecordedFeatures::loadContacts(Account &)
{
    if (account)
        steps << "contacts";
}

void RecordedFeatures::loadNotifications()
{
    if (account)
        steps << "notifications";
}

void RecordedFeatures::refreshLinkedAccounts(bool onlyWhenStale)
{
    if (account)
        steps << (onlyWhenStale ? "links if stale" : "links");
}
