#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/PostCell.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/MediaPlayerViewController.h"
#include "Talvik/PostDetail/MediaViewController.h"
#include "Talvik/Response/Feed/FeedResponses.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/ImageView/CascadingImagesView.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/LoggedEvents.h"
#include "tests/support/NoAccount.h"
#include "tests/support/Screenshots.h"
#include "tests/support/UnnamedButtons.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace std::chrono_literals;

// Insets that centre a zoomed photo: equal on both sides, none at 1.0 or below, and never NaN for a picture or a
// view without size.
TEST(MediaViewing, InsetsForZoom)
{
    struct Case {
        double zoom;
        QSizeF image, frame, scroll, content;
        QMargins expected;
    };
    const Case cases[] = {
        {1.0, {400, 200}, {390, 780}, {390, 780}, {390, 780}, {}},
        {0.5, {400, 200}, {195, 390}, {390, 780}, {195, 390}, {}},
        // A wide photo at 2x: fitted 780x390 fills the width once zoomed (left 0); its height does not
        // (390*2 < 1560), so top centres the content in the scroll view.
        {2.0, {400, 200}, {780, 1560}, {390, 780}, {780, 1560}, {0, -390, 0, -390}},
        {4.0, {0, 0}, {1560, 3120}, {390, 780}, {1560, 3120}, {}},
        {4.0, {400, 200}, {0, 0}, {390, 780}, {0, 0}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MediaViewing::insetsForZoom(c.zoom, c.image, c.frame, c.scroll, c.content), c.expected) << c.zoom;
}

// What the player is handed: a voice post's recording, never a video rendition it does not have.
TEST(MediaViewing, PlaybackRendition)
{
    const std::pair<MediaType, QString> cases[] = {{MediaType::audio, "audio_l3.mp3"},
                                                   {MediaType::video, "h264_720h_aac192.mp4"},
                                                   {MediaType::image, "h264_720h_aac192.mp4"}};
    for (const auto &[type, rendition] : cases) {
        Post post;
        post.media.type = type;
        EXPECT_EQ(MediaViewing::playbackSizeSpec(post), rendition);
    }
}

namespace {

QStringList banners()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return TestBanners::texts();
}

class Root : public UIViewController, public PostDetailPoppable { };

// Runs an animated change on the app's clock, pinned and moved on in small steps: true when the view's alpha did not
// jump at once but passed through values between where it was and `target`, and reached it.
bool fades(QWidget *view, double target, const std::function<void()> &change)
{
    UIViewAnimation::setAnimationsEnabled(true);
    Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now());
    const double start = UIViewExt::alpha(view);
    change();
    bool between = false;
    for (int step = 0; step < 100 && UIViewExt::alpha(view) != target; ++step) {
        Platform::DateFormatEnvironment::advance(20ms);
        settle();
        const double now = UIViewExt::alpha(view);
        between = between || (now != start && now != target);
    }
    const bool reached = UIViewExt::alpha(view) == target;
    Platform::DateFormatEnvironment::setNow(std::nullopt);
    UIViewAnimation::setAnimationsEnabled(false);
    return reached && between;
}

// A good part of the view is not black (a fitted picture leaves black bands).
bool showsPicture(QWidget *view)
{
    const QImage image = view->grab().toImage();
    qsizetype lit = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (qGray(image.pixel(x, y)) > 40)
                ++lit;
    return lit * 16 * 10 > qsizetype(image.width()) * image.height();
}

class MediaScreens : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        UIFont::setFontScale(GetParam());
        forgetTheAccount();
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        ASSERT_TRUE(backend.storeLogin());
        backend.logInApp();
        const auto reply = backend.post("/feed/recent", {{"limit", "20"}}, backend.session());
        auto decoded = JSONDecoder::apiDecoder().decode<FeedRecentResponse>(reply.body);
        ASSERT_TRUE(decoded.isSuccess());
        feed = decoded.value().posts;
        root = std::make_shared<Root>();
        navigation = std::make_shared<UINavigationController>(root);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override
    {
        TestBanners::drop();
        if (window)
            window->setHidden(true);
        window.reset();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UIFont::setFontScale(1.0);
    }

    std::optional<Post> firstOf(MediaType type) const
    {
        for (const Post &post : feed)
            if (post.media.type == type)
                return post;
        return std::nullopt;
    }

    // The video's screen, pushed and playing at once (it presents its player).
    std::shared_ptr<MediaViewController> pushPlaying(const Post &video)
    {
        auto screen = std::make_shared<MediaViewController>();
        screen->data = std::make_pair(std::optional<Post>(video), true);
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    QString name(const QString &what) const
    {
        return QStringLiteral("media-%1-%2").arg(what).arg(GetParam(), 0, 'f', 1);
    }

    E2EBackend backend;
    QList<Post> feed;
    std::shared_ptr<Root> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIWindow> window;
};

} // namespace

// A photo: the 720 rendition, then the 1080 one (or the 720 kept when the 1080 fails); a double click zooms four
// times at the point and back; Ctrl+wheel zooms; leaving gives the navigation bar back as it was.
TEST_P(MediaScreens, PhotoZoomsAndTheBarComesBack)
{
    const auto photo = firstOf(MediaType::image);
    ASSERT_TRUE(photo);
    const QColor barColour = navigation->navigationBar()->palette().color(QPalette::Window);
    const QColor screenColour = navigation->view()->palette().color(QPalette::Window);

    // The 1080 request fails after the 720 one went out: the 720 stays on screen. The 720's reply is held until the
    // failure is armed for the request after it.
    backend.holdNext("/media/download_redirect");
    auto screen = std::make_shared<MediaViewController>();
    screen->data = std::make_pair(photo, false);
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto &r : backend.requests())
                if (r.toObject().value("path").toString() == "/media/download_redirect")
                    return true;
            return false;
        },
        10s));
    backend.failNext("/media/download_redirect", 1, 500);
    backend.release("/media/download_redirect");
    ASSERT_TRUE(waitUntil([&] { return !screen->mediaImageView()->image().isNull(); }, 10s));
    const QSize shown = screen->mediaImageView()->image().size();
    QTest::qWait(800);
    settle();
    EXPECT_FALSE(screen->mediaImageView()->image().isNull()) << "a failed sharper rendition keeps the first";
    EXPECT_EQ(screen->mediaImageView()->image().size(), shown);
    EXPECT_FALSE(screen->videoOverlayButton()->isVisible());

    screen->zoom(QPointF(100, 200));
    EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), 4.0);
    const QPointF offset = screen->scrollView()->contentOffset();
    EXPECT_GT(offset.x(), 0);
    EXPECT_GT(offset.y(), 0);
    settle();
    TestScreenshots::save(name("zoomed-photo"));
    screen->zoom(QPointF(10, 10));
    EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), 1.0);
    EXPECT_EQ(screen->scrollView()->contentInset(), QMargins());

    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(screen->scrollView()->viewport(), &wheel);
    EXPECT_GT(screen->scrollView()->zoomScale(), 1.0);

    QWidget *bar = navigation->navigationBar();
    EXPECT_TRUE(fades(bar, 0.0, [&] { screen->onTapMedia(); })) << "a click fades the bar out";
    EXPECT_TRUE(screen->isNavigationBarTransparent());
    // In the bar's place, the media's dark backdrop: a white strip stood there.
    const QImage shot = navigation->view()->grab().toImage();
    EXPECT_LT(qGray(shot.pixel(bar->geometry().center())), 40);
    EXPECT_TRUE(fades(bar, 1.0, [&] { screen->onTapMedia(); })) << "and in again";
    screen->onTapMedia();
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(bar), 0.0);
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(navigation->navigationBar()->graphicsEffect(), nullptr) << "the bar is visible again";
    EXPECT_EQ(navigation->navigationBar()->palette().color(QPalette::Window), barColour);
    EXPECT_EQ(navigation->view()->palette().color(QPalette::Window), screenColour) << "the screen is white again";
}

// While the screen slides in, its picture already fills the screen: it stood small in the top left corner until the
// slide had ended.
TEST_P(MediaScreens, ThePictureFillsTheScreenAsItSlidesIn)
{
    const auto video = firstOf(MediaType::video);
    ASSERT_TRUE(video);
    UIViewAnimation::setAnimationsEnabled(true);
    const auto animationsOff = qScopeGuard([] { UIViewAnimation::setAnimationsEnabled(false); });
    auto screen = std::make_shared<MediaViewController>();
    screen->data = std::make_pair(std::optional<Post>(video), false);
    navigation->pushViewController(screen, true);
    Platform::DateFormatEnvironment::advance(std::chrono::milliseconds(64));
    settle();
    ASSERT_EQ(navigation->topViewController(), screen);
    EXPECT_GT(screen->scrollView()->viewport()->width(), 200) << "the screen has its size";
    EXPECT_EQ(screen->mediaImageView()->geometry(), screen->scrollView()->viewport()->rect());
    Platform::DateFormatEnvironment::advance(std::chrono::milliseconds(1000));
    settle();
}

// Opened without a post: the banner, and back to the opener.
TEST_P(MediaScreens, WithoutAPostGoesBack)
{
    auto screen = std::make_shared<MediaViewController>();
    screen->data = std::make_pair(std::optional<Post>(), false);
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == root; }, 5s));
    EXPECT_TRUE(banners().contains(QStringLiteral("Unable to retrieve this post. Please try again.")));
}

// The seed video plays inside the app with its controls; picture in picture moves it into a small window above the
// others, and coming back presents the same player again and tells it once.
TEST_P(MediaScreens, VideoPlaysWithPictureInPicture)
{
    const auto video = firstOf(MediaType::video);
    if (!video)
        GTEST_SKIP() << "the backend seeded no video (no ffmpeg)";
    const auto screen = pushPlaying(*video);
    EXPECT_FALSE(screen->videoOverlayButton()->isHidden());
    EXPECT_FALSE(screen->doubleTapGestureRecognizer()->isEnabled());
    auto player = screen->playerViewController();
    ASSERT_TRUE(player) << "play at once";
    EXPECT_EQ(screen->presentedViewController(), player);
    EXPECT_TRUE(player->source().toString().contains("h264_720h_aac192.mp4"));
    EXPECT_FALSE(screen->data->second) << "plays once, not on every appearance";
    ASSERT_TRUE(waitUntil([&] { return player->player()->duration() > 0; }, 15s));
    player->setVolume(0.5f);
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
    player->seek(500);
    EXPECT_EQ(player->player()->position(), 500);
    ASSERT_TRUE(waitUntil([&] { return !player->videoView()->currentFrame().isNull(); }, 10s))
        << "the picture reaches the screen";
    settle();
    EXPECT_TRUE(showsPicture(player->videoView())) << "the frame is drawn, also offscreen";
    EXPECT_EQ(unnamedIconButtons(player->view()), "") << "playing";
    player->pause();
    settle();
    EXPECT_EQ(unnamedIconButtons(player->view()), "") << "paused";
    player->play();
    TestScreenshots::save(name("video-player"));

    player->startPictureInPicture();
    settle();
    ASSERT_TRUE(player->isPictureInPictureActive());
    EXPECT_TRUE(player->pictureInPictureWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "the player screen closes";
    int completions = 0;
    player->onRestoreCompletion = [&] { ++completions; };
    player->restoreFromPictureInPicture();
    settle();
    EXPECT_FALSE(player->isPictureInPictureActive());
    EXPECT_EQ(screen->presentedViewController(), player);
    EXPECT_EQ(player->player()->playbackState(), Platform::MediaPlayer::PlaybackState::playing);
    EXPECT_EQ(completions, 1);

    // Esc leaves the player as its Close does, and the sound stops with it.
    QWidget *top = player->view()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QTest::keyClick(player->view(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_NE(player->player()->playbackState(), Platform::MediaPlayer::PlaybackState::playing);
    if (screen->presentedViewController())
        player->dismiss(false);
    settle();
    ASSERT_TRUE(navigation->view()->isVisible());
    EXPECT_EQ(unnamedIconButtons(navigation->view()), "") << "the video's screen";
}

// The seek bar and the time beside it show where the video is: on the first frame, after a seek and at the end,
// the bar's range is the video's length and its handle the player's position, in milliseconds both, and the time
// reads the same position and length in seconds.
TEST_P(MediaScreens, SeekBarAndTimeShowThePosition)
{
    const auto video = firstOf(MediaType::video);
    if (!video)
        GTEST_SKIP() << "the backend seeded no video (no ffmpeg)";
    const auto screen = pushPlaying(*video);
    const auto player = screen->playerViewController();
    ASSERT_TRUE(player);
    Platform::MediaPlayer *media = player->player();
    ASSERT_TRUE(waitUntil([&] { return !player->videoView()->currentFrame().isNull(); }, 10s)) << "the first frame";
    player->pause();
    settle();
    ASSERT_GT(media->duration(), 2000) << "a recording of a few seconds";

    // "m:ss / m:ss" as seconds; (-1, -1) when the label reads otherwise.
    const auto shownSeconds = [&]() -> std::pair<qint64, qint64> {
        static const QRegularExpression time(QStringLiteral("^(\\d+):(\\d\\d) / (\\d+):(\\d\\d)$"));
        const auto match = time.match(player->positionLabel()->text());
        if (!match.hasMatch())
            return {-1, -1};
        return {match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong(),
                match.captured(3).toLongLong() * 60 + match.captured(4).toLongLong()};
    };
    const auto expectAgreement = [&](const char *when) {
        const QSlider *bar = player->seekSlider();
        EXPECT_EQ(bar->minimum(), 0) << when;
        EXPECT_EQ(bar->maximum(), media->duration()) << when;
        EXPECT_EQ(bar->value(), media->position()) << when;
        EXPECT_EQ(shownSeconds(), std::make_pair(media->position() / 1000, media->duration() / 1000))
            << when << ": " << player->positionLabel()->text().toStdString();
    };
    expectAgreement("first frame");
    EXPECT_LT(media->position(), 1000) << "paused right at the start";

    player->seek(2500);
    settle();
    EXPECT_EQ(media->position(), 2500);
    expectAgreement("after a seek");

    // The keys move the handle and the video with it, as a drag does.
    QSlider *bar = player->seekSlider();
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Left);
    settle();
    EXPECT_EQ(media->position(), 0) << "five seconds back from 2.5 s";
    expectAgreement("after the left arrow");

    player->seek(media->duration() - 300);
    player->play();
    ASSERT_TRUE(
        waitUntil([&] { return media->playbackState() != Platform::MediaPlayer::PlaybackState::playing; }, 10s));
    settle();
    expectAgreement("at the end");
}

// The player's texts follow the font scale as every screen's do, and at any scale each is shown whole: no control
// overlaps another or runs off the screen, and the seek bar keeps room to seek.
TEST_P(MediaScreens, PlayerTextsFollowTheFontScaleAndFit)
{
    const auto video = firstOf(MediaType::video);
    if (!video)
        GTEST_SKIP() << "the backend seeded no video (no ffmpeg)";
    const auto screen = pushPlaying(*video);
    const auto player = screen->playerViewController();
    ASSERT_TRUE(player);
    ASSERT_TRUE(waitUntil([&] { return !player->videoView()->currentFrame().isNull(); }, 15s));
    player->pause();
    settle();
    QWidget *view = player->view();
    const auto texts = [](const MediaPlayerViewController &shown) {
        return std::vector<std::pair<const char *, QWidget *>>{{"close", shown.closeButton()},
                                                               {"play", shown.playButton()},
                                                               {"time", shown.positionLabel()},
                                                               {"picture in picture", shown.pictureInPictureButton()}};
    };

    // The same player built at 1.0 gives each text's size there.
    UIFont::setFontScale(1.0);
    MediaPlayerViewController atOne(player->source());
    atOne.loadViewIfNeeded();
    UIFont::setFontScale(GetParam());
    const auto plain = texts(atOne);
    const auto shown = texts(*player);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(QFontInfo(shown[i].second->font()).pixelSize(),
                  qRound(QFontInfo(plain[i].second->font()).pixelSize() * GetParam()))
            << shown[i].first;

    std::vector<std::pair<const char *, QWidget *>> controls = shown;
    controls.emplace_back("seek bar", player->seekSlider());
    controls.emplace_back("volume", player->volumeSlider());
    for (size_t i = 0; i < controls.size(); ++i) {
        const auto &[what, widget] = controls[i];
        const QRect area(widget->mapTo(view, QPoint()), widget->size());
        EXPECT_TRUE(view->rect().contains(area)) << what;
        if (i < shown.size()) {
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << what << " is cut";
            EXPECT_GE(widget->height(), widget->fontMetrics().height()) << what << " is cut";
        }
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QRect other(controls[j].second->mapTo(view, QPoint()), controls[j].second->size());
            EXPECT_FALSE(area.intersects(other)) << what << " overlaps " << controls[j].first;
        }
    }
    EXPECT_GE(player->seekSlider()->width() * 3, view->width()) << "room to seek";

    // The small window's way back.
    player->startPictureInPicture();
    settle();
    ASSERT_TRUE(player->isPictureInPictureActive());
    auto *back = player->pictureInPictureWindow()->findChild<UIButton *>();
    ASSERT_TRUE(back);
    EXPECT_EQ(QFontInfo(back->font()).pixelSize(), QFontInfo(player->playButton()->font()).pixelSize());
    EXPECT_GE(back->width(), back->sizeHint().width());
    TestScreenshots::save(name("video-picture-in-picture"), player->pictureInPictureWindow());
    player->pictureInPictureWindow()->close();
    settle();
}

// One video at a time: "Play Video" again while the small window plays brings that player back; a video started on
// another screen ends the small window's.
TEST_P(MediaScreens, PlayingAgainWhileInPictureInPicture)
{
    const auto video = firstOf(MediaType::video);
    if (!video)
        GTEST_SKIP() << "the backend seeded no video (no ffmpeg)";
    const auto screen = pushPlaying(*video);
    const auto player = screen->playerViewController();
    ASSERT_TRUE(player);
    player->startPictureInPicture();
    settle();
    ASSERT_TRUE(player->isPictureInPictureActive());
    screen->videoOverlayButton()->click();
    settle();
    EXPECT_EQ(screen->playerViewController().get(), player.get()) << "a second video alongside the first";
    EXPECT_FALSE(player->isPictureInPictureActive());
    EXPECT_EQ(screen->presentedViewController().get(), player.get());
    EXPECT_EQ(player->player()->playbackState(), Platform::MediaPlayer::PlaybackState::playing);

    player->startPictureInPicture();
    settle();
    ASSERT_TRUE(player->isPictureInPictureActive());
    QPointer<QWidget> small = player->pictureInPictureWindow();
    auto other = std::make_shared<MediaViewController>();
    other->data = std::make_pair(video, false);
    navigation->pushViewController(other, false);
    settle();
    other->videoOverlayButton()->click();
    settle();
    ASSERT_TRUE(other->playerViewController());
    EXPECT_NE(other->playerViewController().get(), player.get());
    EXPECT_TRUE(small.isNull()) << "the small window plays on beside the new video";
    EXPECT_NE(player->player()->playbackState(), Platform::MediaPlayer::PlaybackState::playing);
    other->playerViewController()->dismiss(false);
    settle();
}

// The small window keeps the video after its screen has gone; closing it, or logging out, ends the video and lets
// the player go.
TEST_P(MediaScreens, ClosingThePictureInPictureOrLoggingOutLetsThePlayerGo)
{
    const auto video = firstOf(MediaType::video);
    if (!video)
        GTEST_SKIP() << "the backend seeded no video (no ffmpeg)";
    for (const bool logout : {false, true}) {
        std::weak_ptr<MediaPlayerViewController> weak;
        QPointer<QWidget> window;
        {
            const auto screen = pushPlaying(*video);
            auto player = screen->playerViewController();
            ASSERT_TRUE(player);
            weak = player;
            player->startPictureInPicture();
            settle();
            ASSERT_TRUE(player->isPictureInPictureActive());
            window = player->pictureInPictureWindow();
            navigation->popViewController(false);
        }
        settle();
        ASSERT_FALSE(weak.expired()) << "the small window keeps the player";
        if (logout)
            NotificationCenterExt::post(NotificationNameExt::logout());
        else
            window->close();
        settle();
        EXPECT_TRUE(window.isNull()) << logout;
        EXPECT_TRUE(weak.expired()) << "the player outlived its closed window " << logout;
    }
}

// A logout while the video plays full screen ends it and takes the player away at once, so that the login can come
// up in its place; the previous account's video played on, and the login could not be shown over it.
TEST_P(MediaScreens, LogoutEndsTheFullScreenVideo)
{
    const auto video = firstOf(MediaType::video);
    if (!video)
        GTEST_SKIP() << "the backend seeded no video (no ffmpeg)";
    const auto screen = pushPlaying(*video);
    const auto player = screen->playerViewController();
    ASSERT_TRUE(player);
    ASSERT_EQ(navigation->presentedViewController().get(), player.get());
    NotificationCenterExt::post(NotificationNameExt::logout());
    EXPECT_FALSE(navigation->presentedViewController()) << "nothing else can be shown over the app";
    settle();
    EXPECT_NE(player->player()->playbackState(), Platform::MediaPlayer::PlaybackState::playing);
}

// The pager over the feed: the next post, paging off while zoomed, and one load of older posts at the end.
TEST_P(MediaScreens, PagerPagesAndLoadsOlderOnce)
{
    ASSERT_GE(feed.size(), 2);
    Store::Post::setRecentPosts(feed.mid(0, 2));
    auto pager = std::make_shared<MediaPageViewController>();
    pager->initializeForFeed(feed.first());
    navigation->pushViewController(pager, false);
    settle();
    auto first = pager->currentPage();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->post()->id, feed.first().id);
    EXPECT_FALSE(pager->viewControllerBefore(*pager, *first)) << "nothing newer";
    waitUntil([&] { return !first->mediaImageView()->image().isNull(); }, 10s);
    settle();
    EXPECT_TRUE(first->shareButton()->isVisible());
    EXPECT_EQ(first->commentersView()->mediaKeys(), PostCell::commenterKeys(*first->post())) << "who commented";
    waitUntil([&] { return !first->commentersView()->isLoading(); }, 10s);
    settle();
    TestScreenshots::save(name("pager"));

    // Sharing a photo: the event, then the menu of ways to share it.
    if (first->post()->media.type == MediaType::image) {
        LoggedEvents events;
        first->onTapShare();
        EXPECT_EQ(events.all(), QStringList{"media_share_external path=media"});
        QMenu *menu = first->shareButton()->findChild<QMenu *>();
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->isVisible());
        menu->close();
    }

    // A click fades the bar and the panel out, the panel sliding below the edge; the pager keeps the state once
    // the fade is over, and the next page comes with both hidden.
    QWidget *panel = first->commentsView();
    EXPECT_TRUE(fades(panel, 0.0, [&] {
        first->onTapMedia();
        EXPECT_TRUE(pager->isContentVisible) << "until the fade is over";
    }));
    EXPECT_FALSE(pager->isContentVisible);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(navigation->navigationBar()), 0.0);
    EXPECT_GE(panel->y(), first->view()->height());

    ASSERT_TRUE(pager->turn(UIPageViewController::NavigationDirection::forward));
    settle();
    auto second = pager->currentPage();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->post()->id, feed.at(1).id);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(second->commentsView()), 0.0);
    second->onTapMedia();
    EXPECT_TRUE(pager->isContentVisible);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(second->commentsView()), 1.0);

    if (second->post()->media.type == MediaType::image) {
        ASSERT_TRUE(waitUntil([&] { return !second->mediaImageView()->image().isNull(); }, 10s));
        second->zoom(QPointF(50, 50));
        EXPECT_FALSE(pager->isPagingEnabled());
        EXPECT_FALSE(pager->turn(UIPageViewController::NavigationDirection::reverse)) << "paging is off when zoomed";
        second->zoom(QPointF(50, 50));
        EXPECT_TRUE(pager->isPagingEnabled());
    }

    // The end of the list: two asks, one request; the older posts join without repeats.
    const auto recentCalls = [&] {
        int n = 0;
        for (const auto &r : backend.requests())
            if (r.toObject().value("path").toString() == "/feed/recent")
                ++n;
        return n;
    };
    const int before = recentCalls();
    EXPECT_FALSE(pager->viewControllerAfter(*pager, *second));
    EXPECT_FALSE(pager->viewControllerAfter(*pager, *second));
    ASSERT_TRUE(waitUntil([&] { return !pager->isLoading(); }, 10s));
    EXPECT_EQ(recentCalls(), before + 1);
    QList<qint64> ids;
    for (const Post &p : pager->posts())
        ids << p.id;
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_GT(ids.size(), 2);
    settle();
    EXPECT_TRUE(pager->viewControllerAfter(*pager, *second));
}

// An empty list shows the empty state and does not crash.
TEST_P(MediaScreens, EmptyPagerShowsTheEmptyState)
{
    Store::Post::setRecentPosts({});
    auto pager = std::make_shared<MediaPageViewController>();
    pager->initializeForFeed(std::nullopt);
    navigation->pushViewController(pager, false);
    settle();
    ASSERT_TRUE(pager->emptyStateLabel());
    EXPECT_TRUE(pager->emptyStateLabel()->isVisible());
    EXPECT_FALSE(pager->currentPage());
}

INSTANTIATE_TEST_SUITE_P(Scales, MediaScreens, ::testing::Values(1.0, 2.0));
