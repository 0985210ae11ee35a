/*
 * Drives the way into sharing, from the entry screen through the gallery picker or a camera result
 * to the composer, and checks what the composer is given. The fixture presents the entry over a
 * home controller, and the top of the entry's navigation stack then tells whether the composer was
 * opened or left. Gallery picks arrive as assets naming the person's own files, camera results as
 * media files in the app's owned folder. The picture folder and the camera's availability are
 * process-wide settings, so they are put in place before the entry opens and dealt with again in
 * TearDown.
 */
#include "Core/Model/LocalMedia.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Core/Store/PendingPostStore.h"
#include "Platform/Media/CameraCapture.h"
#include "Platform/Media/OwnedMediaFiles.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Share/Composer/SharePostsViewController.h"
#include "Talvik/Share/Entry/CameraCaptureViewController.h"
#include "Talvik/Share/Entry/ShareDecisionViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "tests/Talvik/Share/ShareTestSupport.h"

#include <QImageReader>

namespace {

// Points the photo library at the test's own picture folder and shows a plain home controller for
// the share entry to be presented over.
class ShareEntryTest : public PicturesTest {
protected:
    void SetUp() override
    {
        PicturesTest::SetUp();
        savedPictures = qgetenv("XDG_PICTURES_DIR");
        qputenv("XDG_PICTURES_DIR", pictures.path().toUtf8());
        // The variable is set first, so the default folders are worked out with the test's folder
        // in place.
        Platform::PhotoLibrary::shared().setFolders(Platform::PhotoLibrary::defaultFolders());
        home = std::make_shared<UIViewController>();
        show(home);
    }
    void TearDown() override
    {
        // Drops the forced camera answer, also after a test that stopped early, since TearDown
        // runs then too.
        Platform::CameraCapture::setAvailableForTesting(std::nullopt);
        qputenv("XDG_PICTURES_DIR", savedPictures);
        PicturesTest::TearDown();
    }

    // The entry as the share tab opens it.
    std::shared_ptr<ShareDecisionViewController> openEntry()
    {
        AppFeatures::shared().share->openShareDecision();
        settle();
        auto stack = std::dynamic_pointer_cast<UINavigationController>(home->presentedViewController());
        return stack ? std::dynamic_pointer_cast<ShareDecisionViewController>(stack->topViewController()) : nullptr;
    }

    // Null when the entry has no navigation stack or something other than a composer is on top.
    // The tests use it both ways: to get the composer, and to see that none was opened or that it
    // has gone.
    static std::shared_ptr<SharePostsViewController> composerOver(ShareDecisionViewController &entry)
    {
        UINavigationController *stack = entry.navigationController();
        return stack ? std::dynamic_pointer_cast<SharePostsViewController>(stack->topViewController()) : nullptr;
    }

    QByteArray savedPictures;
    std::shared_ptr<UIViewController> home;
};

// Three photos picked from the gallery in an order of the person's own reach the composer in that order; the
// person's files stay as they were.
TEST_F(ShareEntryTest, GalleryHandsTheComposerTheItemsInTheOrderTheyWereChosen)
{
    // With no camera the entry must hide its picture button, which is checked below.
    Platform::CameraCapture::setAvailableForTesting(false);
    const QStringList photos{
        addPhoto(QStringLiteral("beach.png"), Qt::blue), addPhoto(QStringLiteral("2024/cake.png"), Qt::yellow),
        addPhoto(QStringLiteral("dog.png"), Qt::darkGreen), addPhoto(QStringLiteral("garden.png"), Qt::magenta)};
    const QString clip = addVideo(QStringLiteral("clip.mp4"));
    QList<QByteArray> before;
    for (const QString &photo : photos)
        before << digest(photo);

    // The whole path runs once per font scale; the entry is dismissed at the end of each round so
    // that the next one starts from home again.
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        const QString suffix = scale == 1.0 ? QStringLiteral("1x") : QStringLiteral("2x");
        auto entry = openEntry();
        ASSERT_TRUE(entry);
        EXPECT_TRUE(entry->takePictureButton->isHidden());
        EXPECT_TRUE(entry->navigationController()->isNavigationBarHidden());
        saveScreenshot(QStringLiteral("share-entry-") + suffix);

        entry->galleryButton->click();
        settle();
        // The picker is presented from the window's root controller, not pushed on the entry's
        // stack, so it is looked for there.
        auto pickerStack = std::dynamic_pointer_cast<GalleryPickerNavigationController>(
            UIApplication::shared().keyWindow()->rootViewController()->presentedViewController());
        ASSERT_TRUE(pickerStack);
        auto picker = std::dynamic_pointer_cast<GalleryPickerViewController>(pickerStack->topViewController());
        ASSERT_TRUE(picker);
        // The assets may not be there yet, so their presence is tested before their number; five
        // are the four photos and the clip.
        ASSERT_TRUE(waitUntil([&] { return picker->assets() && picker->assets()->size() == 5; }));
        EXPECT_EQ(paths(*picker->assets()), photos + QStringList{clip});

        // Items 2, 0 and 3 are dog.png, beach.png and garden.png. Grid order would put beach.png
        // first, so the composer's list tells the order of tapping from the order of display. Each
        // cell is looked up afresh after settling, so no cell pointer is kept from one tap to the
        // next.
        for (const int item : {2, 0, 3}) {
            settle();
            picker->collectionView->cellTapped(picker->collectionView->cellForItem(IndexPath{0, item}));
        }
        // Item 4 is the clip, after the four photos. Its time label appears later than the cell,
        // so the test waits for it before taking the screenshot.
        ASSERT_TRUE(waitUntil([&] {
            auto *cell =
                qobject_cast<GalleryPickerCollectionCell *>(picker->collectionView->cellForItem(IndexPath{0, 4}));
            return cell && !cell->videoTimeLabel->isHidden();
        }));
        saveScreenshot(QStringLiteral("share-gallery-selected-") + suffix);

        picker->nextButton->click();
        settle();
        auto composer = composerOver(*entry);
        ASSERT_TRUE(composer);
        QStringList handed;
        for (const SharePostCellData &item : composer->data()) {
            // A gallery pick is carried as an asset, with no picker media and no caption yet; a
            // camera capture, in the next test, is the other way round.
            ASSERT_TRUE(item.asset);
            EXPECT_FALSE(item.caption);
            EXPECT_FALSE(item.uiPickerAsset);
            handed << item.asset->localIdentifier;
        }
        EXPECT_EQ(handed, QStringList({photos[2], photos[0], photos[3]}));
        // Next must also have closed the picker, not just opened the composer behind it.
        EXPECT_FALSE(pickerStack->presentingViewController());

        entry->dismiss(false);
        settle();
        EXPECT_FALSE(home->presentedViewController());
    }
    // Compared after both rounds, so opening the composer and leaving it without sharing are
    // covered as well.
    for (int i = 0; i < photos.size(); ++i)
        EXPECT_EQ(digest(photos[i]), before[i]) << photos[i].toStdString();
    // The listing does not enter subfolders: beach.png, dog.png, garden.png and clip.mp4 make
    // four, while cake.png lies in 2024. A higher number would mean a file was added beside the
    // person's own.
    EXPECT_EQ(QDir(pictures.path()).entryList(QDir::Files).size(), 4);
}

// Every capture is a file of the program's own under a name of its own, JPEG bytes named .jpg; a movie from
// elsewhere is copied in; a result of no usable kind leaves the camera open and the composer unopened.
TEST_F(ShareEntryTest, CapturesBecomeFilesOfTheirOwnAndOpenTheComposerWithOneItem)
{
    Platform::CameraCapture::setAvailableForTesting(true);
    auto entry = openEntry();
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->takePictureButton->isHidden());
    // This controller is never presented; it is just the sender argument for results that the test
    // hands straight to the entry.
    CameraCaptureViewController camera(ImageCapturable::defaultMediaTypes(), entry->cameraDirection());

    // In turn: a picture without a type, a type that is neither image nor movie, an image without
    // its picture, and a movie without its URL.
    for (const auto &ignored : {ImagePickerInfo{std::nullopt, QImage(4, 4, QImage::Format_RGB32), std::nullopt},
                                ImagePickerInfo{QStringLiteral("public.mp3"), std::nullopt, std::nullopt},
                                ImagePickerInfo{QStringLiteral("public.image"), std::nullopt, std::nullopt},
                                ImagePickerInfo{QStringLiteral("public.movie"), std::nullopt, std::nullopt}}) {
        entry->imagePickerController(camera, ignored);
        settle();
        EXPECT_FALSE(composerOver(*entry));
    }

    QStringList files;
    // Two colours make the captures distinguishable, so a second one written over the first would
    // be noticed.
    for (const QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(color);
        entry->imagePickerController(camera, {QStringLiteral("public.image"), photo, std::nullopt});
        settle();
        auto composer = composerOver(*entry);
        ASSERT_TRUE(composer);
        const QList<SharePostCellData> data = composer->data();
        ASSERT_EQ(data.size(), 1);
        const auto media = data.front().uiPickerAsset;
        ASSERT_TRUE(media);
        EXPECT_FALSE(data.front().asset);
        EXPECT_EQ(media->type, MediaType::image);
        EXPECT_FALSE(media->shouldDelete);
        files << media->fileURL.toLocalFile();
    }
    ASSERT_EQ(files.size(), 2);
    EXPECT_NE(files[0], files[1]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(files[i].startsWith(Platform::OwnedMediaFiles::folder() + QLatin1Char('/')));
        EXPECT_TRUE(files[i].endsWith(QLatin1String(".jpg")));
        QImageReader reader(files[i]);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage read = reader.read();
        // JPEG is lossy, so the middle pixel of the 40 by 30 picture is held to a threshold
        // instead of an exact colour: red stays near 255 and passes 200, blue stays near 0 and
        // does not.
        EXPECT_EQ(read.pixelColor(20, 15).red() > 200, i == 0) << "the first capture keeps its own picture";
    }

    const QString movie = addVideo(QStringLiteral("clip.mp4"));
    entry->imagePickerController(camera, {QStringLiteral("public.movie"), std::nullopt, QUrl::fromLocalFile(movie)});
    settle();
    auto composer = composerOver(*entry);
    ASSERT_TRUE(composer && !composer->data().isEmpty() && composer->data().front().uiPickerAsset);
    const LocalMedia video = *composer->data().front().uiPickerAsset;
    EXPECT_EQ(video.type, MediaType::video);
    EXPECT_TRUE(video.fileURL.toLocalFile().startsWith(Platform::OwnedMediaFiles::folder() + QLatin1Char('/')));
    // Equal bytes here and the source still existing on the next line show that the movie was
    // copied, not moved.
    EXPECT_EQ(digest(video.fileURL.toLocalFile()), digest(movie));
    EXPECT_TRUE(QFileInfo::exists(movie));
    // The composer reads the movie's first frame on a worker; the process must not end in the middle of it.
    EXPECT_TRUE(waitUntil(
        [&] { return bool(ImageCache::get(PHAssetLoadable::thumbnailCacheKey(video.fileURL.toLocalFile()))); }));
    // These files lie in the app's folder rather than the test's picture folder, so the test
    // removes them itself.
    for (const QString &file : files + QStringList{video.fileURL.toLocalFile()})
        QFile::remove(file);
}

// A capture that is never shared is the program's own file and nobody else's to delete: leaving the composer by its
// back button or its Cancel takes the file with it; sharing hands it to the upload queue, which keeps it.
TEST_F(ShareEntryTest, ACaptureLeftUnsharedIsDeleted)
{
    Platform::CameraCapture::setAvailableForTesting(true);
    auto entry = openEntry();
    ASSERT_TRUE(entry);
    CameraCaptureViewController camera(ImageCapturable::defaultMediaTypes(), entry->cameraDirection());
    // Delivers one picture and returns the path of the file made from it. The entry is captured by
    // reference, so after it is reopened below the same lambda works on the new one. Without a
    // composer the path is empty, and the caller's existence check fails.
    const auto capture = [&] {
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::red);
        entry->imagePickerController(camera, {QStringLiteral("public.image"), photo, std::nullopt});
        settle();
        auto composer = composerOver(*entry);
        EXPECT_TRUE(composer && composer->data().size() == 1 && composer->data().front().uiPickerAsset);
        return composer ? composer->data().front().uiPickerAsset->fileURL.toLocalFile() : QString();
    };

    const QString backedOut = capture();
    ASSERT_TRUE(QFileInfo::exists(backedOut));
    // Popping the composer leaves the entry on its stack, so the next capture can use the same
    // entry.
    entry->navigationController()->popViewController(false);
    settle();
    EXPECT_FALSE(QFileInfo::exists(backedOut)) << "left by the back button";

    const QString cancelled = capture();
    ASSERT_TRUE(QFileInfo::exists(cancelled));
    composerOver(*entry)->onCancel();
    settle();
    // Cancel closes the whole presentation, not just the composer, which is why the entry is
    // opened again for the third capture.
    EXPECT_FALSE(home->presentedViewController());
    EXPECT_FALSE(QFileInfo::exists(cancelled)) << "left by Cancel";

    entry = openEntry();
    ASSERT_TRUE(entry);
    const QString shared = capture();
    composerOver(*entry)->onShare();
    ASSERT_TRUE(waitUntil([&] { return !composerOver(*entry); }));
    // Dropped only now, because the wait above still needs the entry. With the test's own
    // reference gone as well, the file must outlive the screens.
    entry.reset();
    settle();
    EXPECT_TRUE(QFileInfo::exists(shared)) << "the upload queue's now";
    // Takes out what the share queued, so that no later test finds these posts in the store.
    for (const PendingPostPtr &post : PendingPostStore::all())
        post->removeFromQueue();
}

} // namespace
