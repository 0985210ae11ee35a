#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIWindow.h"
#include "Platform/UI/UIWindowPlacement.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Writes each callback as the app would see it, and answers each action as told.
class RecordingDelegate : public Platform::CallProviderDelegate {
public:
    QStringList log;
    bool refuse = false;

    void perform(Platform::CallAction &action) override
    {
        static const char *const names[] = {"start", "answer", "mute", "end"};
        log << QStringLiteral("%1 %2").arg(QLatin1String(names[int(action.kind())]), name(action.callUUID()));
        if (refuse)
            action.fail();
        else
            action.fulfill();
    }
    void didActivateAudioSession() override { log << "audio on"; }
    void didDeactivateAudioSession() override { log << "audio off"; }

    QHash<QUuid, QString> names_;
    QString name(const QUuid &uuid) const { return names_.value(uuid, "?"); }
};

void pressMute(Platform::CallWindow &window)
{
    for (QPushButton *mute : window.findChildren<QPushButton *>("mute"))
        if (mute->isVisibleTo(&window))
            mute->click();
}

class CallSystemTest : public ::testing::Test {
protected:
    void SetUp() override { system.setDelegate(&delegate); }
    void TearDown() override { system.setDelegate(nullptr); }

    QUuid report(const QString &name)
    {
        const QUuid uuid = QUuid::createUuid();
        delegate.names_.insert(uuid, name);
        std::optional<std::optional<QString>> done;
        system.reportNewIncomingCall(uuid, {name, name, true}, [&](std::optional<QString> e) { done = e; });
        EXPECT_FALSE(done) << "a report completes on a later turn";
        EXPECT_TRUE(waitUntil([&] { return done.has_value(); }));
        return uuid;
    }

    struct CallSizes {
        QUuid uuid;
        QSize ringing;
        QSize inCall;
    };
    // A call rings in the call window and is answered: the window's frame size each time.
    CallSizes ringAndAnswer(const QWidget &window)
    {
        CallSizes sizes{report("Ingrid Halvorsen"), {}, {}};
        QCoreApplication::processEvents();
        sizes.ringing = window.frameGeometry().size();
        EXPECT_TRUE(system.answer(sizes.uuid));
        QCoreApplication::processEvents();
        sizes.inCall = window.frameGeometry().size();
        return sizes;
    }

    Platform::FakeCallSystem system;
    RecordingDelegate delegate;
};

} // namespace

// The phone's order: answer or start, then audio on; end, then audio off once no call is up. One call is up at a
// time: answering or placing another ends it first.
TEST_F(CallSystemTest, CallbacksKeepThePhonesOrder)
{
    const QUuid ada = report("ada");
    ASSERT_TRUE(system.answer(ada));
    EXPECT_EQ(delegate.log, (QStringList{"answer ada", "audio on"}));

    delegate.log.clear();
    const QUuid bo = report("bo");
    EXPECT_EQ(system.ringingCall()->uuid, bo);
    ASSERT_TRUE(system.answer(bo));
    EXPECT_EQ(delegate.log, (QStringList{"end ada", "audio off", "answer bo", "audio on"}))
        << "the call answered in place of the one that was up is told its sound has started";

    delegate.log.clear();
    const QUuid out = QUuid::createUuid();
    delegate.names_.insert(out, "out");
    system.requestStart(out, "Ola");
    EXPECT_EQ(delegate.log, (QStringList{"end bo", "start out"}));
    ASSERT_TRUE(system.setMuted(out, true));
    EXPECT_TRUE(system.call(out)->muted);

    delegate.log.clear();
    const QUuid cy = report("cy");
    system.end(cy);
    EXPECT_EQ(delegate.log, QStringList{"end cy"}) << "a declined call leaves the one that is up";
    system.requestEnd(out);
    EXPECT_EQ(delegate.log, (QStringList{"end cy", "end out", "audio off"}));
    EXPECT_FALSE(system.isAudioActive());
}

// A refused action changes nothing; a refused report never shows; the call ended by the app goes without an action.
TEST_F(CallSystemTest, RefusalsAndReportedEnds)
{
    system.refuseNextReport("no");
    const QUuid uuid = QUuid::createUuid();
    std::optional<QString> error;
    system.reportNewIncomingCall(uuid, {"x", "X", true}, [&](std::optional<QString> e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
    EXPECT_TRUE(system.calls().isEmpty());

    const QUuid ada = report("ada");
    delegate.refuse = true;
    EXPECT_FALSE(system.answer(ada));
    EXPECT_EQ(system.call(ada)->state, Platform::CallSystem::State::ringing);
    EXPECT_FALSE(system.end(ada));
    delegate.refuse = false;
    // The app's mute of a call that rings, or of none, is refused without an action.
    std::optional<std::optional<QString>> muted;
    system.requestSetMuted(ada, true, [&](std::optional<QString> e) { muted = e; });
    ASSERT_TRUE(waitUntil([&] { return muted.has_value(); }));
    EXPECT_TRUE(muted->has_value());
    EXPECT_FALSE(system.call(ada)->muted);
    delegate.log.clear();
    system.reportCallEnded(ada, Platform::CallEndedReason::failed);
    EXPECT_TRUE(system.calls().isEmpty());
    EXPECT_TRUE(delegate.log.isEmpty());
}

// The call window: the caller and Answer/Decline with the ring while a call rings, then the call's row with Mute
// and End; it goes once no call is left. Pictures at font scale 1.0 and 2.0.
TEST_F(CallSystemTest, CallWindowRingsAndListsCalls)
{
    EXPECT_FALSE(Platform::Ringtone::wav().isEmpty());
    EXPECT_TRUE(Platform::Ringtone::wav().startsWith("RIFF"));
    // The app's words, the mute's longer one shown after the call's row was measured.
    const Platform::CallWindowTexts texts{"Answer", "Decline", "Mute Audio", "Unmute Audio", "End Call"};
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        Platform::CallWindow window(system, texts);
        const QUuid uuid = report("Ingrid Halvorsen");
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.isVisible());
        EXPECT_TRUE(window.ringtone().isRinging());
        EXPECT_EQ(window.findChild<QLabel *>("callerName")->text(), "Ingrid Halvorsen");
        TestScreenshots::save(QStringLiteral("call-window-ringing-%1").arg(scale, 0, 'f', 1), &window);

        window.findChild<QPushButton *>("answer")->click();
        EXPECT_FALSE(window.ringtone().isRinging());
        EXPECT_EQ(system.call(uuid)->state, Platform::CallSystem::State::active);
        // The row made for the answered call, and its Mute's words once they change, are measured with the
        // window: nothing in it is cut short.
        const auto wholeButtons = [&](const char *when) {
            QCoreApplication::processEvents();
            for (QWidget *shown : std::initializer_list<QWidget *>{window.findChild<QPushButton *>("mute"),
                                                                   window.findChild<QPushButton *>("end")}) {
                ASSERT_TRUE(shown);
                EXPECT_GE(shown->width(), shown->sizeHint().width()) << scale << " " << when;
                EXPECT_TRUE(window.rect().contains(QRect(shown->mapTo(&window, QPoint()), shown->size())))
                    << scale << " " << when;
            }
        };
        wholeButtons("answered");
        QPushButton *mute = window.findChild<QPushButton *>("mute");
        ASSERT_TRUE(mute);
        mute->click();
        EXPECT_TRUE(system.call(uuid)->muted);
        EXPECT_EQ(mute->text(), texts.unmute) << "the call's row stays and shows its state";
        wholeButtons("muted");
        mute->click();
        EXPECT_FALSE(system.call(uuid)->muted);
        EXPECT_EQ(mute->text(), texts.mute);
        mute->click();
        QCoreApplication::processEvents();
        TestScreenshots::save(QStringLiteral("call-window-in-call-%1").arg(scale, 0, 'f', 1), &window);
        window.findChild<QPushButton *>("end")->click();
        EXPECT_FALSE(window.isVisible());
    }
    UIFont::setFontScale(1.0);

    Platform::CallWindow window(system);
    report("Olav");
    window.findChild<QPushButton *>("decline")->click();
    EXPECT_TRUE(system.calls().isEmpty());
    EXPECT_FALSE(window.ringtone().isRinging());
}

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The app's call window at `frame` as the call window sees it: its picture `open`, controls all around it.
UIWindowPlacement::Window callWindowAt(const QRect &frame, const QRect &open)
{
    UIWindowPlacement::Window window{frame, {}, open};
    for (const QRect &part : QRegion(frame).subtracted(QRegion(open)))
        window.controls << part;
    return window;
}

// Somewhere within `area` a window of `size` covers none of `window`.
bool anyPlaceClearOf(const QRect &area, const QSize &size, const QRect &window)
{
    return window.left() - area.left() >= size.width() || area.right() - window.right() >= size.width()
           || window.top() - area.top() >= size.height() || area.bottom() - window.bottom() >= size.height();
}

} // namespace

// On a 1280x1024 screen with the main window at the left, in the middle or at the right: the app's call window first
// shows clear of the main window, whole where the screen has room and smaller (never below its least size) where it
// has not; the call window kept on top then places only itself, clear of the app's call window where any place is,
// and otherwise over the top of its picture, covering none of its controls, also once the person has made that
// window larger or maximised it. Its own size at font scale 1.0 and 2.0, with a call ringing and up.
TEST_F(CallSystemTest, TheCallWindowPlacesOnlyItselfWhereverTheAppsWindowsStand)
{
    const QRect area(0, 0, 1280, 1024);
    const QSize border(2, 27);
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        Platform::CallWindow window(system);
        const auto [uuid, ringing, inCall] = ringAndAnswer(window);
        const QSize least = QSize(qRound(320 + 40 * (scale - 1)), qRound(480 + 160 * (scale - 1))) + border;
        // The call screen's bar along the bottom, and the title bar: the rest of the window is the picture.
        const int bar = qRound(150 * scale);
        for (const auto &[where, mainAt] : {std::pair("left", 0), std::pair("middle", 444), std::pair("right", 888)}) {
            const QRect main(mainAt, 0, 392, 871);
            // Its title bar and its tab bar.
            const UIWindowPlacement::Window mainWindow{
                main,
                {QRect(main.topLeft(), QSize(main.width(), border.height())),
                 QRect(main.left(), main.bottom() - qRound(49 * scale), main.width(), qRound(49 * scale) + 1)},
                {}};
            const QRect first = UIWindow::placedClearOf(area, QSize(800, 600) + border, least, {main});
            const auto trace = QStringLiteral("main %1 at %2: call window first at %3")
                                   .arg(QLatin1String(where))
                                   .arg(scale)
                                   .arg(rectText(first))
                                   .toStdString();
            EXPECT_TRUE(area.contains(first)) << trace;
            EXPECT_FALSE(first.intersects(main)) << trace;
            if (mainAt == 444) {
                EXPECT_TRUE(first.width() >= least.width() && first.height() >= least.height()) << trace;
            } else {
                EXPECT_EQ(first.size(), QSize(800, 600) + border) << trace << ": it fits whole";
            }
            const struct {
                const char *what;
                QRect app;
            } cases[] = {
                {"as first shown", first},
                {"made larger", QRect(100, 60, 1000, 820)},
                {"maximised", area},
            };
            for (const auto &c : cases) {
                const QRect open(c.app.left(), c.app.top() + border.height(), c.app.width(),
                                 c.app.height() - border.height() - bar);
                for (const QSize &size : {ringing, inCall}) {
                    const auto trace2 = trace + ", " + c.what + " " + rectText(c.app).toStdString() + ", "
                                        + rectText(QRect(QPoint(), size)).toStdString();
                    const UIWindowPlacement::Window app = callWindowAt(c.app, open);
                    const QRect placed =
                        Platform::CallWindow::placedApart(area, QRect(QPoint(2000, 0), size), app, {mainWindow});
                    EXPECT_EQ(placed.size(), size) << trace2;
                    EXPECT_TRUE(area.contains(placed)) << trace2 << " " << rectText(placed).toStdString();
                    if (anyPlaceClearOf(area, size, c.app)) {
                        EXPECT_FALSE(placed.intersects(c.app)) << trace2 << " " << rectText(placed).toStdString();
                    } else if (size.width() <= open.width() && size.height() <= open.height()) {
                        // Over the top of the picture: nothing of the window but its picture is covered.
                        EXPECT_TRUE(open.contains(placed.intersected(c.app)))
                            << trace2 << " " << rectText(placed).toStdString();
                        EXPECT_EQ(placed.top(), open.top()) << trace2;
                    }
                    // Where it stands, clear and covering no more of the main window, it stays.
                    EXPECT_EQ(Platform::CallWindow::placedApart(area, placed, app, {mainWindow}), placed) << trace2;
                }
            }
        }
        system.end(uuid);
    }
    UIFont::setFontScale(1.0);
}

// At text size 2.0, with the main window in the middle of a 1280x1024 screen and the app's call window placed beside
// it, the call window kept on top is wider than the room beside either: it rings, is answered and follows the call's
// window made larger over none of either window's controls (the main window's title bar, its button and its tabs),
// over the main window's greeting or picture or the call's picture instead.
TEST_F(CallSystemTest, TheCallWindowCoversNoControlOfAMainWindowInTheMiddle)
{
    UIFont::setFontScale(2.0);
    QWidget main;
    main.setWindowFlag(Qt::Window);
    auto *column = new QVBoxLayout(&main);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(new QPushButton("Edit", &main));
    column->addLayout(bar);
    auto *greeting = new QLabel("Good morning, Maren", &main);
    greeting->setWordWrap(true);
    column->addWidget(greeting);
    auto *picture = new QLabel(&main);
    picture->setMinimumHeight(400);
    column->addWidget(picture, 1);
    auto *tabs = new QHBoxLayout;
    for (const char *tab : {"Feed", "Home", "Contacts", "Games", "Settings"}) {
        auto *button = new QToolButton(&main);
        button->setText(QString::fromLatin1(tab));
        tabs->addWidget(button);
    }
    column->addLayout(tabs);
    main.resize(392, 844);
    main.show();
    const QSize border = UIWindow::frameOnDesktop(&main).size() - main.size();

    Platform::CallWindow window(system);
    const auto [uuid, ringing, inCall] = ringAndAnswer(window);
    // A screen of 1280x1024, or smaller where the call window is smaller than it is here with the desktop's fonts, so
    // that the room beside and below the main window is too small for it.
    const QSize smallest = ringing.boundedTo(inCall);
    const QRect area(0, 0, std::min(1280, 392 + border.width() + 2 * (smallest.width() - 1)),
                     std::min(1024, 844 + border.height() + smallest.height() - 1));
    main.move(area.left() + (area.width() - 392 - border.width()) / 2, area.top());
    QCoreApplication::processEvents();
    const UIWindowPlacement::Window mainWindow = UIWindowPlacement::windowOf(&main);
    // Found: the title bar, the button and the tabs; the greeting and the picture are no controls.
    ASSERT_EQ(mainWindow.controls.size(), 1 + 1 + 5);
    for (const QRect &control : mainWindow.controls) {
        EXPECT_FALSE(control.intersects(QRect(greeting->mapToGlobal(QPoint()), greeting->size())));
        EXPECT_FALSE(control.intersects(QRect(picture->mapToGlobal(QPoint()), picture->size())));
    }

    const QSize least = QSize(360, 640) + border;
    const QRect first = UIWindow::placedClearOf(area, QSize(800, 600) + border, least, {mainWindow.frame});
    const int callBar = 300;
    const struct {
        const char *what;
        QRect app;
        QSize size;
    } cases[] = {
        {"ringing", {}, ringing},
        {"answered", first, inCall},
        {"made larger", QRect(100, 60, 1000, 820), inCall},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const UIWindowPlacement::Window app =
            c.app.isEmpty() ? UIWindowPlacement::Window()
                            : callWindowAt(c.app, QRect(c.app.left(), c.app.top() + border.height(), c.app.width(),
                                                        c.app.height() - border.height() - callBar));
        ASSERT_FALSE(anyPlaceClearOf(area, c.size, mainWindow.frame)) << "the screen leaves no room beside the window";
        const QRect placed = Platform::CallWindow::placedApart(area, QRect(QPoint(2000, 0), c.size), app, {mainWindow});
        EXPECT_TRUE(area.contains(placed)) << rectText(placed).toStdString();
        for (const QRect &control : mainWindow.controls + app.controls)
            EXPECT_FALSE(placed.intersects(control))
                << rectText(placed).toStdString() << " covers " << rectText(control).toStdString();
    }
    system.end(uuid);
    UIFont::setFontScale(1.0);
}

// A Mute changes the words on the call window's button, not the window's size, so that no press moves a window.
TEST_F(CallSystemTest, AMuteChangesNoWindowsSize)
{
    const Platform::CallWindowTexts texts{"Answer", "Decline", "Mute Audio", "Unmute Audio", "End Call"};
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        Platform::CallWindow window(system, texts);
        const QUuid uuid = report("Ingrid Halvorsen");
        ASSERT_TRUE(system.answer(uuid));
        QCoreApplication::processEvents();
        const QRect before = window.frameGeometry();
        for (int i = 0; i < 3; ++i) {
            pressMute(window);
            QCoreApplication::processEvents();
            EXPECT_EQ(window.frameGeometry(), before) << scale << " " << i;
        }
        system.end(uuid);
    }
    UIFont::setFontScale(1.0);
}

// The app's call window that opens while the call window is up, and the call window that comes up over an app's
// window already open, are placed apart on the screen, whichever comes first.
TEST_F(CallSystemTest, TheWindowsArePlacedApartWhicheverOpensFirst)
{
    const struct {
        bool appFirst;
        QSize size;
        bool atRightEdge;
    } cases[] = {{false, QSize(800, 600), false}, {true, QSize(800, 600), false}, {true, QSize(400, 700), true}};
    for (const auto &[appFirst, size, atRightEdge] : cases) {
        Platform::CallWindow window(system);
        auto app = std::make_shared<UIWindow>(UIWindow::Desktop{size, QStringLiteral("call")});
        const QRect screen = app->widget()->screen()->availableGeometry();
        app->widget()->move(atRightEdge ? QPoint(screen.right() - size.width() - 8, screen.top()) : screen.topLeft());
        if (appFirst)
            app->makeKeyAndVisible();
        const QUuid uuid = report("Ingrid Halvorsen");
        QCoreApplication::processEvents();
        // Placed before the window manager has framed it, with the frame it gave the app's window.
        if (appFirst) {
            EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry())) << "ringing";
        }
        ASSERT_TRUE(system.answer(uuid));
        if (!appFirst)
            app->makeKeyAndVisible();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.isVisible() && app->widget()->isVisible());
        const QRect area = window.screen()->availableGeometry();
        const auto text = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        };
        EXPECT_FALSE(window.frameGeometry().intersects(app->widget()->frameGeometry()))
            << appFirst << " " << text(window.frameGeometry()) << " " << text(app->widget()->frameGeometry());
        EXPECT_TRUE(area.contains(window.frameGeometry())) << appFirst << " " << text(window.frameGeometry());
        // Placed by the app even where it stood already (the top left corner), so that the window manager does not
        // place it by its own rules.
        EXPECT_TRUE(window.testAttribute(Qt::WA_Moved)) << appFirst;
        system.end(uuid);
        app->setHidden(true);
    }
}
