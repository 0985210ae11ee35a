#include "Core/Module/Banner/Banner.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerCollectionCell.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/Talvik/Share/ShareTestSupport.h"

#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class GalleryPickerTest : public PicturesTest {
protected:
    void TearDown() override
    {
        GalleryPickerViewController::fileChooser() = savedChooser;
        PicturesTest::TearDown();
    }

    std::shared_ptr<GalleryPickerViewController> makePicker(bool multi, bool imagesOnly = false)
    {
        auto picker = std::make_shared<GalleryPickerViewController>();
        picker->library = library.get();
        picker->galleryPickerOptions = GalleryPickerOptions{imagesOnly, multi, delegate};
        return picker;
    }

    // A picker over a library of the test's Pictures folder, shown once the library has been read into it.
    std::shared_ptr<GalleryPickerViewController> openPicker(bool multi, bool imagesOnly = false)
    {
        library = std::make_unique<Platform::PhotoLibrary>(QStringList{pictures.path()});
        auto picker = makePicker(multi, imagesOnly);
        show(picker);
        EXPECT_TRUE(waitUntil([&] { return picker->assets() && !picker->activityIndicator->isAnimating(); }));
        settle();
        return picker;
    }

    void tap(GalleryPickerViewController &picker, int item)
    {
        settle();
        picker.collectionView->cellTapped(picker.collectionView->cellForItem(IndexPath{0, item}));
    }

    std::shared_ptr<RecordingGalleryDelegate> delegate = std::make_shared<RecordingGalleryDelegate>();
    std::unique_ptr<Platform::PhotoLibrary> library;
    GalleryPickerViewController::FileChooser savedChooser = GalleryPickerViewController::fileChooser();
};

// The selection is kept by identifier: files added on disk do not move it, a removed file leaves it, and Next hands
// the rest over in the order chosen.
TEST_F(GalleryPickerTest, SelectionFollowsTheItemsWhenTheLibraryChanges)
{
    const QString a = addPhoto(QStringLiteral("a.png"), Qt::red);
    const QString b = addPhoto(QStringLiteral("b.png"), Qt::green);
    const QString c = addPhoto(QStringLiteral("c.png"), Qt::blue);
    auto picker = openPicker(true);
    ASSERT_TRUE(picker->assets());
    tap(*picker, 2);
    tap(*picker, 0);
    tap(*picker, 1);
    tap(*picker, 1);
    EXPECT_EQ(picker->selectedIdentifiers(), QStringList({c, a}));

    // Newer files come before nothing that was chosen: the grid now starts with an older position for none of them.
    const QString d = addPhoto(QStringLiteral("sub/d.png"), Qt::cyan);
    ASSERT_TRUE(waitUntil([&] { return picker->assets()->size() == 4; }));
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(waitUntil([&] { return picker->assets()->size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return picker->selectedIdentifiers() == QStringList{c}; }));
    auto *shown = qobject_cast<GalleryPickerCollectionCell *>(picker->collectionView->cellForItem(IndexPath{0, 1}));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->checkBox->isHidden());

    tap(*picker, 2);
    // Enter, the keypad's too, does what Next does.
    QTest::keyClick(picker->view(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(delegate->handed.size(), 1u);
    EXPECT_EQ(paths(delegate->handed[0]), QStringList({c, d}));
    EXPECT_EQ(picker->selectedIdentifiers(), QStringList({c, d})) << "the picker keeps its selection";
    (void)b;
}

// While the grid waits for a burst of changes on disk to settle, a tap picks the item the person sees in its cell.
TEST_F(GalleryPickerTest, ATapWhileTheLibraryChangesPicksTheItemShown)
{
    const QString a = addPhoto(QStringLiteral("a.png"), Qt::red);
    const QString b = addPhoto(QStringLiteral("b.png"), Qt::green);
    const QString c = addPhoto(QStringLiteral("c.png"), Qt::blue);
    auto picker = openPicker(true);
    ASSERT_TRUE(picker->assets());
    bool changed = false;
    QObject::connect(library.get(), &Platform::PhotoLibrary::photoLibraryDidChange, [&] { changed = true; });
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(waitUntil([&] { return changed; }));
    auto *cell = qobject_cast<GalleryPickerCollectionCell *>(picker->collectionView->cellForItem(IndexPath{0, 1}));
    ASSERT_TRUE(cell && cell->identifier);
    const QString seen = *cell->identifier;
    picker->collectionView->cellTapped(cell);
    EXPECT_EQ(picker->selectedIdentifiers(), QStringList{seen});
    EXPECT_TRUE(waitUntil([&] {
        auto *shown = qobject_cast<GalleryPickerCollectionCell *>(picker->collectionView->cellForItem(IndexPath{0, 0}));
        return shown && shown->identifier == b && !shown->checkBox->isHidden();
    })) << "once the grid follows, the chosen item keeps its mark";
    (void)c;
}

// Holds the library's reads back until released. A guard lets them go after a while, so that a picker that waits
// for the read on the main thread fails the test instead of hanging it.
class HeldReads {
public:
    HeldReads()
    {
        Platform::PhotoLibrary::holdReadsForTesting(true);
        guard = std::thread([this] {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(20), [this] { return done; });
            Platform::PhotoLibrary::holdReadsForTesting(false);
        });
    }
    ~HeldReads() { release(); }

    void release()
    {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        released.notify_all();
        if (guard.joinable())
            guard.join();
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    std::thread guard;
};

// While the library is still being read the window goes on: the spinner turns over the grid, no no-photo view
// shows, and the grid fills once the read lands. A picker closed meanwhile is left out.
TEST_F(GalleryPickerTest, TheWindowGoesOnWhileTheLibraryIsReadAndTheGridFillsOnceItLands)
{
    const QString a = addPhoto(QStringLiteral("a.png"), Qt::red);
    const QString b = addPhoto(QStringLiteral("b.png"), Qt::green);
    HeldReads held;
    library = std::make_unique<Platform::PhotoLibrary>(QStringList{pictures.path()});
    std::shared_ptr<GalleryPickerViewController> picker;
    std::weak_ptr<GalleryPickerViewController> closed;
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        closed = picker;
        picker = makePicker(true);
        show(picker);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(0);
        ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
        EXPECT_FALSE(picker->assets());
        EXPECT_TRUE(picker->activityIndicator->isAnimating());
        EXPECT_TRUE(picker->activityIndicator->isVisible());
        EXPECT_TRUE(picker->noPhotoView->isHidden());
        saveScreenshot(scale == 1.0 ? QStringLiteral("share-gallery-reading-1x")
                                    : QStringLiteral("share-gallery-reading-2x"));
    }
    ASSERT_TRUE(closed.expired());

    held.release();
    ASSERT_TRUE(waitUntil([&] { return picker->assets().has_value(); }));
    EXPECT_EQ(paths(*picker->assets()), QStringList({a, b}));
    settle();
    EXPECT_FALSE(picker->activityIndicator->isAnimating());
    EXPECT_EQ(picker->collectionView->numberOfItems(0), 2);
    EXPECT_TRUE(picker->noPhotoView->isHidden());
    EXPECT_FALSE(picker->collectionView->isHidden());
}

// A Pictures folder of thousands of files: the gallery appears while they are still being read, and once the read
// lands every one of them is in the grid.
TEST_F(GalleryPickerTest, AFolderOfThousandsOfFilesOpensAtOnceAndFillsInWhole)
{
    constexpr int count = 5000;
    const QString first = addPhoto(QStringLiteral("a.png"), Qt::red);
    QDir().mkpath(pictures.filePath(QStringLiteral("many")));
    QFile source(first);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    for (int i = 0; i < count; ++i) {
        QFile copy(pictures.filePath(QStringLiteral("many/%1.png").arg(i, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
    }
    HeldReads held;
    library = std::make_unique<Platform::PhotoLibrary>(QStringList{pictures.path()});
    auto picker = makePicker(true);
    show(picker);
    settle();
    EXPECT_FALSE(picker->assets());
    EXPECT_TRUE(picker->activityIndicator->isAnimating());

    held.release();
    ASSERT_TRUE(waitUntil([&] { return picker->assets().has_value(); }));
    EXPECT_EQ(picker->assets()->size(), size_t(count + 1));
    settle();
    EXPECT_EQ(picker->collectionView->numberOfItems(0), count + 1);
    EXPECT_FALSE(picker->activityIndicator->isAnimating());
}

// One tap picks one item and the next tap starts afresh; Next without a choice says so and hands nothing over.
TEST_F(GalleryPickerTest, SingleSelectionHandsOverEachTapAloneAndNextNeedsAChoice)
{
    const QString a = addPhoto(QStringLiteral("a.png"), Qt::red);
    const QString b = addPhoto(QStringLiteral("b.png"), Qt::green);
    {
        auto picker = openPicker(false);
        EXPECT_TRUE(picker->nextButton->isHidden());
        tap(*picker, 1);
        tap(*picker, 0);
        ASSERT_EQ(delegate->handed.size(), 2u);
        EXPECT_EQ(paths(delegate->handed[0]), QStringList{b});
        EXPECT_EQ(paths(delegate->handed[1]), QStringList{a});
        EXPECT_TRUE(picker->selectedIdentifiers().isEmpty());
    }
    auto picker = openPicker(true);
    EXPECT_FALSE(picker->nextButton->isHidden());
    EXPECT_EQ(picker->nextButton->title(), QStringLiteral("Next"));
    picker->nextButton->click();
    settle();
    EXPECT_EQ(delegate->handed.size(), 2u);
    const auto banners = UIScreen::main().widget()->findChildren<Banner *>();
    ASSERT_FALSE(banners.isEmpty());
    EXPECT_EQ(banners.back()->label()->text(), QStringLiteral("Please select at least one item."));

    // The picker does not keep its opener alive.
    delegate.reset();
    tap(*picker, 0);
    picker->nextButton->click();
}

// An empty library shows the no-photo view; its button and the Other Files item open the file chooser, whose
// media files (photos only where asked) are handed over in the chooser's order.
TEST_F(GalleryPickerTest, FileChooserReachesFilesOutsideTheLibrary)
{
    QTemporaryDir elsewhere;
    const QString video = QFileInfo(QStringLiteral(TALVIK_MEDIA_FIXTURES "/red.mp4")).absoluteFilePath();
    QImage photo(10, 10, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    const QString still = elsewhere.filePath(QStringLiteral("scan.jpg"));
    ASSERT_TRUE(photo.save(still));
    const QString text = elsewhere.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plain text");
    notes.close();
    QList<bool> askedImagesOnly;
    GalleryPickerViewController::fileChooser() = [&](QWidget *, bool imagesOnly, bool) {
        askedImagesOnly << imagesOnly;
        return QStringList{video, text, still};
    };

    for (const double scale : {2.0, 1.0}) {
        UIFont::setFontScale(scale);
        auto empty = openPicker(true);
        ASSERT_TRUE(empty->assets());
        EXPECT_TRUE(empty->assets()->empty());
        EXPECT_FALSE(empty->noPhotoView->isHidden());
        EXPECT_EQ(empty->nextButton->title(), QStringLiteral("Configure Settings"));
        saveScreenshot(scale == 1.0 ? QStringLiteral("share-gallery-empty-1x")
                                    : QStringLiteral("share-gallery-empty-2x"));
    }
    auto picker = openPicker(true);
    picker->nextButton->click();
    ASSERT_EQ(delegate->handed.size(), 1u);
    EXPECT_EQ(paths(delegate->handed[0]), QStringList({video, still}));

    auto photosOnly = openPicker(true, true);
    photosOnly->onTapOtherFiles();
    ASSERT_EQ(delegate->handed.size(), 2u);
    EXPECT_EQ(paths(delegate->handed[1]), QStringList{still});
    EXPECT_EQ(askedImagesOnly, QList<bool>({false, true}));
}

// A video shows its first frame and its length over the gradient; a photo shown in the same cell afterwards has
// neither, and a picture that arrives for an asset the cell no longer shows is dropped.
TEST_F(GalleryPickerTest, CellsShowTheirOwnAssetOnly)
{
    const QString red = addPhoto(QStringLiteral("red.png"), Qt::red);
    const QString green = addPhoto(QStringLiteral("green.png"), Qt::green);
    const QString clip = addVideo(QStringLiteral("clip.mp4"));
    GalleryPickerCollectionCell cell;
    cell.resize(120, 120);

    cell.set(Platform::MediaAsset::file(clip));
    ASSERT_TRUE(waitUntil([&] { return !cell.videoTimeLabel->isHidden(); }));
    EXPECT_EQ(cell.videoTimeLabel->text(), QStringLiteral("00:01"));
    EXPECT_FALSE(cell.activityIndicator->isAnimating());

    cell.prepareForReuse();
    cell.set(Platform::MediaAsset::file(red));
    cell.prepareForReuse();
    cell.set(Platform::MediaAsset::file(green));
    ASSERT_TRUE(waitUntil([&] { return !cell.picture().isNull(); }));
    settle();
    const QColor shown = cell.picture().pixelColor(cell.picture().rect().center());
    EXPECT_GT(shown.green(), 200);
    EXPECT_LT(shown.red(), 60);
    EXPECT_TRUE(cell.videoTimeLabel->isHidden());
    EXPECT_TRUE(cell.videoTimeLabel->text().isEmpty());
    EXPECT_FALSE(cell.gradientView->gradient());
}

} // namespace
