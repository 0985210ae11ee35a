// The share pager: paging through the composer's items without wrapping, pages of photos and videos, and going
// back by a click on the page.
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/Share/Composer/SharePostCollectionCell.h"
#include "Talvik/Share/Composer/SharePostsViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageItemViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageViewController.h"
#include "Talvik/Share/ShareStoryboard.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "tests/Talvik/Share/ComposerTestSupport.h"
#include "tests/support/UITest.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString video = QStringLiteral(TALVIK_MEDIA_FIXTURES) + QStringLiteral("/red.mp4");

class SharePager : public ScaledUITest {
protected:
    void TearDown() override
    {
        composer.reset();
        ScaledUITest::TearDown();
    }
    SharePostCellData picture(const QString &name, const QColor &color)
    {
        return SharePostCellData(Platform::MediaAsset::file(
            ComposerTestSupport::photo(QDir(folder.path()), name, color, "PNG", QSize(480, 640))));
    }
    // Opens the composer on the items and taps the one at `position`.
    std::shared_ptr<ShareMediaPageViewController> openAt(const QList<SharePostCellData> &items, int position)
    {
        composer = ShareStoryboard::instance<SharePostsViewController>();
        composer->setData(items);
        navigation = std::make_shared<UINavigationController>(composer);
        show(navigation);
        // The grid's loads end before the pager starts its own, so that no video is still read when a test ends.
        EXPECT_TRUE(waitUntil([&] {
            for (int i = 0; i < composer->collectionView->numberOfItems(0); ++i) {
                auto *tile = qobject_cast<SharePostCollectionCell *>(composer->collectionView->cellForItem({0, i}));
                if (!tile || tile->mediaImageView->image().isNull()
                    || (tile->asset && tile->asset->mediaType == Platform::MediaAsset::MediaType::video
                        && tile->videoDurationLabel->isHidden()))
                    return false;
            }
            return true;
        }));
        composer->segueToPagingView(std::nullopt, position, std::nullopt);
        settle();
        return std::dynamic_pointer_cast<ShareMediaPageViewController>(navigation->topViewController());
    }
    static std::optional<SharePostCellData> itemOf(const UIViewController::Ptr &page)
    {
        auto item = std::dynamic_pointer_cast<ShareMediaPageItemViewController>(page);
        return item ? item->data : std::nullopt;
    }
    QString shot(const QString &name) const
    {
        return QStringLiteral("share-pager-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }

    QTemporaryDir folder;
    std::shared_ptr<SharePostsViewController> composer;
    std::shared_ptr<UINavigationController> navigation;
};

} // namespace

TEST_P(SharePager, PagesThroughTheItemsWithoutWrapping)
{
    QList<SharePostCellData> items;
    for (int i = 0; i < 5; ++i)
        items.append(picture(QStringLiteral("p%1.png").arg(i), QColor::fromHsv(i * 60, 160, 220)));
    items[4] = items[1]; // the same picture picked twice
    auto pager = openAt(items, 2);
    ASSERT_TRUE(pager);
    auto first = pager->firstPage();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->data->matches(items[2]));
    EXPECT_TRUE(first->playVideoButton->isHidden()) << "a photo page has no video controls";
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(waitUntil([&] { return !first->mediaImageView->image().isNull(); }));
    saveScreenshot(shot("photo"));

    EXPECT_TRUE(itemOf(pager->viewControllerBefore(*pager, *first))->matches(items[1]));
    EXPECT_TRUE(itemOf(pager->viewControllerAfter(*pager, *first))->matches(items[3]));
    auto firstItem = pager->viewControllerBefore(*pager, *pager->viewControllerBefore(*pager, *first));
    EXPECT_FALSE(pager->viewControllerBefore(*pager, *firstItem)) << "no wrap before the first";
    auto last = pager->viewControllerAfter(*pager, *pager->viewControllerAfter(*pager, *first));
    // The second pick of a picture is found at its first place: its neighbours are those of the first.
    EXPECT_TRUE(itemOf(last)->matches(items[1]));
    EXPECT_TRUE(itemOf(pager->viewControllerAfter(*pager, *last))->matches(items[2]));

    // An item with neither a library item nor a file is never found, so its page has no neighbours.
    auto empty = ShareStoryboard::instance<ShareMediaPageItemViewController>();
    empty->data = SharePostCellData();
    EXPECT_FALSE(pager->viewControllerAfter(*pager, *empty));
}

// A page that records what it would play instead of opening the player.
class RecordingPage : public ShareMediaPageItemViewController {
public:
    std::optional<QUrl> played;
    void playVideo(const QUrl &videoUrl) override { played = videoUrl; }
};

TEST_P(SharePager, VideoPagesShowTheirLengthPlayAndAClickBesideGoesBack)
{
    auto pager = openAt(
        {picture(QStringLiteral("a.png"), Qt::darkCyan), SharePostCellData(Platform::MediaAsset::file(video))}, 1);
    ASSERT_TRUE(pager);
    auto page = pager->firstPage();
    ASSERT_TRUE(waitUntil([&] { return !page->videoDurationLabel->isHidden(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(page->playVideoButton->isHidden());
    EXPECT_EQ(page->videoDurationLabel->text(), QStringLiteral("00:01"));
    saveScreenshot(shot("video"));

    // A captured video, on a page that only records what it would play.
    auto captured = std::make_shared<RecordingPage>();
    captured->data =
        SharePostCellData(std::nullopt, std::nullopt, LocalMedia(QUrl::fromLocalFile(video), MediaType::video));
    navigation->pushViewController(captured, false);
    settle();
    ASSERT_TRUE(waitUntil([&] { return !captured->videoDurationLabel->isHidden(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(captured->playVideoButton->isHidden());

    // A click on the play button plays and stays; one on the page around the media goes back.
    QTest::mouseClick(captured->playVideoButton, Qt::LeftButton);
    settle();
    EXPECT_EQ(captured->played, QUrl::fromLocalFile(video));
    EXPECT_EQ(navigation->topViewController(), captured);
    QTest::mouseClick(captured->view(), Qt::LeftButton, {}, QPoint(10, captured->view()->height() - 10));
    settle();
    EXPECT_EQ(navigation->topViewController(), pager);
    QTest::mouseClick(page->view(), Qt::LeftButton, {}, QPoint(10, page->view()->height() - 10));
    settle();
    EXPECT_EQ(navigation->topViewController(), composer);
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the composer gets its bar back";
}

INSTANTIATE_TEST_SUITE_P(FontScales, SharePager, ::testing::Values(1.0, 2.0));
