#include "ComponentTest.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UILayer.h"
#include "Shared/EnvConfig.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/ImageView/CascadingImagesView.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "tests/support/TestServer.h"
#include "tests/support/Waiting.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cstring>

namespace {

QByteArray png(const QColor &colour, QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QColor colourOf(const UIImage &image)
{
    return image.toImage().pixelColor(0, 0);
}

// Renditions from a local server: the key names the colour ("red", "blue", ...), "slow-..." is held until released,
// "missing-..." is not found.
class RemoteImageTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        EnvConfig::setLocalPortOverride(server.port());
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(QStringLiteral("session")); });
        ImageCache::deleteAll();
        ImageCache::shared().removeAllObjects();
        serveColours();
    }
    void serveColours()
    {
        server.on(QStringLiteral("/media/download_redirect"), [](const TestServer::Request &request) {
            QString key = QUrlQuery(request.query).queryItemValue(QStringLiteral("media_key"));
            TestServer::Reply reply{200, {}, "image/png"};
            if (key.startsWith(QStringLiteral("missing")))
                return TestServer::Reply{404, {}, "text/plain"};
            if (key.startsWith(QStringLiteral("slow-"))) {
                reply.held = true;
                key = key.mid(5);
            }
            reply.body = png(QColor(key));
            return reply;
        });
    }
    void TearDown() override
    {
        EnvConfig::setLocalPortOverride(0);
        APIEnvironment::setSessionTokenSource({});
        ComponentTest::TearDown();
    }
    static void settleFor(int ms)
    {
        waitUntil([] { return false; }, std::chrono::milliseconds(ms));
    }

    TestServer server;
    ActivityIndicatedImageView view;
    QStringList done;
};

TEST_F(RemoteImageTest, NoPhotoShowsTheDefaultPhotoAtOnceWithoutFetching)
{
    for (const std::optional<QString> &key :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("!NONE"))}) {
        UIImage given;
        view.loadImage(key, QStringLiteral("96s.jpg"), true, true, [&given](const UIImage &image) { given = image; });
        EXPECT_FALSE(given.isNull());
        EXPECT_EQ(view.mediaKey(), key);
        turn();
        EXPECT_EQ(view.image().size(), UIImageExt::defaultProfilePhoto().size());
        EXPECT_FALSE(view.activityIndicator()->isAnimating());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// Reused cells start newer loads before older ones finish: only the newest shows, and a stale result still stops
// the spinner. The same key at another size is another request.
TEST_F(RemoteImageTest, OnlyTheNewestRequestShows)
{
    auto stale = std::make_shared<int>();
    std::weak_ptr<int> staleHeld = stale;
    view.loadImage(QStringLiteral("slow-red"), QStringLiteral("96s.jpg"), true, false,
                   [this, stale = std::move(stale)](const UIImage &) { done << QStringLiteral("A"); });
    turn();
    view.loadImage(QStringLiteral("blue"), QStringLiteral("96s.jpg"), true, false,
                   [this](const UIImage &) { done << QStringLiteral("B"); });
    ASSERT_TRUE(waitUntil([this] { return done.contains(QStringLiteral("B")); }));
    ASSERT_TRUE(server.waitForRequests(2));
    server.release(QStringLiteral("/media/download_redirect"));
    // The older load's completion let go: its late result has come and gone.
    EXPECT_TRUE(waitUntil([&] { return staleHeld.expired(); }, std::chrono::seconds(10)));
    EXPECT_EQ(done, QStringList{QStringLiteral("B")});
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::blue));
    EXPECT_FALSE(view.activityIndicator()->isAnimating());

    done.clear();
    stale = std::make_shared<int>();
    staleHeld = stale;
    // Asked for in one turn: no reply is taken in before the second load starts.
    view.loadImage(QStringLiteral("green"), QStringLiteral("96s.jpg"), true, false,
                   [this, stale = std::move(stale)](const UIImage &) { done << QStringLiteral("96"); });
    view.loadImage(QStringLiteral("green"), QStringLiteral("192s.jpg"), true, false,
                   [this](const UIImage &) { done << QStringLiteral("192"); });
    ASSERT_TRUE(waitUntil([this] { return done.contains(QStringLiteral("192")); }));
    EXPECT_TRUE(waitUntil([&] { return staleHeld.expired(); }, std::chrono::seconds(10)));
    EXPECT_EQ(done, QStringList{QStringLiteral("192")});

    // Twice the same key and size: both apply.
    done.clear();
    for (int i = 0; i < 2; ++i)
        view.loadImage(QStringLiteral("red"), QStringLiteral("64s.jpg"), true, false,
                       [this](const UIImage &) { done << QStringLiteral("red"); });
    ASSERT_TRUE(waitUntil([this] { return done.size() == 2; }));
}

TEST_F(RemoteImageTest, AFailedFetchEndsEmptyAtFullAlphaWithTheSpinnerStopped)
{
    std::optional<UIImage> given;
    view.loadImage(QStringLiteral("missing-one"), QStringLiteral("96s.jpg"), true, true,
                   [&given](const UIImage &image) { given = image; });
    ASSERT_TRUE(waitUntil([&given] { return given.has_value(); }));
    turn();
    EXPECT_TRUE(given->isNull());
    EXPECT_TRUE(view.image().isNull());
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(&view), 1.0);
    EXPECT_FALSE(view.activityIndicator()->isAnimating());
}

// Asked again for the picture it shows (a row reloaded, or given back its cell), the view keeps it as it is: no
// spinner, blank or fade, not even for a turn, and the completion gets it. A fetch that failed is tried again.
TEST_F(RemoteImageTest, ThePictureItShowsAskedForAgainStaysAsItIs)
{
    QStringList seen;
    // Loads the picture and runs the queues until its completion has run, noting what showed on the way.
    const auto load = [this, &seen](const QString &key) {
        std::optional<UIImage> given;
        view.loadImage(key, QStringLiteral("96s.jpg"), true, true, [&given](const UIImage &image) { given = image; });
        seen.clear();
        EXPECT_TRUE(waitUntil([&] {
            if (view.activityIndicator()->isAnimating())
                seen << QStringLiteral("spinner");
            if (view.image().isNull())
                seen << QStringLiteral("blank");
            if (UIViewExt::alpha(&view) < 1)
                seen << QStringLiteral("fade");
            return given.has_value();
        }));
        turn();
        seen.removeDuplicates();
        return given.value_or(UIImage());
    };
    load(QStringLiteral("red"));
    ASSERT_EQ(colourOf(view.image()), QColor(Qt::red));
    const qint64 picture = view.image().toImage().cacheKey();
    const qsizetype fetches = server.requests().size();
    EXPECT_EQ(load(QStringLiteral("red")).toImage().cacheKey(), picture) << "the completion gets what shows";
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(view.image().toImage().cacheKey(), picture);
    EXPECT_FALSE(view.activityIndicator()->isAnimating());
    EXPECT_EQ(server.requests().size(), fetches);

    // Another picture loads as ever.
    load(QStringLiteral("blue"));
    EXPECT_TRUE(seen.contains(QStringLiteral("spinner")));
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::blue));

    load(QStringLiteral("missing-two"));
    const qsizetype failed = server.requests().size();
    load(QStringLiteral("missing-two"));
    EXPECT_EQ(server.requests().size(), failed + 1) << "asked for again";
}

TEST_F(RemoteImageTest, LocalPhotoAndVideoFrameAndTheirStaleResults)
{
    QTemporaryDir folder;
    const QString photoPath = folder.filePath(QStringLiteral("photo.png"));
    QImage(QImage::fromData(png(Qt::magenta, QSize(400, 200)))).save(photoPath);
    view.resize(50, 50);

    UIImage photo;
    view.loadLocalImage(Platform::MediaAsset::file(photoPath), [&photo](const UIImage &image) { photo = image; });
    ASSERT_TRUE(waitUntil([&photo] { return !photo.isNull(); }));
    // Twice the screen scale of the 50-point view, fitted.
    EXPECT_EQ(photo.size(), QSize(100, 50) * UIScreen::main().scale());
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::magenta));

    std::optional<std::optional<QUrl>> video;
    const auto red = Platform::MediaAsset::file(QStringLiteral(TALVIK_MEDIA_FIXTURES "/red.mp4"));
    view.loadLocaleVideo(red, [&video](const std::optional<QUrl> &url) { video = url; });
    ASSERT_TRUE(waitUntil([&video] { return video.has_value(); }, std::chrono::seconds(15)));
    EXPECT_EQ(*video, red.url);
    EXPECT_GT(view.image().toImage().pixelColor(32, 24).red(), 200);
    EXPECT_TRUE(ImageCache::get(PHAssetLoadable::thumbnailCacheKey(red.localIdentifier)));

    // A file with no frame stops the spinner and says so.
    const QString notVideo = folder.filePath(QStringLiteral("clip.mp4"));
    QFile(notVideo).open(QIODevice::WriteOnly);
    video.reset();
    view.loadLocaleVideo(Platform::MediaAsset::file(notVideo),
                         [&video](const std::optional<QUrl> &url) { video = url; });
    ASSERT_TRUE(waitUntil([&video] { return video.has_value(); }, std::chrono::seconds(15)));
    EXPECT_FALSE(*video);
    turn();
    EXPECT_FALSE(view.activityIndicator()->isAnimating());

    // A remote load started after a local one wins over it.
    bool local = false;
    auto stale = std::make_shared<int>();
    const std::weak_ptr<int> staleHeld = stale;
    view.loadLocalImage(Platform::MediaAsset::file(photoPath),
                        [&local, stale = std::move(stale)](const UIImage &) { local = true; });
    turn();
    // On a loaded machine the local result may already be in before the remote load starts; it is rightly shown then.
    const bool localFirst = local;
    view.loadImage(QStringLiteral("blue"), QStringLiteral("96s.jpg"), true, false,
                   [this](const UIImage &) { done << QStringLiteral("remote"); });
    ASSERT_TRUE(waitUntil([this] { return !done.isEmpty(); }));
    // The local load's completion let go: its result has come and gone.
    EXPECT_TRUE(waitUntil([&] { return staleHeld.expired(); }, std::chrono::seconds(10)));
    if (!localFirst) {
        EXPECT_FALSE(local);
    }
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::blue));
}

using CascadeTest = RemoteImageTest;

TEST_F(CascadeTest, FacesOverlapByHalfInListOrderAndSkipNoPhoto)
{
    CascadingImagesView cascade;
    cascade.cascade(std::vector<QString>{QStringLiteral("red"), QStringLiteral("!NONE"), QStringLiteral("green"),
                                         QStringLiteral("blue")});
    EXPECT_EQ(cascade.mediaKeys().size(), 3u);
    EXPECT_TRUE(cascade.isLoading());
    ASSERT_TRUE(waitUntil([&cascade] { return !cascade.isLoading(); }));
    ASSERT_EQ(cascade.imageViews().size(), 3u);
    const QColor expected[] = {QColor(Qt::red), QColor(QStringLiteral("green")), QColor(Qt::blue)};
    for (int i = 0; i < 3; ++i) {
        const UIImageView *face = cascade.imageViews()[i];
        EXPECT_EQ(face->geometry(), QRect(16 * i, 0, 32, 32));
        EXPECT_EQ(colourOf(face->image()), expected[i]);
        EXPECT_EQ(UILayer::of(const_cast<UIImageView *>(face))->borderColor(), QColor(Qt::white));
    }
    EXPECT_EQ(cascade.sizeHint(), QSize(64, 32));

    cascade.cascade(QStringLiteral("!NONE"));
    EXPECT_EQ(cascade.mediaKeys().size(), 3u);
    EXPECT_FALSE(cascade.isLoading());
}

// A failed fetch counts as finished; a clear forgets fetches still running.
TEST_F(CascadeTest, FailedFetchFinishesAndClearForgetsOlderFetches)
{
    CascadingImagesView cascade;
    cascade.cascade(QStringLiteral("missing-one"));
    ASSERT_TRUE(waitUntil([&cascade] { return !cascade.isLoading(); }));
    EXPECT_TRUE(cascade.imageViews().empty());
    EXPECT_EQ(cascade.mediaKeys().size(), 1u);

    cascade.cascade(QStringLiteral("slow-red"));
    cascade.clear();
    cascade.cascade(QStringLiteral("blue"));
    ASSERT_TRUE(waitUntil([&cascade] { return !cascade.isLoading(); }));
    // The cleared fetch's picture comes last.
    server.release(QStringLiteral("/media/download_redirect"));
    settleFor(500);
    ASSERT_EQ(cascade.imageViews().size(), 1u);
    EXPECT_EQ(colourOf(cascade.imageViews().front()->image()), QColor(Qt::blue));
    EXPECT_EQ(cascade.mediaKeys(), std::vector<QString>{QStringLiteral("blue")});
}

} // namespace

namespace {

// Loading, loaded, no photo and a cascade of faces, at both font scales.
TEST_F(RemoteImageTest, Screenshots)
{
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        QWidget screen;
        screen.setFixedSize(390, 240);
        QPalette palette = screen.palette();
        palette.setColor(QPalette::Window, Qt::white);
        screen.setPalette(palette);
        screen.setAutoFillBackground(true);
        const auto place = [&screen](ActivityIndicatedImageView *image, int x) {
            image->setParent(&screen);
            image->setGeometry(x, 16, 96, 96);
            image->setContentMode(UIImageView::ContentMode::scaleAspectFill);
            image->setCornerRadius(48);
            UILayer::of(image)->setMasksToBounds(true);
            UILayer::of(image)->setBackgroundColor(QColor(0xee, 0xee, 0xf0));
        };
        auto *loading = new ActivityIndicatedImageView;
        auto *loaded = new ActivityIndicatedImageView;
        auto *nobody = new ActivityIndicatedImageView;
        place(loading, 16);
        place(loaded, 147);
        place(nobody, 278);
        auto *faces = new CascadingImagesView(&screen);
        faces->move(16, 150);
        screen.show();
        bool ready = false;
        loaded->loadImage(QStringLiteral("teal"), QStringLiteral("96s.jpg"), true, false,
                          [&ready](const UIImage &) { ready = true; });
        nobody->loadImage(QStringLiteral("!NONE"), QStringLiteral("96s.jpg"));
        faces->cascade(std::vector<QString>{QStringLiteral("orange"), QStringLiteral("teal"), QStringLiteral("purple"),
                                            QStringLiteral("crimson"), QStringLiteral("gold")});
        ASSERT_TRUE(waitUntil([&] { return ready && !faces->isLoading(); }));
        faces->resize(faces->sizeHint());
        TestServer::Reply pending{200, png(Qt::gray), "image/png"};
        pending.held = true;
        server.on(QStringLiteral("/media/download_redirect"), pending);
        // A key of its own in each round: the last round's slow answer may be in the cache by now.
        loading->loadImage(QStringLiteral("pending-%1").arg(scale), QStringLiteral("96s.jpg"));
        turn();
        EXPECT_TRUE(loading->activityIndicator()->isAnimating());
        const QString path =
            QStringLiteral("%1/components-remote-images-%2.png")
                .arg(TestScreenshots::folder(), scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("2.0"));
        EXPECT_TRUE(screen.grab().save(path));
        ASSERT_TRUE(waitUntil([&] { return !server.requests(QStringLiteral("/media/download_redirect")).isEmpty(); }));
        server.release(QStringLiteral("/media/download_redirect"));
        serveColours();
    }
}

// A frame is fitted into its view with its aspect ratio kept, centred on black; a frame made at the view's size (one
// side as long as the view's, the other no longer) is painted pixel for pixel.
TEST_F(ComponentTest, VideoFramesFitTheirViewOnBlack)
{
    struct Case {
        QSize frame;
        QRect drawn; // in the 200x100 view
        bool asItIs;
    };
    const Case cases[] = {
        {QSize(200, 100), QRect(0, 0, 200, 100), true}, {QSize(150, 100), QRect(25, 0, 150, 100), true},
        {QSize(200, 60), QRect(0, 20, 200, 60), true},  {QSize(640, 480), QRect(33, 0, 133, 100), false},
        {QSize(40, 40), QRect(50, 0, 100, 100), false},
    };
    VideoFrameView view;
    view.resize(200, 100);
    EXPECT_EQ(view.frameBox(), QSize(200, 100));
    for (const Case &each : cases) {
        // Green with one red pixel in its corner, which scaling would blur into its neighbours.
        QImage frame(each.frame, QImage::Format_RGB32);
        frame.fill(Qt::green);
        frame.setPixelColor(0, 0, Qt::red);
        view.showFrame(frame);
        const QImage shot = view.grab().toImage();
        const QString name = QStringLiteral("%1x%2").arg(each.frame.width()).arg(each.frame.height());
        const QPoint middle = each.drawn.center();
        EXPECT_EQ(shot.pixelColor(middle), QColor(Qt::green)) << qPrintable(name);
        for (const QPoint inside : {QPoint(each.drawn.left(), middle.y()), QPoint(each.drawn.right(), middle.y()),
                                    QPoint(middle.x(), each.drawn.bottom())})
            EXPECT_NE(shot.pixelColor(inside), QColor(Qt::black)) << qPrintable(name);
        for (const QPoint outside :
             {QPoint(each.drawn.left() - 1, middle.y()), QPoint(each.drawn.right() + 1, middle.y()),
              QPoint(middle.x(), each.drawn.top() - 1), QPoint(middle.x(), each.drawn.bottom() + 1)})
            if (view.rect().contains(outside)) {
                EXPECT_EQ(shot.pixelColor(outside), QColor(Qt::black)) << qPrintable(name);
            }
        if (each.asItIs) {
            EXPECT_EQ(shot.pixelColor(each.drawn.topLeft()), QColor(Qt::red)) << qPrintable(name);
            EXPECT_EQ(shot.pixelColor(each.drawn.topLeft() + QPoint(1, 1)), QColor(Qt::green)) << qPrintable(name);
        }
    }
}

// A picture a video client keeps unconverted, here an image it copies from, with the parts it was asked to write.
class ImagePicture : public Platform::VideoPicture {
public:
    explicit ImagePicture(QImage image)
        : image(std::move(image))
    {
    }
    QSize size() const override { return image.size(); }
    void writeColours(QRect part, std::uint8_t *into, qsizetype bytesPerLine) const override
    {
        written.append(part);
        const QRect cut = part & image.rect();
        into += qsizetype(cut.top() - part.top()) * bytesPerLine + qsizetype(cut.left() - part.left()) * 4;
        for (int y = cut.top(); y <= cut.bottom(); ++y)
            std::memcpy(into + qsizetype(y - cut.top()) * bytesPerLine, image.constScanLine(y) + cut.left() * 4,
                        std::size_t(cut.width()) * 4);
    }

    QImage image;
    mutable QList<QRect> written;
};

// The own picture sits on top of the other's, which is then painted around it: the frame is still whole and in its
// place on every side of that hole, and what sits on top is not painted over, whether the frame came in colours or
// as a picture turned into colours where it is painted (never under the view on top).
TEST_F(ComponentTest, VideoFrameIsWholeAroundAViewOnTop)
{
    for (const bool asPicture : {false, true}) {
        SCOPED_TRACE(asPicture ? "picture" : "frame");
        QWidget screen;
        screen.resize(200, 100);
        auto *view = new VideoFrameView(&screen);
        view->setGeometry(screen.rect());
        auto *onTop = new QWidget(&screen);
        onTop->setAutoFillBackground(true);
        QPalette palette = onTop->palette();
        palette.setColor(QPalette::Window, Qt::blue);
        onTop->setPalette(palette);
        onTop->setGeometry(80, 30, 40, 40);
        // Drawn 25 pixels in, green with a red pixel in each corner.
        QImage frame(150, 100, QImage::Format_RGB32);
        frame.fill(Qt::green);
        for (const QPoint corner : {QPoint(0, 0), QPoint(149, 0), QPoint(0, 99), QPoint(149, 99)})
            frame.setPixelColor(corner, Qt::red);
        const auto picture = std::make_shared<ImagePicture>(frame);
        if (asPicture)
            view->showPicture(picture);
        else
            view->showFrame(frame);
        const QImage shot = screen.grab().toImage();
        for (const QPoint corner : {QPoint(25, 0), QPoint(174, 0), QPoint(25, 99), QPoint(174, 99)})
            EXPECT_EQ(shot.pixelColor(corner), QColor(Qt::red)) << corner.x() << ',' << corner.y();
        for (const QPoint around : {QPoint(79, 50), QPoint(120, 50), QPoint(100, 29), QPoint(100, 70)})
            EXPECT_EQ(shot.pixelColor(around), QColor(Qt::green)) << around.x() << ',' << around.y();
        EXPECT_EQ(shot.pixelColor(100, 50), QColor(Qt::blue));
        EXPECT_EQ(shot.pixelColor(24, 50), QColor(Qt::black));
        if (asPicture) {
            ASSERT_FALSE(picture->written.isEmpty());
            for (const QRect &part : std::as_const(picture->written))
                EXPECT_FALSE(part.intersects(onTop->geometry().translated(-25, 0)))
                    << part.x() << ',' << part.y() << ' ' << part.width() << 'x' << part.height();
            EXPECT_EQ(view->currentFrame().pixelColor(0, 0), QColor(Qt::red)) << "the frame in colours on request";
        }
    }
}

} // namespace
