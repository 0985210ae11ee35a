/*
 * Takes the call screen through its states with a fake video client and saves a picture of each,
 * at each font scale the suite is given. One test repeats the walk for several window shapes, and
 * the other follows a lost call to its banner. Both rely on the fixture's open() and settle(), and
 * the longer one rebuilds the fixture between calls.
 */
#include "tests/Talvik/Videochat/Screens/VideochatScreenFixture.h"

namespace {

// A picture with something in it: a coloured backdrop and a lighter disc, as a face in front of a wall.
QImage scene(const QColor &wall, const QSize &size)
{
    QImage image = picture(wall, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wall.lighter(160));
    // Both radii come from the width, so the shape stays a circle: at 640 by 480 it has radius 128
    // around (320, 240).
    painter.drawEllipse(QPoint(size.width() / 2, size.height() / 2), size.width() / 5, size.width() / 5);
    return image;
}

class VideochatScreenshots : public VideochatScreen, public ::testing::WithParamInterface<double> {
public:
    void SetUp() override
    {
        VideochatScreen::SetUp();
        UIFont::setFontScale(GetParam());
    }
    void TearDown() override
    {
        VideochatScreen::TearDown();
        // The scale is global, so it goes back to 1.0 or later tests would run at 2.0.
        UIFont::setFontScale(1.0);
    }
    void save(const QString &name)
    {
        saveScreenshot(QStringLiteral("videochat_%1_%2").arg(name).arg(GetParam(), 0, 'f', 1));
    }
    void withBothVideos()
    {
        // Subscribing comes first because the next statement dereferences the delegate's
        // subscriber.
        subscribeTablet();
        std::static_pointer_cast<FakeVideoClient::Subscriber>(delegate->subscriber)
            ->show(scene(QColor(0x2e, 0x7d, 0x32), QSize(640, 480)));
        std::static_pointer_cast<FakeVideoClient::Publisher>(delegate->publisher())
            ->show(scene(QColor(0xc6, 0x6a, 0x1c), QSize(480, 640)));
    }
};

} // namespace

// The call as a person sees it, in a tall, a wide and the smallest window, with and without its controls, and with
// each of its notes and questions.
TEST_P(VideochatScreenshots, Screens)
{
    auto me = person(QStringLiteral(R"({"id":1,"firstname":"Anna","email":"anna@example.org"})"));
    Store::User::setCurrent(me);
    const std::pair<QSize, QString> shapes[] = {
        {TestScreenshots::screenSize(), QStringLiteral("tall")},
        {QSize(844, 390), QStringLiteral("wide")},
        {QSize(360, 640), QStringLiteral("smallest")},
    };
    for (const auto &[size, shape] : shapes) {
        UIScreen::main().resize(size);
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        open(transferFor(false));
        withBothVideos();
        save(shape + QStringLiteral("_both_videos"));
        screen->buttonViewForAnimation->setFocus();
        // With the clock pinned, five seconds pass at once instead of being waited for.
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        Platform::DateFormatEnvironment::advance(5000ms);
        // Stops the test before a picture with visible controls is saved under this name.
        ASSERT_TRUE(screen->areButtonsHidden());
        save(shape + QStringLiteral("_controls_hidden"));
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        // The second call needs a fresh fixture, so the window size and the current user are set
        // again after it.
        TearDown();
        SetUp();
        UIScreen::main().resize(size);
        Store::User::setCurrent(me);

        open(transferFor(true));
        subscribeTablet(false);
        save(shape + QStringLiteral("_no_video"));
        signal(QStringLiteral("requested"));
        save(shape + QStringLiteral("_waiting_for_consent"));
        signal(QStringLiteral("rejected"));
        save(shape + QStringLiteral("_recording_declined"));
        // The notice about the declined recording is answered first, so that it does not cover the
        // next picture.
        tap(*alert(), QStringLiteral("OK"));
        signal(QStringLiteral("started"));
        save(shape + QStringLiteral("_recording"));
        screen->onTapEndCall();
        settle();
        save(shape + QStringLiteral("_end_call_confirmation"));
        tap(*alert(), QStringLiteral("Cancel"));
        screen->onCallEnded();
        settle();
        ASSERT_TRUE(alert());
        save(shape + QStringLiteral("_recording_destination"));
        // Leaves a fresh fixture for the next shape, and after the last one for the framework's
        // own TearDown.
        TearDown();
        SetUp();
        Store::User::setCurrent(me);
    }
}

// A call whose media server went away: the call's screens have gone and the screen beneath says why.
TEST_P(VideochatScreenshots, CallLost)
{
    open(transferFor(true));
    withBothVideos();
    screen->onCallEnded();
    settle();
    ASSERT_TRUE(flowClosed());
    // Clears earlier banners, so the list compared below holds only what the failure adds.
    TestBanners::drop();
    delegate->sessionDidFail(*session, {Platform::VideoError::connectionDropped, QStringLiteral("gone")});
    settle();
    EXPECT_EQ(endedCalls, QStringList{QStringLiteral("chat-1")});
    EXPECT_EQ(TestBanners::texts(),
              QStringList{QStringLiteral("The call ended: the connection to the video service was lost.")});
    save(QStringLiteral("call_lost"));
}

// Each scale saves 8 pictures for each of 3 shapes and one lost call, 25 in all, so two scales
// give 50.
INSTANTIATE_TEST_SUITE_P(FontScales, VideochatScreenshots, ::testing::Values(1.0, 2.0));
