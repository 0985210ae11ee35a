// The share program and the app side by side on one shared store, against the local backend: the app is this test
// process (its activations), the share program a child process started as a person would start it.
#include "tests/e2e-support/DesktopNotices.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/RouteTables.h"
#include "tests/support/Waiting.h"

#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Store/PendingPostStore.h"
#include "Talvik/App/Delegate/AppDelegate.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

class ShareProgramBesideTheApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        (void)Store::current().removeAllObjects();
        PendingPostStore::clearMemory();
        // The app has been running for a while: its launch activation is behind it.
        app.didBecomeActiveFromLaunch = true;
        app.applicationDidBecomeActive();
    }

    QString photo(int i)
    {
        QImage image(90 + 10 * i, 60, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(70 * i, 200, 210));
        const QString path = pictures.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
        image.save(path, "JPEG");
        return path;
    }

    void start(QProcess &runner, const QStringList &options, const QStringList &files)
    {
        runner.setProcessChannelMode(QProcess::SeparateChannels);
        runner.start(QStringLiteral(OMBRINE_RUNNER),
                     QStringList{QString::number(backend.port()), backend.session()} + options + files);
        ASSERT_TRUE(runner.waitForStarted(10000));
    }

    static bool ended(QProcess &runner, std::chrono::milliseconds timeout = 60s)
    {
        return waitUntil([&] { return runner.state() == QProcess::NotRunning; }, timeout);
    }

    // Each post once, and no second one on its way: no record is left to post and nothing of the app's upload road
    // (a transfer, a check, the clean-up after a submission) still runs.
    void expectPostedOnce(const QString &caption, int count)
    {
        EXPECT_TRUE(waitUntil([&] { return backend.postsWith(caption) >= count; }, 60s)) << qPrintable(caption);
        EXPECT_TRUE(waitUntil(
            [] {
                return PendingPostStore::all().isEmpty() && PendingPostStore::ombrineAll().isEmpty()
                       && !MediaUploadManager::shared().isBusy();
            },
            30s));
        EXPECT_EQ(backend.postsWith(caption), count) << qPrintable(caption);
    }

    QStringList containerCopies()
    {
        return QDir(FileManagerExt::containerURL().toLocalFile())
            .entryList({QStringLiteral("*.jpg"), QStringLiteral("*.mov")}, QDir::Files);
    }

    // The share program asks whether the network is up before it sends.
    const RouteTables online{true};
    E2EBackend backend;
    AppDelegate app;
    QTemporaryDir pictures;
};

} // namespace

TEST_F(ShareProgramBesideTheApp, TwoFilesSharedWhileTheAppRunsArePostedExactlyOnce)
{
    const QString caption = QStringLiteral("Two from the desktop");
    const QStringList files{photo(1), photo(2)};
    QProcess runner;
    start(runner, {QStringLiteral("--caption"), caption, QStringLiteral("--share")}, files);
    // The person keeps coming back to the app meanwhile; it leaves the share program's records alone. A share that
    // never ends fails once the visits run out, as ended() would.
    const auto shareEnded = [&] { return runner.state() == QProcess::NotRunning; };
    for (int visit = 0; visit < 600 && !shareEnded(); ++visit) {
        app.applicationDidBecomeActive();
        EXPECT_TRUE(PendingPostStore::all().isEmpty());
        waitUntil(shareEnded, 100ms);
    }
    ASSERT_TRUE(shareEnded()) << "the share never ended";
    ASSERT_EQ(runner.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
    EXPECT_EQ(backend.postsWith(caption), 2);

    // What the share program finished, the app only tidies up.
    app.applicationDidBecomeActive();
    expectPostedOnce(caption, 2);
    EXPECT_TRUE(
        waitUntil([] { return PendingPostStore::all().isEmpty() && PendingPostStore::ombrineAll().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return containerCopies().isEmpty(); }));
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo::exists(file)) << qPrintable(file);
}

// A panorama is far larger than an ordinary photo once decoded; it is shared whole like any other.
TEST_F(ShareProgramBesideTheApp, APanoramaIsPosted)
{
    const QString caption = QStringLiteral("The whole bay");
    const QString panorama = pictures.filePath(QStringLiteral("PANO_1.jpg"));
    {
        QImage image(12000, 2900, QImage::Format_RGB888);
        image.fill(QColor(0x4d, 0xb6, 0xac));
        ASSERT_TRUE(image.save(panorama, "JPEG"));
    }
    QProcess runner;
    start(runner, {QStringLiteral("--caption"), caption, QStringLiteral("--share")}, {panorama});
    ASSERT_TRUE(ended(runner));
    ASSERT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
    EXPECT_EQ(backend.postsWith(caption), 1) << runner.readAllStandardOutput().toStdString();
}

TEST_F(ShareProgramBesideTheApp, AShareKilledMidBatchIsFinishedByTheAppAtItsNextActivation)
{
    const QString caption = QStringLiteral("Cut off halfway");
    backend.holdNext(QStringLiteral("/media/upload"), 1, E2EBackend::Hold::arrival);
    QProcess runner;
    start(runner, {QStringLiteral("--caption"), caption, QStringLiteral("--share")}, {photo(3), photo(4)});
    ASSERT_TRUE(waitUntil([] { return PendingPostStore::ombrineAll().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !backend.fieldsSentTo(QStringLiteral("/media/upload_initiate")).isEmpty(); }))
        << "the first photo is on its way";
    runner.kill();
    ASSERT_TRUE(ended(runner, 10s));
    backend.release(QStringLiteral("/media/upload"));
    EXPECT_EQ(backend.postsWith(caption), 0);

    app.applicationDidBecomeActive();
    expectPostedOnce(caption, 2);
    // The bodies the share program was sending hold the session and the caption: none outlives the hand-over.
    EXPECT_TRUE(waitUntil([] {
        return QDir(FileManagerExt::containerURL().toLocalFile())
            .entryList({QStringLiteral("SharedFile-*")}, QDir::Files)
            .isEmpty();
    }));
}

TEST_F(ShareProgramBesideTheApp, LeavingTheShareLeavesANoticeThatOpensTheAppWhichPostsEachPhotoOnce)
{
    PrivateBus notifications;
    if (notifications.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection bus = notifications.connect(QStringLiteral("notices"));
    FakeNotificationService notices;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notices,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    const QString caption = QStringLiteral("Left for the app");
    backend.holdNext(QStringLiteral("/media/upload"), 1, E2EBackend::Hold::arrival);
    QProcess runner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), notifications.address);
    runner.setProcessEnvironment(environment);
    start(runner,
          {QStringLiteral("--caption"), caption, QStringLiteral("--share"), QStringLiteral("--close-when-copied")},
          {photo(5), photo(6)});
    ASSERT_TRUE(waitUntil([&] { return !notices.shown.isEmpty(); }));
    EXPECT_EQ(notices.shown.first().summary, "Media Upload Paused");
    EXPECT_EQ(notices.shown.first().body, "Please open the Lorvane app to resume your media upload.");
    EXPECT_EQ(notices.shown.first().actions, (QStringList{"default", "Lorvane"}));
    EXPECT_NE(runner.state(), QProcess::NotRunning) << "the program waits for its notice to be opened";

    QDBusMessage action =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                   QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    action << uint(1) << QStringLiteral("default");
    ASSERT_TRUE(bus.send(action));
    ASSERT_TRUE(ended(runner));
    backend.release(QStringLiteral("/media/upload"));
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_TRUE(runner.readAllStandardOutput().contains("open-app upload_failed"));

    // Nothing went out from the share program after it was left: the records wait for the app.
    EXPECT_EQ(PendingPostStore::ombrineAll().size(), 2);
    for (const PendingPostPtr &record : PendingPostStore::ombrineAll())
        EXPECT_EQ(record->status(), PendingPostStatus::ombrine_pending);
    EXPECT_EQ(backend.postsWith(caption), 0);
    app.applicationDidBecomeActive();
    expectPostedOnce(caption, 2);
}
