#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UIWindowPlacement.h"
#include "tests/Talvik/Videochat/Screens/VideochatScreenFixture.h"
#include "tests/support/TestInChild.h"

namespace {

// A stand-in for the desktop's screen saver on a bus of the test's own.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;

public slots:
    uint Inhibit(const QString &, const QString &)
    {
        calls << QStringLiteral("Inhibit");
        return 7;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

} // namespace

// An answered call opens in a desktop window of its own: closing it asks to end the call, Esc keeps the call,
// minimising it is no disappearance, and the screen saver is held off while the screen is up.
TEST_F(VideochatScreen, OwnWindowCloseButtonIsEndCall)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("screensaver-service"));
    FakeScreenSaver saver;
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                           QDBusConnection::ExportAllSlots));
    Platform::ScreenSaverInhibitor inhibitor(bus.connect(QStringLiteral("screensaver-client")));
    Platform::ScreenSaverInhibitor::setShared(&inhibitor);

    UIWindow *own = nullptr;
    ASSERT_NO_FATAL_FAILURE(openInItsOwnWindow(own));
    QPointer<QWidget> top = own->widget();
    EXPECT_TRUE(top->isWindow());
    EXPECT_NE(top, UIScreen::main().widget());
    EXPECT_TRUE(screen->transfer && screen->transfer->isIncoming);
    EXPECT_EQ(screen->appearance(), UIViewController::Appearance::appeared);
    EXPECT_TRUE(waitUntil([&] { return saver.calls == QStringList{QStringLiteral("Inhibit")}; }));
    // The keyboard starts on the screen, not on the bar's first button, which would keep the bar up for good.
    const QWidget *startFocus = top->focusWidget();
    EXPECT_FALSE(startFocus && screen->buttonContainer->isAncestorOf(startFocus))
        << startFocus->metaObject()->className();

    // The same call once more (the app back in the foreground) brings the same window up.
    ProviderDelegate::shared().openVideochatController(call, grandma);
    settle();
    EXPECT_EQ(VideochatStoryboard::shownFlow(), flow);

    top->showMinimized();
    settle();
    EXPECT_EQ(screen->appearance(), UIViewController::Appearance::appeared);
    top->showNormal();

    top->close();
    settle();
    auto question = alert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->alertTitle(), QStringLiteral("End Call"));
    EXPECT_TRUE(top->isVisible());
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : question->view();
    QTest::keyClick(focused, Qt::Key_Escape);
    settle();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(endedCalls.isEmpty()) << "Esc never hangs up";

    top->close();
    settle();
    question = alert();
    ASSERT_TRUE(question);
    tap(*question, QStringLiteral("End Call"));
    EXPECT_EQ(endedCalls, QStringList{QStringLiteral("chat-1")});
    EXPECT_TRUE(waitUntil([&] { return !flow->presentingViewController(); }));
    EXPECT_TRUE(waitUntil([&] { return !top || !top->isVisible(); })) << "the call's window goes with it";
    EXPECT_EQ(screen->appearance(), UIViewController::Appearance::disappeared);
    EXPECT_TRUE(waitUntil([&] { return saver.calls.contains(QStringLiteral("UnInhibit 7")); }));
    Platform::ScreenSaverInhibitor::setShared(nullptr);
}

namespace {

// Answers every action of the call system, as the app does.
class AcceptingCallDelegate : public Platform::CallProviderDelegate {
public:
    void perform(Platform::CallAction &action) override { action.fulfill(); }
};

QString frameText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Runs the test again in a child process on a 1280x1024 X display with a window manager, once for each text size
// and each place of the main window.
void runCallWindowsOnScreen(const char *childVariable)
{
    if (!VirtualDisplay::installed())
        GTEST_SKIP() << "no Xvfb";
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        GTEST_SKIP() << "no openbox: placing, resizing and maximising windows takes a window manager";
    VirtualDisplay display(QSize(1280, 1024));
    ASSERT_FALSE(display.name().isEmpty()) << display.errors().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    QProcess manager;
    manager.setProcessEnvironment(environment);
    manager.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager.waitForStarted(10000));
    const auto stop = qScopeGuard([&] {
        manager.terminate();
        manager.waitForFinished(5000);
    });
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char *scale : {"1.0", "2.0"})
        for (const char *where : {"left", "middle", "right"}) {
            SCOPED_TRACE(std::string(scale) + " " + where);
            environment.insert(QString::fromLatin1(childVariable),
                               QString::fromLatin1(scale) + QLatin1Char(' ') + QString::fromLatin1(where));
            runTestInChild(QStringLiteral("VideochatScreen.TheCallsWindowsStayWhereThePersonPutsThem"), environment);
        }
}

} // namespace

// On a screen of 1280x1024 with the main window at the left, in the middle or at the right, at text size 1.0 and
// 2.0: the call's window first shows clear of the main window, and the call window kept on top covers none of either
// window's controls; after the person makes the call's window larger, maximises it, and presses Mute in either
// window, the app has moved, shrunk or un-maximised no window, and the call window kept on top has placed itself
// again, over none of the controls. Pictures of the screen as first shown, after the resize and the maximise.
TEST_F(VideochatScreen, TheCallsWindowsStayWhereThePersonPutsThem)
{
    const char *const childVariable = "TALVIK_CALL_WINDOWS_CHILD";
    if (!qEnvironmentVariableIsSet(childVariable)) {
        runCallWindowsOnScreen(childVariable);
        return;
    }
    const QStringList setting = qEnvironmentVariable(childVariable).split(QLatin1Char(' '));
    const double scale = setting.value(0).toDouble();
    const QString where = setting.value(1);
    const QString name = where + QLatin1Char('-') + setting.value(0);
    UIFont::setFontScale(scale);
    const auto restoreScale = qScopeGuard([] { UIFont::setFontScale(1.0); });
    // The bar stays up: its controls are where the checks look for them.
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));

    QWidget *main = UIScreen::main().widget();
    // The main window shows its tabs, as the app's does.
    auto tabs = std::make_shared<UITabBarController>();
    std::vector<UIViewController::Ptr> pages;
    for (const char *title : {"Feed", "Tidewell", "Contacts", "Games", "Settings"}) {
        pages.push_back(std::make_shared<UIViewController>());
        pages.back()->tabBarItem().setTitle(QString::fromLatin1(title));
    }
    tabs->setViewControllers(pages);
    show(tabs);
    // The window manager may still be starting: a window shown before it took the display is shown again.
    const auto framed = [&] { return main->frameGeometry() != main->geometry(); };
    for (int tries = 0; tries < 10 && !waitUntil(framed, 2s); ++tries) {
        main->hide();
        main->show();
    }
    ASSERT_TRUE(framed()) << "the window manager frames the main window";
    const QRect area = main->screen()->availableGeometry();
    const QSize mainSize = main->frameGeometry().size();
    const int x = where == QLatin1String("left")    ? area.left()
                  : where == QLatin1String("right") ? area.right() - mainSize.width() + 1
                                                    : area.left() + (area.width() - mainSize.width()) / 2;
    main->move(x, area.top());

    Platform::FakeCallSystem shown;
    AcceptingCallDelegate accepting;
    shown.setDelegate(&accepting);
    const auto unset = qScopeGuard([&] { shown.setDelegate(nullptr); });
    Platform::CallWindow onTop(shown, {"Answer", "Decline", "Mute Audio", "Unmute Audio", "End Call"});
    const QUuid uuid = QUuid::createUuid();
    shown.reportNewIncomingCall(uuid, {"Ingrid", "Ingrid Halvorsen", true}, {});
    ASSERT_TRUE(shown.answer(uuid));

    UIWindow *own = nullptr;
    ASSERT_NO_FATAL_FAILURE(openInItsOwnWindow(own));
    // The window goes once the call has ended.
    QPointer<QWidget> callWindow = own->widget();
    ASSERT_TRUE(waitUntil([&] { return callWindow->frameGeometry() != callWindow->geometry(); }, 20s))
        << "the window manager frames the call's window";

    const auto frames = [&] {
        return std::array<QRect, 3>{main->frameGeometry(), callWindow->frameGeometry(), onTop.frameGeometry()};
    };
    // Until the window manager and the app have done with a change: nothing moves for a while. Windows that never
    // keep still fail the test: what it checks next would hold only by chance.
    const auto waitForStillness = [&] {
        auto last = frames();
        EXPECT_TRUE(waitUntil(
            [&] {
                waitUntil([] { return false; }, 250ms);
                const auto now = frames();
                return std::exchange(last, now) == now;
            },
            10s))
            << "the windows never kept still: main " << frameText(last[0]).toStdString() << ", call "
            << frameText(last[1]).toStdString() << ", on top " << frameText(last[2]).toStdString();
    };
    waitForStillness();
    const QRect mainAt = main->frameGeometry();
    ASSERT_EQ(mainAt.topLeft(), QPoint(x, area.top())) << "the main window where the person put it";

    const auto expectControlsClear = [&](const char *when) {
        const auto now = frames();
        const std::string trace = std::string(when) + ": main " + frameText(now[0]).toStdString() + ", call "
                                  + frameText(now[1]).toStdString() + ", on top " + frameText(now[2]).toStdString();
        EXPECT_EQ(now[0], mainAt) << trace << ": the main window stays where the person left it";
        EXPECT_TRUE(area.contains(now[2])) << trace;
        std::vector<QWidget *> shownControls;
        for (QWidget *control : std::initializer_list<QWidget *>{screen->toggleAudioButton, screen->toggleVideoButton,
                                                                 screen->flipCameraButton, screen->endCallButton,
                                                                 screen->playTogetherButton})
            if (control->isVisibleTo(callWindow))
                shownControls.push_back(control->parentWidget());
        if (screen->startRecordingButton->isVisibleTo(callWindow))
            shownControls.push_back(screen->startRecordingButton);
        ASSERT_GE(shownControls.size(), 4u) << trace;
        for (QWidget *control : shownControls) {
            const QRect at(control->mapToGlobal(QPoint()), control->size());
            EXPECT_FALSE(at.intersects(now[2])) << trace << ": covers the control at " << frameText(at).toStdString();
        }
        // Nor any of the main window's: its title bar and its tabs.
        const QList<QRect> mainControls = UIWindowPlacement::windowOf(main).controls;
        ASSERT_GE(mainControls.size(), 1 + 5) << trace;
        for (const QRect &at : mainControls)
            EXPECT_FALSE(at.intersects(now[2]))
                << trace << ": covers the main window's control at " << frameText(at).toStdString();
    };
    const auto shoot = [&](const QString &what) {
        const QString path =
            QDir(TestScreenshots::folder()).filePath(QStringLiteral("call-windows-%1-%2.png").arg(name, what));
        EXPECT_TRUE(main->screen()->grabWindow(0).save(path)) << path.toStdString();
    };
    const auto pressMute = [&] {
        const auto before = frames();
        const bool maximised = callWindow->isMaximized();
        pressCallButton(onTop, "mute");
        screen->toggleAudioButton->click();
        waitForStillness();
        const auto after = frames();
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(frameText(after[i]), frameText(before[i])) << "a press moves no window: " << i;
        }
        EXPECT_EQ(callWindow->isMaximized(), maximised);
    };

    // First shown: clear of the main window, whole where the screen has room.
    {
        const QRect first = callWindow->frameGeometry();
        EXPECT_FALSE(first.intersects(mainAt)) << frameText(first).toStdString();
        EXPECT_TRUE(area.contains(first)) << frameText(first).toStdString();
        if (where != QLatin1String("middle")) {
            EXPECT_EQ(callWindow->size(), VideochatStoryboard::windowSize);
        }
        expectControlsClear("first shown");
        shoot(QStringLiteral("first"));
        pressMute();
        expectControlsClear("first shown, after Mute");
    }

    // Made larger, as the person drags its corner.
    callWindow->setGeometry(QRect(area.topLeft() + QPoint(40, 60), QSize(1000, 760)));
    waitForStillness();
    const QSize resized = callWindow->size();
    expectControlsClear("made larger");
    shoot(QStringLiteral("resized"));
    pressMute();
    EXPECT_EQ(callWindow->size(), resized) << "never shrunk";
    expectControlsClear("made larger, after Mute");

    callWindow->showMaximized();
    ASSERT_TRUE(waitUntil([&] { return callWindow->isMaximized(); }, 10s));
    waitForStillness();
    expectControlsClear("maximised");
    shoot(QStringLiteral("maximised"));
    pressMute();
    pressMute();
    expectControlsClear("maximised, after Mute");

    shown.end(uuid);
    screen->onCallEnded();
    EXPECT_TRUE(waitUntil([&] { return !callWindow || !callWindow->isVisible(); }));
    Platform::DateFormatEnvironment::setNow(std::nullopt);
}

// A flow placed as its desktop window's root (not presented) closes with its window when the call ends, and once
// the call is over the window's close button closes it without a question.
TEST_F(VideochatScreen, FlowAsItsWindowsRootClosesWithTheWindow)
{
    connectCall(true);
    flow = std::dynamic_pointer_cast<VideochatNavigationController>(
        VideochatStoryboard::storyboard()->instantiateInitialViewController());
    flow->viewWillPresent(transferFor(true));
    screen = std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController());
    auto own = std::make_shared<UIWindow>(UIWindow::Desktop{QSize(640, 480), QStringLiteral("call")});
    own->setRootViewController(flow);
    own->makeKeyAndVisible();
    settle();
    ASSERT_EQ(screen->appearance(), UIViewController::Appearance::appeared);
    screen->onCallEnded();
    settle();
    EXPECT_TRUE(own->isHidden());
    EXPECT_EQ(screen->appearance(), UIViewController::Appearance::disappeared);

    own->makeKeyAndVisible();
    settle();
    own->widget()->close();
    settle();
    EXPECT_TRUE(own->isHidden()) << "no question once the call is over";
    EXPECT_EQ(alert(), nullptr);
}

// The screen saver is held off and given back exactly once, also when the person leaves before the service
// answered; without a bus nothing fails.
TEST(ScreenSaverInhibitor, InhibitAndReleaseOnce)
{
    Platform::ScreenSaverInhibitor offline(QDBusConnection(QStringLiteral("no-such-bus")));
    offline.setIdleTimerDisabled(true);
    EXPECT_TRUE(offline.isIdleTimerDisabled());
    offline.setIdleTimerDisabled(false);

    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("screensaver-service"));
    FakeScreenSaver saver;
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                           QDBusConnection::ExportAllSlots));
    Platform::ScreenSaverInhibitor inhibitor(bus.connect(QStringLiteral("screensaver-client")));
    inhibitor.setIdleTimerDisabled(true);
    inhibitor.setIdleTimerDisabled(false);
    EXPECT_TRUE(waitUntil([&] { return saver.calls.size() == 2; }));
    EXPECT_EQ(saver.calls, (QStringList{QStringLiteral("Inhibit"), QStringLiteral("UnInhibit 7")}));

    saver.calls.clear();
    inhibitor.setIdleTimerDisabled(true);
    inhibitor.setIdleTimerDisabled(true);
    waitUntil([&] { return !saver.calls.isEmpty(); });
    // A second call would have come behind the first on the same connection.
    settle();
    EXPECT_EQ(saver.calls, QStringList{QStringLiteral("Inhibit")});
    inhibitor.setIdleTimerDisabled(false);
    EXPECT_TRUE(waitUntil([&] { return saver.calls.size() == 2; }));
    EXPECT_EQ(saver.calls.last(), QStringLiteral("UnInhibit 7"));
}

#include "VideochatCallWindowsTests.moc"
