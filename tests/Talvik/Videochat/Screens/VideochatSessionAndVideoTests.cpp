/*
 * Checks how an open call screen reacts to session events, call control notices, mouse drags and
 * arriving pictures, using a fake video client. Events reach the screen either through the
 * delegate's callbacks or as posted notifications, and the tests then look at the views, the
 * client's log and whether the call's screens have closed. The table gives each row a fresh
 * fixture, while the later tests each follow a single call through steps that build on one
 * another.
 */
#include "tests/Talvik/Videochat/Screens/VideochatScreenFixture.h"

// What each event of the video session and of call control does to the screen: the other side's picture, the
// subscription of a new stream (exactly once, and only while the session is connected), and the end of the call.
TEST_F(VideochatScreen, SessionEventsTable)
{
    // One row: the events are played on an open screen, and the remaining fields say what must
    // hold afterwards.
    struct Case {
        const char *what;
        bool incoming;
        std::function<void(VideochatScreen &)> events;
        // Without a value the row makes no claim about the placeholder, and the check is skipped.
        std::optional<bool> noVideoShown;
        // Counts only subscriptions made by the row's events, since the log is cleared after the
        // screen opens.
        int subscribes;
        bool closed;
        std::function<void(VideochatScreen &)> check = {};
    };
    // A session on the same client but in another room, for rows where the screen must ignore
    // events that are not its own.
    const auto otherSession = [](VideochatScreen &t) {
        auto stranger = std::make_shared<FakeVideoClient::Session>();
        stranger->client = t.client.get();
        stranger->room = QStringLiteral("room-2");
        return stranger;
    };
    // Posts the end of a chat built from this test's own call and caller, so between the two rows
    // that use it only the chat ID differs: "chat-9" must leave the screen open and "chat-1" must
    // close it.
    const auto endOf = [](VideochatScreen &t, const QString &chatID) {
        ProviderDelegate::Chat ended{t.call, t.grandma, QUuid::createUuid(), true, CallDirection::inbound, false};
        ended.videochat.chatID = chatID;
        NotificationCenterExt::post(NotificationNameExt::videochatEnd(), ended);
        settle();
    };
    // Rows share nothing, so one that needs an earlier state, such as a camera already switched
    // off, plays it again from the start.
    const std::vector<Case> cases{
        {"the tablet's picture arrives", true,
         [](VideochatScreen &t) {
             t.subscribeTablet(true);
             t.tabletShows(Qt::green);
         },
         false, 1, false},
        {"the tablet sends no picture", true, [](VideochatScreen &t) { t.subscribeTablet(false); }, true, 1, false},
        {"the tablet switches its camera off", true,
         [](VideochatScreen &t) {
             t.subscribeTablet(true);
             t.delegate->subscriberVideoDisabled(*t.delegate->subscriber, 1);
             settle();
         },
         true, 1, false},
        {"and on again", false,
         [](VideochatScreen &t) {
             t.subscribeTablet(true);
             t.tabletShows(Qt::green);
             t.delegate->subscriberVideoDisabled(*t.delegate->subscriber, 1);
             t.delegate->subscriberVideoEnabled(*t.delegate->subscriber, 1);
             settle();
             // The blue picture is what takes the placeholder away again after the camera comes
             // back.
             t.tabletShows(Qt::blue);
         },
         false, 1, false},
        {"a placed call's new stream, twice", false,
         [](VideochatScreen &t) {
             // The same stream object is announced twice, and the expected count of 1 shows that
             // the second announcement is ignored.
             const auto fresh = stream(QStringLiteral("s2"));
             t.delegate->sessionStreamCreated(*t.session, fresh);
             t.delegate->sessionStreamCreated(*t.session, fresh);
         },
         std::nullopt, 1, false},
        {"a stream while the session still connects", false,
         [](VideochatScreen &t) {
             // The status changes after the screen has opened, so the stream arrives at a finished
             // screen whose session is not connected.
             t.session->status = VideoConnectionStatus::connecting;
             t.delegate->sessionStreamCreated(*t.session, stream(QStringLiteral("s2")));
         },
         std::nullopt, 0, false},
        {"an answered call's stream is call control's", true,
         [](VideochatScreen &t) { t.delegate->sessionStreamCreated(*t.session, stream(QStringLiteral("s2"))); },
         std::nullopt, 0, false},
        {"a stream of another session", false,
         [&](VideochatScreen &t) {
             // This goes through the notification centre rather than the delegate, so whoever
             // listens has to compare the session it carries with the call's own.
             auto stranger = otherSession(t);
             NotificationCenterExt::post(NotificationNameExt::openTokSessionStreamCreated(),
                                         OpenTokSessionStreamCreatedNotification{stranger, stream("s3")});
         },
         std::nullopt, 0, false},
        {"another session disconnects", true,
         [&](VideochatScreen &t) {
             NotificationCenterExt::post(NotificationNameExt::openTokSessionDidDisconnect(),
                                         std::shared_ptr<Platform::VideoSession>(otherSession(t)));
             settle();
         },
         std::nullopt, 0, false},
        {"the call's session disconnects", true,
         [](VideochatScreen &t) {
             t.delegate->sessionDidDisconnect(*t.session);
             settle();
         },
         std::nullopt, 0, true},
        {"the tablet leaves the call", true,
         [](VideochatScreen &t) {
             // The other side leaving is enough to close the call, although the session itself has
             // not reported a disconnect.
             t.delegate->sessionConnectionDestroyed(*t.session, t.tablet);
             settle();
         },
         std::nullopt, 0, true},
        {"call control ends another call", true, [&](VideochatScreen &t) { endOf(t, QStringLiteral("chat-9")); },
         std::nullopt, 0, false},
        {"call control ends this call", true, [&](VideochatScreen &t) { endOf(t, QStringLiteral("chat-1")); },
         std::nullopt, 0, true},
        {"answering failed", true,
         [](VideochatScreen &) {
             // A failed answer only raises a banner; the screen stays open.
             NotificationCenterExt::post(NotificationNameExt::videochatAnsweredError(), Platform::RequestError());
             settle();
         },
         std::nullopt, 0, false,
         [](VideochatScreen &t) {
             const auto banners = t.screen->view()->findChildren<Banner *>();
             ASSERT_EQ(banners.size(), 1);
             EXPECT_EQ(banners.first()->label()->text(), QStringLiteral("Unable to answer call"));
         }},
        {"the call window mutes", true,
         [](VideochatScreen &t) {
             // The notification carries no value, so the screen has to look up the new state
             // itself. The label names what a tap would do next, hence "Unmute Audio" once muted.
             t.delegate->setAudioEnabled(false);
             NotificationCenterExt::post(NotificationNameExt::opentokPublisherAudioToggle());
             settle();
         },
         std::nullopt, 0, false,
         [](VideochatScreen &t) { EXPECT_EQ(t.screen->toggleAudioLabel->text(), QStringLiteral("Unmute Audio")); }},
        {"the tablet's picture may cut out", true,
         [](VideochatScreen &t) {
             t.subscribeTablet();
             t.tabletShows(Qt::green);
             // A warning keeps the picture on show: the banner appears, but the placeholder does
             // not.
             t.delegate->subscriberVideoDisableWarning(*t.delegate->subscriber);
             settle();
         },
         false, 1, false,
         [](VideochatScreen &t) {
             const auto banners = t.screen->view()->findChildren<Banner *>();
             ASSERT_EQ(banners.size(), 1);
             EXPECT_TRUE(
                 banners.first()->label()->text().startsWith(QStringLiteral("Your Internet Connection is Weak.")));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(transferFor(c.incoming));
        // Forgets what opening the screen logged, so that only the events below are counted.
        client->log.clear();
        c.events(*this);
        if (c.noVideoShown) {
            EXPECT_EQ(screen->noVideoView->isVisible(), *c.noVideoShown);
        }
        EXPECT_EQ(clientCount(QStringLiteral("subscribe")), c.subscribes) << client->log.join(", ").toStdString();
        EXPECT_EQ(flowClosed(), c.closed);
        // The screen beneath the call is never closed with it.
        EXPECT_EQ(host->appearance(),
                  c.closed ? UIViewController::Appearance::appeared : UIViewController::Appearance::disappeared);
        if (c.closed) {
            // The delegate must also drop its entry for the chat, not just close the screens.
            EXPECT_FALSE(delegate->sessions.contains(call.chatID));
            // The call itself ends in call control with its session.
            EXPECT_EQ(endedCalls, QStringList{QStringLiteral("chat-1")});
        }
        // Runs before TearDown, while the row's screen still exists. A failed ASSERT inside the
        // check leaves only that function, so the remaining rows still run.
        if (c.check)
            c.check(*this);
        TearDown();
        // Prepares the next row, and after the last one leaves a fixture for the framework to tear
        // down.
        SetUp();
    }
}

// A call whose session failed before the screen came closes at once.
TEST_F(VideochatScreen, FailedSessionClosesOnArrival)
{
    // The session is connected and marked as failed before open(), so the screen meets the failure
    // on arrival and not as an event.
    connectCall(true);
    session->status = VideoConnectionStatus::failed;
    open(transferFor(true), false);
    EXPECT_TRUE(flowClosed());
}

// The own video is 90 by 130 in a tall window and 130 by 90 in a wide one, and dragging it past an edge stops 8
// points inside; the other side's picture is 4:3 across the width or the height.
TEST_F(VideochatScreen, VideoSizesAndDragging)
{
    open(transferFor(false));
    subscribeTablet();
    EXPECT_EQ(screen->publisherView->size(), QSize(90, 130));
    // At 4:3 a width of 390 gives a height of 292.5, rounded to 293.
    EXPECT_EQ(screen->remoteVideoView->size(), QSize(390, 293));

    QWidget *own = screen->publisherView;
    // The local position stays at (5, 5) and only the global one moves, so the drag has to be
    // worked out from global positions.
    const auto send = [own](QEvent::Type type, QPointF global) {
        QMouseEvent event(type, QPointF(5, 5), global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(own, &event);
    };
    send(QEvent::MouseButtonPress, {100, 100});
    // A move of 1000 points up and to the left would leave the window, so the view stops at the
    // margin.
    send(QEvent::MouseMove, {-900, -900});
    send(QEvent::MouseButtonRelease, {-900, -900});
    EXPECT_EQ(own->geometry().topLeft(), QPoint(8, 8));
    send(QEvent::MouseButtonPress, {0, 0});
    send(QEvent::MouseMove, {2000, 2000});
    send(QEvent::MouseButtonRelease, {2000, 2000});
    // QRect's bottomRight() lies one pixel inside the true edge, hence the added (1, 1). The
    // corner is at (382, 836), which puts the top left of the 90 by 130 view at (292, 706).
    EXPECT_EQ(own->geometry().bottomRight() + QPoint(1, 1), QPoint(390 - 8, 844 - 8));

    // Turning the window makes the old place invalid, as y = 706 lies below a height of 390, so
    // the view has to be moved as well as resized. The remote picture now fills the height: 390 *
    // 4 / 3 = 520.
    UIScreen::main().resize(QSize(844, 390));
    settle();
    screen->layoutIfNeeded();
    EXPECT_EQ(screen->publisherView->size(), QSize(130, 90));
    EXPECT_EQ(screen->remoteVideoView->size(), QSize(520, 390));
    EXPECT_EQ(own->geometry().bottomRight() + QPoint(1, 1), QPoint(844 - 8, 390 - 8)) << "still inside";
}

// The other side's photo and name show until their first picture has come, and until the first after they switched
// their camera off and on: the call goes from them to the picture at once, never through black.
TEST_F(VideochatScreen, FromThePlaceholderToThePictureWithoutBlack)
{
    open(transferFor(true));
    QWidget *root = screen->view();
    const auto shown = [&] {
        screen->layoutIfNeeded();
        // Inside the other side's picture, beside their photo and name.
        const QPoint inside = screen->subscriberView->geometry().topLeft() + QPoint(20, 20);
        // The grabbed image is in device pixels, so the point is scaled: at a ratio of 2, (20, 20)
        // is read at (40, 40).
        return root->grab().toImage().pixelColor(inside * root->devicePixelRatioF());
    };
    const QColor placeholder = screen->noVideoView->palette().color(QPalette::Window);
    // With a black placeholder the steps below could not tell it from a black gap.
    ASSERT_NE(placeholder, QColor(Qt::black));
    // The steps run in order on one call, each starting from the state the previous one left.
    const struct {
        const char *what;
        std::function<void()> event;
        QColor seen;
    } steps[] = {
        {"the call's screen opens", [] {}, placeholder},
        {"the tablet's stream connects, with video", [&] { subscribeTablet(true); }, placeholder},
        {"its first picture", [&] { tabletShows(Qt::green); }, QColor(Qt::green)},
        {"the tablet switches its camera off",
         [&] {
             delegate->subscriberVideoDisabled(*delegate->subscriber, 1);
             settle();
         },
         placeholder},
        {"and on",
         [&] {
             // Switching the camera on brings no picture yet, so the placeholder has to stay.
             delegate->subscriberVideoEnabled(*delegate->subscriber, 1);
             settle();
         },
         placeholder},
        {"its next picture", [&] { tabletShows(Qt::blue); }, QColor(Qt::blue)},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.event();
        // Names such as "#00ff00" compare only red, green and blue, and they read well when a step
        // fails.
        EXPECT_EQ(shown().name().toStdString(), step.seen.name().toStdString());
        EXPECT_EQ(screen->noVideoView->isVisible(), step.seen == placeholder);
    }
}

// Each video shows a picture as soon as the client announces it, with the clock standing still (no timer looks for
// pictures), and a closed screen leaves the client's pictures alone.
TEST_F(VideochatScreen, PicturesShowAsTheyArrive)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    open(transferFor(false));
    subscribeTablet();
    auto remote = std::static_pointer_cast<FakeVideoClient::Subscriber>(delegate->subscriber);
    auto own = std::static_pointer_cast<FakeVideoClient::Publisher>(delegate->publisher());
    // Without a listener nothing would tell the views about a new picture, so the test stops here.
    ASSERT_TRUE(remote->frameListener);
    ASSERT_TRUE(own->frameListener);
    for (const QColor colour : {QColor(Qt::green), QColor(Qt::blue)}) {
        // No settle() follows, so the picture must reach the view within show() itself.
        remote->show(picture(colour, QSize(640, 480)));
        own->show(picture(colour.darker(), QSize(480, 640)));
        // Equal cache keys mean the view holds the client's very image, not a converted copy with
        // the same pixels.
        EXPECT_EQ(screen->remoteVideoView->currentFrame().cacheKey(), remote->frame.cacheKey())
            << qPrintable(colour.name());
        EXPECT_EQ(screen->ownVideoView->currentFrame().cacheKey(), own->frame.cacheKey()) << qPrintable(colour.name());
    }
    // The pictures are asked for at the views' sizes, so that painting them scales nothing.
    EXPECT_EQ(remote->box, screen->remoteVideoView->frameBox());
    EXPECT_EQ(own->box, screen->ownVideoView->frameBox());
    // Two empty boxes would also be equal, so this makes sure that a real size was asked for.
    EXPECT_FALSE(remote->box.isEmpty());

    // The test's own pointers keep the subscriber and publisher alive after the screen closes, so
    // a listener left on them could still call into the closed screen.
    flow->presentingViewController()->dismiss(false);
    settle();
    EXPECT_FALSE(remote->frameListener);
    EXPECT_FALSE(own->frameListener);
}
