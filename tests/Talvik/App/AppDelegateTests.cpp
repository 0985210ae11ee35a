/*
 * Drives the application from launch to termination through the shared UIApplication, with a test
 * server and recorded features standing behind an AppDelegate. Tests hand it links, notifications
 * and state changes, then compare the ordered `steps`, the `posted` notifications or the requests
 * the server received. Another group covers the Unix socket on which a later start passes its
 * links to the running one, using raw sockets and folder permissions. Where work is asynchronous,
 * waitUntil comes before checking that something happened, and settle() before checking that
 * nothing more did.
 */
#include "Core/API/MediaUploadRequest.h"
#include "Core/Localization/Categories/Upload.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/PendingPost.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/File/File.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/Login/LoginEmailViewController.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Gives each test a new delegate and a fresh set of recorded features. The application object and
// several stores are shared by the whole process, so a test that changes them has to put them back
// or end what it started.
class Delegate : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        server.on(QStringLiteral("/session/from_token"), TestServer::Reply{200, loginReply(QStringLiteral("s"))});
        features = std::make_shared<RecordedFeatures>(steps);
        // Makes the steps of an activation part of the record. A test that looks only at the
        // launch turns this off again.
        features->activation = true;
        QuietFeatures::install(features);
        delegate = std::make_shared<AppDelegate>();
        // A bare controller stands in for the first screen, so a launch does not load the main
        // storyboard. Tests that need a navigation bar or the login screen replace this before
        // they launch.
        delegate->makeRootViewController = [] { return std::make_shared<UIViewController>(); };
    }
    void TearDown() override
    {
        UIApplication::shared().terminate();
        // The tint is static and would carry over into the next test. A default QColor is the
        // invalid colour, not black.
        UINavigationBar::setAppearanceTintColor(QColor());
        // Work the activations queued runs now, against this test's server, not in the next test.
        settle();
        ShellTest::TearDown();
    }

    std::shared_ptr<AppDelegate> delegate;
    // The features append to this list from SetUp on, so a test clears it to look only at what
    // follows. One list for all of them makes the order between different features comparable.
    QStringList steps;
    std::shared_ptr<RecordedFeatures> features;
};

// A socket at the path as another program makes it: bound (and listening), or connected to it; -1 on failure.
int rawSocket(const QString &path, bool bindIt, bool listening = false)
{
    // Zeroing the whole address matters: the copy below brings no terminator of its own, and the
    // path ends at the first zero left after it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // A path as long as the field is refused too, because the terminating zero needs a byte. On
    // Linux the field has 108 bytes, so 107 is the longest path that passes.
    if (size_t(bytes.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto *generic = reinterpret_cast<const sockaddr *>(&address);
    // Binding creates the socket file, and closing the descriptor later does not remove it. Bound
    // without listening, the file refuses connections, which is how a test makes a stale socket.
    const bool ok = bindIt ? ::bind(fd, generic, sizeof address) == 0 && (!listening || ::listen(fd, 4) == 0)
                           : ::connect(fd, generic, sizeof address) == 0;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    // The descriptor now belongs to the caller, who has to close it.
    return fd;
}

// The mode 0700: the owner may list, change and enter the folder, and nobody else has any right on
// it.
const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Lists everything in the folder sorted by name. QDir::System is needed because Qt leaves sockets
// out of a listing without it, and the tests would then see an empty folder.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST_F(Delegate, LaunchRoutesItsLinkOnceAndTheFirstActivationDiffersFromLaterOnes)
{
    // The window may become active before or after the link's login is in: requests of the logged-out app before it
    // are the logged-out one's, and only those of the login count.
    const auto ofTheLogin = [&](const QString &path) {
        // Counts the requests to a path that carry the session "s", which the fixture's login
        // reply hands out. Requests sent before the login came in carry another header value or
        // none and are left out.
        const auto all = server.requests(path);
        return std::count_if(all.begin(), all.end(), [](const TestServer::Request &request) {
            return request.header(QStringLiteral("x-auth-session")) == QStringLiteral("s");
        });
    };
    record({NotificationNameExt::appLaunched().name, NotificationNameExt::appOpened().name});
    UIApplication::shared().launch(delegate, {QStringLiteral("lorvane://autoauth/login?token=T")});
    UIApplication::shared().becomeActive();
    ASSERT_TRUE(waitUntil([&] { return ofTheLogin(QStringLiteral("/device/register")) == 1; }));
    settle();
    // Whether the first activation's open already carried the login depends on which came first,
    // so this number may vary. Only the increase over it is compared below.
    const auto opened = ofTheLogin(QStringLiteral("/track/app_open"));
    NetworkLog log;
    UIApplication::shared().enterBackground();
    UIApplication::shared().becomeActive();
    EXPECT_TRUE(waitUntil([&] { return ofTheLogin(QStringLiteral("/track/app_open")) > opened; }));
    settle();
    // Every open the activation sent has been answered, so every one is on the server's record.
    EXPECT_TRUE(waitUntil([&] {
        return log.replies(QStringLiteral("/track/app_open")) == log.requests(QStringLiteral("/track/app_open"));
    }));
    EXPECT_EQ(ofTheLogin(QStringLiteral("/track/app_open")), opened + 1) << "one activation, one open";

    EXPECT_EQ(server.requests(QStringLiteral("/session/from_token")).size(), 1);
    // A first launch registers its login once, at its first activation or at the login, not at a later activation.
    EXPECT_EQ(ofTheLogin(QStringLiteral("/device/register")), 1);
    // The first activation requeues everything, the later one only `requeueOmbrine`; both ask for
    // the unread count afterwards. The launch is announced once but the opening at each
    // activation, hence two "appOpened" below.
    EXPECT_EQ(steps, QStringList({"requeueAll", "unread", "requeueOmbrine", "unread"}));
    EXPECT_EQ(posted, QStringList({"appLaunched", "appOpened", "appOpened"}));
    ASSERT_TRUE(delegate->window);
    EXPECT_TRUE(delegate->window->rootViewController());
}

TEST_F(Delegate, LinksOfTheLaunchNeverOpenScreensButHandedOnesDo)
{
    // The same link is given twice in this test. As a launch argument it must leave no step, while
    // handed to the running application it presents the screen, exactly once.
    UIApplication::shared().launch(delegate, {QStringLiteral("lorvane://nativeopen/settings")});
    EXPECT_FALSE(steps.contains(QStringLiteral("present Settings")));
    EXPECT_TRUE(UIApplication::shared().handleOpen(QUrl(QStringLiteral("lorvane://nativeopen/settings"))));
    EXPECT_EQ(steps.count(QStringLiteral("present Settings")), 1);
    // An unknown link is answered with true as well, so the result of handleOpen does not show
    // that a screen opened. Only the steps do.
    EXPECT_TRUE(UIApplication::shared().handleOpen(QUrl(QStringLiteral("lorvane://unknown"))));
}

TEST_F(Delegate, ALaterStartHandsItsLinkToTheRunningOneAndLeaves)
{
    UIApplication::shared().launch(delegate, {});
    // The server's port is part of the name, so test programs running at the same time do not meet
    // on one socket in the shared temporary folder.
    const QString name = QDir::temp().filePath(QStringLiteral("talvik-test-%1.instance").arg(server.port()));
    ASSERT_TRUE(UIApplication::shared().listenForForwardedLinks(name));
    // Nobody listens under this name, so the links were not taken, and false says so.
    EXPECT_FALSE(UIApplication::forwardToRunningInstance(name + QStringLiteral("-nobody"), {}));

    EXPECT_TRUE(UIApplication::forwardToRunningInstance(name, {QStringLiteral("lorvane://nativeopen/usage")}));
    // An argument that is no link is still accepted by the running instance, and true only means
    // that it was reached. The count below shows that it opened nothing and that the real link was
    // not handled twice.
    EXPECT_TRUE(UIApplication::forwardToRunningInstance(name, {QStringLiteral("--flag")}));
    ASSERT_TRUE(waitUntil([&] { return steps.contains(QStringLiteral("present Usage")); }));
    settle();
    EXPECT_EQ(steps.count(QStringLiteral("present Usage")), 1);
}

TEST(InstanceSocket, OnlyAFolderOfThisPersonAloneStandsInForTheSocketsOwnAccessCheck)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // The rights that mkpath gives depend on the process's umask, so the exact ones are set in a
    // second step.
    const auto folder = [&](const QString &name, QFile::Permissions permissions) {
        const QString path = base.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(QFile::setPermissions(path, permissions));
        return path;
    };
    const QString own = folder(QStringLiteral("own"), ownerOnly);
    // The link points to a folder that would pass by itself, so its case fails only if the check
    // follows links instead of looking at the path it was given.
    ASSERT_TRUE(QFile::link(own, base.filePath(QStringLiteral("link"))));
    QFile file(base.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner));

    // A single right for the group or for others is enough to refuse a folder, even the bare right
    // to enter it. A link, a plain file and a missing path are refused as well, whatever their
    // rights.
    const struct {
        QString path;
        bool isPrivate;
    } cases[] = {
        {own, true},
        {folder(QStringLiteral("group"), ownerOnly | QFile::ReadGroup | QFile::ExeGroup), false},
        {folder(QStringLiteral("others"), ownerOnly | QFile::ExeOther), false},
        {folder(QStringLiteral("world"), ownerOnly | QFile::WriteOther | QFile::ReadOther | QFile::ExeOther), false},
        {base.filePath(QStringLiteral("link")), false},
        {file.fileName(), false},
        {base.filePath(QStringLiteral("missing")), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UIApplication::isPrivateFolder(c.path), c.isPrivate) << c.path.toStdString();
}

TEST_F(Delegate, ASocketInAPrivateFolderTakesLinksToo)
{
    UIApplication::shared().launch(delegate, {});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), ownerOnly));
    const QString name = folder.filePath(QStringLiteral("talvik.instance"));
    ASSERT_TRUE(UIApplication::shared().listenForForwardedLinks(name));
    EXPECT_TRUE(UIApplication::forwardToRunningInstance(name, {QStringLiteral("lorvane://nativeopen/usage")}));
    ASSERT_TRUE(waitUntil([&] { return steps.contains(QStringLiteral("present Usage")); }));
}

TEST_F(Delegate, AStaleSocketFileIsTakenOverAndASharedFolderGetsASocketForItsOwnerAlone)
{
    UIApplication::shared().launch(delegate, {});
    const struct {
        const char *folder;
        QFile::Permissions permissions;
    } cases[] = {
        {"private", ownerOnly},
        {"shared", ownerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        // Without this, the step left by the first case would satisfy the second case's wait
        // before its link had arrived.
        steps.clear();
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::setPermissions(folder.path(), c.permissions));
        const QString name = folder.filePath(QStringLiteral("talvik.instance"));
        // A program that ended without removing its socket.
        const int stale = rawSocket(name, true);
        ASSERT_GE(stale, 0);
        ::close(stale);
        // The file is there but nobody listens behind it, so the connection fails. A start must
        // not take the mere file for a running instance.
        EXPECT_FALSE(UIApplication::forwardToRunningInstance(name, {}));

        ASSERT_TRUE(UIApplication::shared().listenForForwardedLinks(name));
        EXPECT_TRUE(UIApplication::forwardToRunningInstance(name, {QStringLiteral("lorvane://nativeopen/usage")}));
        EXPECT_TRUE(waitUntil([&] { return steps.contains(QStringLiteral("present Usage")); }));
        // Taking over the stale file leaves exactly one entry: no lock, temporary name or second
        // socket stays behind in the folder.
        EXPECT_EQ(entries(folder.path()), QStringList({QStringLiteral("talvik.instance")}));
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        // In the private folder the folder itself keeps other people out, so the socket's own mode
        // is left open here. In the shared one the socket must be 0600, readable and writable by
        // its owner alone.
        if (c.permissions != ownerOnly) {
            EXPECT_EQ(status.st_mode & 0777, 0600u);
        }
    }
}

TEST_F(Delegate, LinesAreHandledAsTheyEndWhateverTheReadsAndTheConnectionsCarry)
{
    UIApplication::shared().launch(delegate, {});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = folder.filePath(QStringLiteral("talvik.instance"));
    ASSERT_TRUE(UIApplication::shared().listenForForwardedLinks(name));
    const int client = rawSocket(name, false);
    ASSERT_GE(client, 0);
    // MSG_NOSIGNAL turns a connection closed at the other end into a failed send. Without it the
    // signal SIGPIPE would end the whole test program.
    const auto send = [&](const QByteArray &bytes) {
        EXPECT_EQ(::send(client, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    };
    // A line split over two reads, a second on the same connection, and a last one without its end.
    send("lorvane://nativeopen/us");
    // Gives the server time to read the first half by itself; sent back to back, both halves could
    // arrive in one read and the split would go untested.
    settle();
    EXPECT_TRUE(steps.filter(QStringLiteral("present")).isEmpty());
    // "us" and "age" join to one usage link, and the settings link ends with its own line break.
    // The invite link has none before the connection closes, so it must be dropped and not guessed
    // complete.
    send("age\nlorvane://nativeopen/settings\nlorvane://nativeopen/invite");
    ::close(client);
    ASSERT_TRUE(waitUntil([&] { return steps.contains(QStringLiteral("present Settings")); }));
    settle();
    // Comparing the whole filtered list checks the order, that nothing came twice, and that the
    // unfinished invite link presented nothing.
    EXPECT_EQ(steps.filter(QStringLiteral("present")),
              QStringList({QStringLiteral("present Usage"), QStringLiteral("present Settings")}));
}

TEST_F(Delegate, SocketPathsFitTheSocketAddressOrFailWithoutOverflow)
{
    UIApplication::shared().launch(delegate, {});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), ownerOnly));
    // A length in bytes, as the socket address counts it: the temporary folder's name may hold wider characters.
    const auto pathOfLength = [&](qsizetype length) {
        // Fills the path up with "x", one byte each. The folder's part is measured in UTF-8, so a
        // prefix of 20 bytes and a length of 107 give 87 letters, even if some characters of the
        // prefix take several bytes.
        const QString prefix = folder.path() + QLatin1Char('/');
        return prefix + QString(length - prefix.toUtf8().size(), QLatin1Char('x'));
    };
    const sockaddr_un address{};
    // One byte less than the field, for the terminating zero: 107 on Linux, where the field has
    // 108. The next case is one byte too long, the last one far beyond the field.
    const qsizetype longest = qsizetype(sizeof address.sun_path) - 1;
    const struct {
        qsizetype length;
        bool fits;
    } cases[] = {{longest, true}, {longest + 1, false}, {300, false}};
    for (const auto &c : cases) {
        const QString name = pathOfLength(c.length);
        SCOPED_TRACE(c.length);
        // Listening and forwarding must share the same limit. A path cut short by either of them
        // would name a different socket, and the two programs would miss each other. Forwarding an
        // empty list is enough to show that the listener is reached.
        EXPECT_EQ(UIApplication::shared().listenForForwardedLinks(name), c.fits);
        EXPECT_EQ(UIApplication::forwardToRunningInstance(name, {}), c.fits);
    }
}

TEST(InstanceSocket, AServerRemovesItsOwnSocketFileWhenReplacedButNeverANewerOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), ownerOnly));
    const QString first = folder.filePath(QStringLiteral("first.instance"));
    const QString second = folder.filePath(QStringLiteral("second.instance"));
    UIApplication &application = UIApplication::shared();

    ASSERT_TRUE(application.listenForForwardedLinks(first));
    ASSERT_TRUE(application.listenForForwardedLinks(second));
    // One application listens in one place: moving to the second path has also removed the file at
    // the first.
    EXPECT_EQ(entries(folder.path()), QStringList({QStringLiteral("second.instance")}));

    // A newer program put its own socket where this one's was.
    ASSERT_TRUE(QFile::remove(second));
    // The same path now leads to a different socket, so a server that removed its file by name
    // alone would delete the one of the running newer program.
    const int newer = rawSocket(second, true, true);
    ASSERT_GE(newer, 0);
    ASSERT_TRUE(application.listenForForwardedLinks(first));
    EXPECT_EQ(entries(folder.path()),
              QStringList({QStringLiteral("first.instance"), QStringLiteral("second.instance")}));
    // Nor is a running program's socket taken for a stale one.
    EXPECT_FALSE(application.listenForForwardedLinks(second));
    // The refused attempt had already given up the first socket and removed its file, so only the
    // newer program's is left. After a false result the application no longer listens at its
    // former path either.
    EXPECT_EQ(entries(folder.path()), QStringList({QStringLiteral("second.instance")}));
    ::close(newer);
}

TEST_F(Delegate, LaunchStylesTheBarsAndGivesTheSocialNetworkItsShare)
{
    // Only the launch's own steps are looked at here, not the activation that follows it.
    features->activation = false;
    features->kit = true;
    // A reference to the pointer inside the features, so that resetting it before each case and
    // reading it after the launch both act on the recorded value itself.
    UIViewController *&checkedOn = features->checkedOn;
    struct Case {
        bool integrationEnabled;
        QStringList arguments;
        QStringList expected;
    };
    // With the integration off, the kit only hears of the launch, with "none" in place of a link.
    // With it on, it gets the launch link, then the refresh and the check follow in this order.
    const Case cases[] = {
        {false, {}, {"kit launched none"}},
        {true, {"lorvane://nativeopen/settings"}, {"kit launched lorvane://nativeopen/settings", "refresh", "check"}},
    };
    for (const Case &c : cases) {
        steps.clear();
        checkedOn = nullptr;
        // Set before the launch, since the launch is where the setting is read and decides about
        // the refresh and the check.
        Defaults::setFacebookIntegrationEnabled(c.integrationEnabled);
        delegate = std::make_shared<AppDelegate>();
        // The first screen and its bar are made by the launch itself, as the main storyboard's are.
        delegate->makeRootViewController = [] {
            return std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
        };
        UIApplication::shared().launch(delegate, c.arguments);
        EXPECT_EQ(steps, c.expected);
        const auto root = std::dynamic_pointer_cast<UINavigationController>(delegate->window->rootViewController());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->navigationBar()->tintColor(), UIColor::navBarTintGray());
        // The check must be given the window's own root controller, and must not run at all while
        // the integration is off. This is compared before the application terminates, while the
        // root still exists.
        EXPECT_EQ(checkedOn, c.integrationEnabled ? root.get() : nullptr);
        UIApplication::shared().terminate();
    }
    // A handed link reaches the kit before the router.
    UIApplication::shared().launch(delegate, {});
    steps.clear();
    EXPECT_TRUE(UIApplication::shared().handleOpen(QUrl(QStringLiteral("lorvane://nativeopen/settings"))));
    // Opening the link leaves exactly these two steps, so the kit does not use it up: the router
    // still gets it and presents the screen.
    EXPECT_EQ(steps, QStringList({"kit opened lorvane://nativeopen/settings", "present Settings"}));
}

TEST_F(Delegate, ForegroundIsAnnouncedUnlessACallScreenIsUp)
{
    record({NotificationNameExt::applicationEnteredForeground().name,
            NotificationNameExt::applicationEnteredBackground().name});
    UIApplication::shared().launch(delegate, {});
    UIApplication::shared().enterBackground();
    UIApplication::shared().enterForeground();
    // From here on a call screen counts as shown. Entering the background is announced as before,
    // but the return is silent, so three notifications are expected from four changes.
    features->callUp = true;
    UIApplication::shared().enterBackground();
    UIApplication::shared().enterForeground();
    EXPECT_EQ(posted, QStringList({"applicationEnteredBackground", "applicationEnteredForeground",
                                   "applicationEnteredBackground"}));
}

TEST_F(Delegate, TerminationKeepsTheSharedFilesOfPendingUploads)
{
    const QDir container(FileManagerExt::containerURL().toLocalFile());
    // The shared container need not exist yet on a fresh machine, and the files below could not be
    // created without it.
    container.mkpath(QStringLiteral("."));
    const auto shared = [&](const QString &name) {
        const QString path = container.filePath(QStringLiteral("SharedFile-") + name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("media");
        return path;
    };
    const QString pendingApp = shared(QStringLiteral("a.jpg"));
    const QString pendingShare = shared(QStringLiteral("b.mov"));
    const QString done = shared(QStringLiteral("c.jpg"));
    // Decodes the smallest JSON that makes a post, then fills in the rest. The file is kept as a
    // URL string while the folder holds plain names, so the clean-up has to bring the two forms
    // together to recognise a file in use.
    const auto post = [](const QString &path) {
        auto p = JSONDecoder().decode<PendingPostPtr>(QByteArray(R"({"id":0})")).value();
        p->setId(PendingPostStore::nextId());
        p->setFile(QUrl::fromLocalFile(path).toString());
        p->setStatus(PendingPostStatus::waiting);
        return p;
    };
    // One post goes into the app's own list and one into the Ombrine list. A clean-up that looked
    // at only one of them would delete the other's file, while the third file belongs to neither
    // list and must go.
    PendingPostStore::setAll({post(pendingApp)});
    PendingPostStore::addOmbrinePost(post(pendingShare));

    UIApplication::shared().launch(delegate, {});
    UIApplication::shared().terminate();

    EXPECT_TRUE(QFile::exists(pendingApp));
    EXPECT_TRUE(QFile::exists(pendingShare));
    EXPECT_FALSE(QFile::exists(done));
    // Both lists are static and would otherwise hand posts with deleted or foreign files to later
    // tests.
    PendingPostStore::setAll({});
    PendingPostStore::setOmbrineAll({});
}

TEST_F(Delegate, ALoginRegistersAndReloadsTheAccount)
{
    // Marks this as a later launch, so that the handling of a first one does not add to the
    // registrations counted below.
    Defaults::setHasLaunched(true);
    features->account = true;
    UIApplication::shared().launch(delegate, {});
    // The registration of the launch has to be in before the login is announced, or the second one
    // could not be told from it.
    ASSERT_TRUE(waitUntil([&] { return server.requests(QStringLiteral("/device/register")).size() == 1; }));
    steps.clear();
    // As a login does, the session is kept before the login is announced.
    Keychain::setSession(QStringLiteral("s"));
    NotificationCenterExt::post(NotificationNameExt::loginSuccess());
    // Compared directly after the post with no waiting: the four reloads are started while the
    // notification is being delivered, in this order.
    EXPECT_EQ(steps, QStringList({"profile", "contacts", "notifications", "links"}));
    EXPECT_TRUE(waitUntil([&] { return server.requests(QStringLiteral("/device/register")).size() == 2; }))
        << "forced, although the last registration is seconds old";
}

// A logout whose removal of the session the keyring refused (locked, failing) stays a logout: the next start shows
// the login and sends nothing with the ended session, a start once the keyring answers removes it, and a new login
// then holds.
TEST_F(Delegate, ALogoutTheKeyringRefusedStaysALogoutAtLaterStarts)
{
    // A keyring that refuses removals while it is locked but still reads and writes. That is the
    // awkward state: the session outlives the logout and every later start could read it again.
    struct LockedKeyring : Platform::InMemoryKeychain {
        Platform::Result<Platform::Unit, Platform::KeychainError> remove(const QString &account) override
        {
            if (locked)
                return Platform::Result<Platform::Unit, Platform::KeychainError>::failure(
                    {Platform::KeychainError::Kind::accessDenied, QStringLiteral("locked")});
            return InMemoryKeychain::remove(account);
        }
        // Asks the stored items directly and not through Keychain, whose memory may already have
        // forgotten a session that is still stored.
        bool holdsSession() { return InMemoryKeychain::get(QStringLiteral("net.lorvane.talvik:session")).isSuccess(); }
        bool locked = true;
    };
    const auto keyring = std::make_shared<LockedKeyring>();
    Platform::Keychain::setShared(keyring);
    Keychain::keepItemsInMemory();
    Keychain::setSession(QStringLiteral("old"));
    Defaults::setHasLaunched(true);
    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    // Confirms the starting point: the logout has finished for the caller although the session is
    // still stored. Without this the rest would pass for no reason.
    ASSERT_TRUE(keyring->holdsSession());
    // The logout's own call to end the session on the server is the last one that may carry it.
    ASSERT_TRUE(waitUntil([&] { return !server.requests(QStringLiteral("/session/destroy")).isEmpty(); }));

    bool launched = false;
    // Plays one start of the program: ends the previous run if there was one, forgets what memory
    // held, and launches and activates a new delegate. It returns once both the registration and
    // the open have arrived, so the requests checked afterwards really include those of this
    // start.
    const auto start = [&] {
        if (launched)
            UIApplication::shared().terminate();
        launched = true;
        // A new process: nothing of the keychain is known yet.
        Keychain::keepItemsInMemory();
        // The logout's own request rightly carried the old session, so the record is emptied
        // before the requests of this start are checked.
        server.clearRequests();
        delegate = std::make_shared<AppDelegate>();
        delegate->makeRootViewController = [] {
            return MainStoryboard::storyboard()->instantiateInitialViewController();
        };
        UIApplication::shared().launch(delegate, {});
        UIApplication::shared().becomeActive();
        return waitUntil([&] {
            return !server.requests(QStringLiteral("/device/register")).isEmpty()
                   && !server.requests(QStringLiteral("/track/app_open")).isEmpty();
        });
    };
    ASSERT_TRUE(start());
    EXPECT_TRUE(waitUntil([&] {
        // The cast gives null until the login screen is on top, so the wait goes on through any
        // screens shown on the way there.
        return dynamic_cast<LoginEmailViewController *>(
            &UIViewControllerExt::topmostViewController(*delegate->window->rootViewController()));
    }));
    // The ended session may travel neither in the header nor in the query, so each request of this
    // start is searched in both places.
    for (const TestServer::Request &request : server.requests()) {
        EXPECT_NE(request.header(QStringLiteral("x-auth-session")), QStringLiteral("old")) << qPrintable(request.path);
        EXPECT_FALSE(request.query.contains(QStringLiteral("old"))) << qPrintable(request.path);
    }
    EXPECT_TRUE(keyring->holdsSession()) << "still locked at this start";

    keyring->locked = false;
    ASSERT_TRUE(start());
    // The first start failed to remove the session because the keyring was locked, so this success
    // shows that the pending removal is remembered across starts and tried again.
    EXPECT_TRUE(waitUntil([&] { return !keyring->holdsSession(); })) << "removed at the start after the unlock";

    EXPECT_TRUE(UIApplication::shared().handleOpen(QUrl(QStringLiteral("lorvane://autoauth/login?token=T"))));
    EXPECT_TRUE(waitUntil([] { return Keychain::session() == QStringLiteral("s"); }));
    // Forgets the remembered items, so the next read has to come from the keyring. It shows that
    // the removal left over from the old logout does not take the new session with it.
    Keychain::keepItemsInMemory();
    EXPECT_EQ(Keychain::session(), QStringLiteral("s")) << "the next start keeps the new login";
    Keychain::keepItemsInMemory(false);
}

// Closing the window while uploads run: the app asks, then finishes them without its window and quits once the
// upload road has drained, unless the person came back meanwhile.
TEST_F(Delegate, ClosingWhileUploadsRunFinishesThemWithoutTheWindowThenQuits)
{
    // Counts the calls instead of ending the process, and lets the test tell a single quit from a
    // repeated one.
    int quits = 0;
    delegate->quit = [&] { ++quits; };
    UIApplication::shared().launch(delegate, {});
    QWidget *screen = UIScreen::main().widget();
    // A profile photo whose upload location comes only when the test lets it (or after a long while): the profile
    // runner is busy until the refusal comes. Each busy spell has a gate of its own.
    auto gate = std::make_shared<std::promise<void>>();
    // Takes the gate by reference and so opens the one of the current busy spell. A promise can be
    // fulfilled only once, which is why each spell makes a new one.
    const auto letThrough = [&] { gate->set_value(); };
    const auto busy = [&] {
        gate = std::make_shared<std::promise<void>>();
        server.on(QStringLiteral("/media/upload_initiate"),
                  [opened = gate->get_future().share()](const TestServer::Request &) {
                      // A shared future is used because the handler may be copied, which a plain
                      // future does not allow. The limit of 20 seconds keeps the server from
                      // hanging if the test fails before it opens the gate.
                      opened.wait_for(20s);
                      return TestServer::Reply{200, R"({"result":1010})"};
                  });
        MediaUploadRequest request(
            nullptr, MediaUpload(QUrl::fromLocalFile(QStringLiteral("/nonexistent.jpg")), MediaType::image),
            UploadMediaMode::silent);
        MediaUploadTaskManager::profile()->enqueueTask(ProfileMediaUploadTask::make(std::move(request)));
        // Proves that the spell has begun. A failure here leaves only this lambda, not the test
        // that called it.
        ASSERT_TRUE(MediaUploadManager::shared().isBusy());
    };
    const auto closeAndAsk = [&]() -> std::shared_ptr<UIAlertController> {
        screen->show();
        EXPECT_FALSE(screen->close()) << "the window stays while the question is asked";
        // Asked from a window of its own, above the screens.
        const auto asked = []() -> std::shared_ptr<UIAlertController> {
            const auto top = UIApplication::shared().keyWindow();
            return top && top->rootViewController() ? std::dynamic_pointer_cast<UIAlertController>(
                       top->rootViewController()->presentedViewController())
                                                    : nullptr;
        };
        // Waits until the alert is there and has finished appearing, so that it can be answered.
        // If no question comes the wait runs out and the result is null.
        waitUntil([&] { return asked() && !asked()->isBeingPresented(); });
        return asked();
    };
    // Taps the action as a person would instead of running its handler, so the alert's dismissal
    // is part of what is tested.
    const auto answer = [&](const std::shared_ptr<UIAlertController> &alert, const QString &title) {
        for (const auto &action : alert->actions())
            if (action->title() == title)
                alert->tap(action);
        // The answer takes effect once the alert has faded, which a loaded machine may stretch.
        EXPECT_TRUE(waitUntil([&] { return !alert->isBeingDismissed(); }));
    };

    // Asks the question at the normal and at the doubled font size and saves a picture of each.
    // Cancel leaves the window open and the upload running, and the road has to be idle again
    // before the next spell starts.
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        busy();
        const auto alert = closeAndAsk();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), LocalizedString::Upload::Close::title());
        settle();
        TestScreenshots::save(QStringLiteral("upload-close-question-%1x").arg(scale));
        answer(alert, LocalizedString::cancel());
        EXPECT_TRUE(screen->isVisible());
        letThrough();
        ASSERT_TRUE(waitUntil([] { return !MediaUploadManager::shared().isBusy(); }, 5s));
    }
    UIFont::setFontScale(1.0);

    // Continue: the window goes, the app waits for the road to drain, then quits once.
    busy();
    answer(closeAndAsk(), LocalizedString::Upload::Close::keepUploading());
    EXPECT_FALSE(screen->isVisible());
    // Still zero although the uploads of both cancelled rounds have ended by now: an upload that
    // finishes after Cancel must not quit, and this one is still held at its gate.
    EXPECT_EQ(quits, 0);
    letThrough();
    ASSERT_TRUE(waitUntil([&] { return quits > 0; }, 5s));
    // Leaves time for a second quit to arrive; without it the count would be read right after the
    // first and could not show one.
    settle();
    EXPECT_EQ(quits, 1);
    // The road reporting drained again (another of its queues ending) quits no second time.
    emit MediaUploadManager::shared().drained();
    settle();
    EXPECT_EQ(quits, 1);

    // A second start brings the window back before the road drains: nothing quits.
    busy();
    delegate = std::make_shared<AppDelegate>();
    // The new delegate needs the replacement as well, or its quit would end the test program. Both
    // delegates count into the same variable, so a late quit from the old one would be noticed
    // too.
    delegate->quit = [&] { ++quits; };
    delegate->makeRootViewController = [] { return std::make_shared<UIViewController>(); };
    UIApplication::shared().launch(delegate, {});
    answer(closeAndAsk(), LocalizedString::Upload::Close::keepUploading());
    // Showing the window again withdraws the promise to quit that the answer made. The road then
    // drains with the window open, and the count has to stay at 1.
    screen->show();
    letThrough();
    ASSERT_TRUE(waitUntil([] { return !MediaUploadManager::shared().isBusy(); }, 8s));
    settle();
    EXPECT_EQ(quits, 1);

    // Nothing on its way: the window closes without a question.
    EXPECT_TRUE(screen->close());
}
