// The in-call screen with both videos at 15 frames a second beside a bare widget that paints the same frames at the
// same sizes: main-thread CPU time of each over the same run length, and how many frames the screen failed to paint.
// Goal: the screen at most 1.5 times the bare widget, with every frame painted.
//     build/test/bench/incall/bench-incall-paint [seconds]
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Platform/VideoSession/Janus/PlanarPicture.h"
#include "Shared/PlatformConfig.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/Screens/VideochatNavigationController.h"
#include "Talvik/Videochat/Screens/VideochatStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <libyuv/convert.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <type_traits>
#include <vector>

using namespace Platform;

namespace {

constexpr int fps = 15;
const QSize windowSize(800, 600);

std::vector<QImage> makeFrames(const QSize &size, const QColor &base)
{
    std::vector<QImage> frames;
    for (int i = 0; i < fps; ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(base.lighter(100 + i * 4));
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(size.width() * (i + 1) / (fps + 1), size.height() / 2), 40, 40);
        frames.push_back(image);
    }
    return frames;
}

// A picture in planes made from an image, as a decoder hands it on.
std::shared_ptr<const VideoPicture> planesOf(const QImage &image)
{
    auto picture = std::make_shared<PlanarPicture>(image.size());
    const QImage colours = image.convertToFormat(QImage::Format_RGB32);
    libyuv::ARGBToI420(colours.constBits(), int(colours.bytesPerLine()), picture->plane(0), picture->stride(0),
                       picture->plane(1), picture->stride(1), picture->plane(2), picture->stride(2), colours.width(),
                       colours.height());
    return picture;
}

struct Source {
    std::vector<QImage> frames;
    QColor base;
    // The pictures come in planes, fitted into the box their view asks for, as the video client's do; `frames` are
    // then the same pictures in colours, for the bare widget.
    bool planar = false;
    std::vector<std::shared_ptr<const VideoPicture>> pictures;
    int at = 0;
    std::function<void()> listener; // told of each new frame, as a client tells its views
    QImage current() const { return frames[size_t(at) % frames.size()]; }
    std::shared_ptr<const VideoPicture> currentPicture() const
    {
        return pictures.empty() ? nullptr : pictures[size_t(at) % pictures.size()];
    }
    void fit(QSize box)
    {
        const QSize size = frames.front().size().scaled(box, Qt::KeepAspectRatio);
        if (!planar || box.isEmpty() || (!pictures.empty() && pictures.front()->size() == size))
            return;
        pictures.clear();
        for (const QImage &frame : makeFrames(size, base))
            pictures.push_back(planesOf(frame));
        frames.clear();
        for (const auto &picture : pictures)
            frames.push_back(picture->toImage());
    }
    void advance()
    {
        ++at;
        if (const auto told = listener)
            told();
    }
};

struct BenchPublisher : VideoPublisher {
    Source *source = nullptr;
    bool audio = true, video = true;
    bool publishAudio() const override { return audio; }
    void setPublishAudio(bool on) override { audio = on; }
    bool publishVideo() const override { return video; }
    void setPublishVideo(bool on) override { video = on; }
    VideoCameraPosition cameraPosition() const override { return VideoCameraPosition::front; }
    void setCameraPosition(VideoCameraPosition) override { }
    QImage latestFrame() const override { return source->current(); }
    std::shared_ptr<const VideoPicture> latestPicture() const override { return source->currentPicture(); }
    void setFrameListener(std::function<void()> listener) override { source->listener = std::move(listener); }
    void setFrameBox(QSize box) override { source->fit(box); }
};

struct BenchSubscriber : VideoSubscriber {
    Source *source = nullptr;
    VideoStreamRef playing;
    VideoStreamRef stream() const override { return playing; }
    QImage latestFrame() const override { return source->current(); }
    std::shared_ptr<const VideoPicture> latestPicture() const override { return source->currentPicture(); }
    void setFrameListener(std::function<void()> listener) override { source->listener = std::move(listener); }
    void setFrameBox(QSize box) override { source->fit(box); }
};

struct BenchSession : VideoSession {
    QString sessionId() const override { return QStringLiteral("room"); }
    VideoConnectionRef connection() const override { return nullptr; }
    VideoConnectionStatus connectionStatus() const override { return VideoConnectionStatus::connected; }
    bool connect(const QString &, VideoError *) override { return true; }
    bool disconnect(VideoError *) override { return true; }
    bool publish(const std::shared_ptr<VideoPublisher> &, VideoError *) override { return true; }
    bool unpublish(const std::shared_ptr<VideoPublisher> &, VideoError *) override { return true; }
    bool subscribe(const std::shared_ptr<VideoSubscriber> &, VideoError *) override { return true; }
    bool unsubscribe(const std::shared_ptr<VideoSubscriber> &, VideoError *) override { return true; }
    bool signal(const QString &, const QString &, const VideoConnectionRef &, VideoError *) override { return true; }
};

struct BenchClient : VideoClient {
    Source *remote = nullptr;
    Source *own = nullptr;
    std::shared_ptr<VideoSession> makeSession(const QString &, const QString &,
                                              std::weak_ptr<VideoSessionDelegate>) override
    {
        return std::make_shared<BenchSession>();
    }
    std::shared_ptr<VideoPublisher> makePublisher() override
    {
        auto made = std::make_shared<BenchPublisher>();
        made->source = own;
        return made;
    }
    std::shared_ptr<VideoSubscriber> makeSubscriber(const VideoStreamRef &stream,
                                                    std::weak_ptr<VideoSubscriberDelegate>) override
    {
        auto made = std::make_shared<BenchSubscriber>();
        made->source = remote;
        made->playing = stream;
        return made;
    }
    void setAudioDevice(std::shared_ptr<AudioDevice>) override { }
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// A camera's pictures in one colour, handed on in planes.
Source planarSource(QSize size, const QColor &base)
{
    Source source;
    source.frames = makeFrames(size, base);
    source.base = base;
    source.planar = true;
    return source;
}

// Advances both sources at 15 fps for `milliseconds`, with `shown` telling after each step whether the previous frame
// reached the screen; answers the main thread's CPU time.
double run(Source &remote, Source &own, int milliseconds, const std::function<bool()> &shown, int &missed)
{
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1000 / fps);
    int steps = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (steps > 0 && !shown())
            ++missed;
        remote.advance();
        own.advance();
        ++steps;
    });
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    const double start = threadCpuMs();
    ticks.start();
    loop.exec();
    ticks.stop();
    return threadCpuMs() - start;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PlatformConfig::apply();
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    UIViewAnimation::setAnimationsEnabled(false);

    Source remote = planarSource(QSize(640, 480), QColor(0x2e, 0x7d, 0x32));
    Source own = planarSource(QSize(480, 640), QColor(0xc6, 0x6a, 0x1c));
    auto client = std::make_shared<BenchClient>();
    client->remote = &remote;
    client->own = &own;
    OpenTokDelegate::setEnvironment([client] { return client; }, {});
    auto delegate = OpenTokDelegate::current();
    const ::Videochat call{
        QStringLiteral("chat"), QStringLiteral("key"), QStringLiteral("token"), QStringLiteral("room"), false, false};
    delegate->answer(call);
    delegate->subscribe(std::make_shared<const VideoStream>(VideoStream{QStringLiteral("s"), nullptr, {}, true, true}),
                        call);

    // The bare widget: the same two pictures at the sizes the screen gives them in this window.
    QWidget bare;
    bare.resize(windowSize);
    auto *bareRemote = new VideoFrameView(&bare);
    bareRemote->setGeometry(0, 0, 800, 600);
    auto *bareOwn = new VideoFrameView(&bare);
    bareOwn->setGeometry(650, 80, 130, 90);
    bare.show();
    QTimer barePump;
    barePump.setInterval(16);
    QObject::connect(&barePump, &QTimer::timeout, [&] {
        const QImage next = remote.current();
        if (next.cacheKey() != bareRemote->currentFrame().cacheKey())
            bareRemote->showFrame(next);
        const QImage nextOwn = own.current();
        if (nextOwn.cacheKey() != bareOwn->currentFrame().cacheKey())
            bareOwn->showFrame(nextOwn);
    });
    auto flow = std::dynamic_pointer_cast<VideochatNavigationController>(
        VideochatStoryboard::storyboard()->instantiateInitialViewController());
    flow->viewWillPresent(VideochatTransfer{false, true, false, nullptr, call});
    auto window = std::make_shared<UIWindow>(UIWindow::Desktop{windowSize, QStringLiteral("bench")});
    window->setRootViewController(flow);
    auto screen = std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController());
    const auto painted = [&] { return screen->remoteVideoView->currentPicture() == remote.currentPicture(); };
    const auto pause = [](int ms) {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    };
    // The screen's remote view asks for its box once shown: from then on the remote pictures come fitted into it,
    // and the bare widget paints them at that size too.
    window->makeKeyAndVisible();
    pause(300);
    remote.fit(screen->remoteVideoView->frameBox());
    own.fit(screen->ownVideoView->frameBox());
    bareRemote->setGeometry(screen->remoteVideoView->geometry());
    // One second of each in turn, round after round, so that the machine's other work falls on all three alike.
    double bareMs = 0, shownMs = 0, hiddenMs = 0;
    int bareMissed = 0, shownMissed = 0, hiddenMissed = 0;
    for (int round = 0; round < seconds; ++round) {
        window->setHidden(true);
        bare.show();
        barePump.start();
        pause(100);
        bareMs += run(
            remote, own, 1000, [&] { return bareRemote->currentFrame().cacheKey() == remote.current().cacheKey(); },
            bareMissed);
        barePump.stop();
        bare.hide();

        window->makeKeyAndVisible();
        screen->animateButtons();
        pause(100);
        shownMs += run(remote, own, 1000, painted, shownMissed);
        // Most of a call is spent with the controls stepped aside.
        screen->hideButtons(0);
        pause(100);
        hiddenMs += run(remote, own, 1000, painted, hiddenMissed);
    }
    const double screenMs = shownMs;
    const int screenMissed = shownMissed;

    std::printf("frames: %d fps, %d rounds of 1 s each, remote %dx%d in planes in %dx%d, own %dx%d in planes in "
                "%dx%d\n",
                fps, seconds, remote.frames.front().width(), remote.frames.front().height(),
                screen->remoteVideoView->width(), screen->remoteVideoView->height(), own.frames.front().width(),
                own.frames.front().height(), screen->ownVideoView->width(), screen->ownVideoView->height());
    std::printf("bare widget main-thread CPU: %.1f ms (missed %d)\n", bareMs, bareMissed);
    std::printf("in-call screen, controls shown: %.1f ms (missed %d), ratio %.2f\n", screenMs, screenMissed,
                bareMs > 0 ? screenMs / bareMs : 0.0);
    std::printf("in-call screen, controls hidden: %.1f ms (missed %d), ratio %.2f\n", hiddenMs, hiddenMissed,
                bareMs > 0 ? hiddenMs / bareMs : 0.0);
    std::printf("goal: ratio <= 1.5 with every frame painted\n");
    window->setHidden(true);
    return 0;
}
