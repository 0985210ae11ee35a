// The share pager: paging through the composer's items without wrapping, pages of photos and videos, and going
// back by a click on the page.
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/Share/Composer/SharePostsViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageItemViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageViewController.h"
#include "Talvik/Share/ShareStoryboard.h"
#include "Talvik/UI/Button/Button.h"
#include "tests/Talvik/Share/ComposerTestSupport.h"
#include "tests/support/UITest.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString video = QStringLiteral(TALVIK_MEDIA_FIXTURES) + QStringLiteral("/red.mp4");

class SharePager : public UITest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        UIFont::setFontScale(GetParam());
    }
    void TearDown() override
    {
        composer.reset();
        UITest::TearDown();
        UIFont::setFontScale(1.0);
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
        settle();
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

TEST_P(SharePager, VideoPagePlaysAndAClickBesideItGoesBack)
{
    auto pager = openAt(
        {picture(QStringLiteral("a.png"), Qt::darkCyan), SharePostCellData(Platform::MediaAsset::file(video)),
         SharePostCellData(std::nullopt, std::nullopt, LocalMedia(QUrl::fromLocalFile(video), MediaType::video))},
        1);
    ASSERT_TRUE(pager);
    auto page = pager->firstPage();
    ASSERT_TRUE(waitUntil([&] { return !page->videoDurationLabel->isHidden(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(page->playVideoButton->isHidden());
    EXPECT_EQ(page->videoDurationLabel->text(), QStringLiteral("00:01"));
    saveScreenshot(shot("video"));

    auto captured =
        std::dynamic_pointer_cast<ShareMediaPageItemViewController>(pager->viewControllerAfter(*pager, *page));
    ASSERT_TRUE(captured);
    captured->loadViewIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return !captured->playVideoButton->isHidden(); }, std::chrono::seconds(20)))
        << "a captured video shows its play button too";

    // A click on the play button stays; one on the page around the media goes back, and the bar comes back.
    QTest::mouseClick(page->playVideoButton, Qt::LeftButton);
    settle();
    EXPECT_NE(navigation->topViewController(), composer);
    if (auto player = page->presentedViewController())
        player->dismiss(false);
    settle();
    QTest::mouseClick(page->view(), Qt::LeftButton, {}, QPoint(10, page->view()->height() - 10));
    settle();
    EXPECT_EQ(navigation->topViewController(), composer);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

INSTANTIATE_TEST_SUITE_P(FontScales, SharePager, ::testing::Values(1.0, 2.0));
