/*
 * Checks table section titles, their banner variants and the card controller by reading label
 * texts and the layers attached to their widgets. Each root() result is held in a unique_ptr,
 * filled through initialize() and then inspected. Calling initialize() again on the same object
 * replaces what was there, which the tests use to check clearing and default colours. Taps on the
 * responsive banner travel to a recorder set as its delegate.
 */
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/App/Card/CardViewController.h"
#include "Talvik/App/Table/TableViewSectionTitle.h"
#include "Talvik/App/Table/TableViewTitle.h"
#include "tests/support/UnnamedButtons.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct BoxLook {
    QColor background;
    QColor border;
};

// A box without a layer gives two invalid colours, so a comparison with a real colour fails
// cleanly instead of reading through a null pointer.
BoxLook lookOf(QWidget *box)
{
    const UILayer *layer = UILayer::find(box);
    return layer ? BoxLook{layer->backgroundColor(), layer->borderColor()} : BoxLook{};
}

// The sender is kept with each tap because it differs by source: a gesture recognizer for the
// banner, the button itself for close.
class TapRecorder : public TableViewSectionTitleBannerResponsiveDelegatable {
public:
    std::vector<std::pair<QString, QObject *>> taps;
    void onTapBanner(QObject *sender) override { taps.emplace_back(QStringLiteral("banner"), sender); }
    void onTapClose(QObject *sender) override { taps.emplace_back(QStringLiteral("close"), sender); }
};

TEST(SectionTitleTest, TitlesShowTheirTextAndNoTitleClearsIt)
{
    std::unique_ptr<TableViewSectionTitle> plain(TableViewSectionTitle::root());
    plain->initialize(QStringLiteral("Contacts"));
    EXPECT_EQ(plain->sectionTitle->text(), "Contacts");
    // Reuses the title that already shows "Contacts", so an empty text proves that nullopt clears
    // the old one and does not merely leave it alone.
    plain->initialize(std::nullopt);
    EXPECT_EQ(plain->sectionTitle->text(), "");
    EXPECT_EQ(TableViewSectionTitle::height, 40);
    EXPECT_EQ(TableViewSectionTitleBanner::height, 90);

    // A header whose outlets are missing is initialised without complaint.
    std::unique_ptr<TableViewSectionTitleBanner> bare(TableViewSectionTitleBanner::root());
    bare->sectionTitle = nullptr;
    bare->view = nullptr;
    bare->initialize(QStringLiteral("Link again"), Qt::red, Qt::blue);

    std::unique_ptr<TableViewTitle> title(TableViewTitle::root());
    title->initialize(QStringLiteral("Family"));
    EXPECT_EQ(title->title->text(), "Family");
    title->initialize(std::nullopt);
    EXPECT_EQ(title->title->text(), "");
    // With its label gone, a title must accept a new text and simply have nowhere to show it.
    title->title = nullptr;
    title->initialize(QStringLiteral("Family"));
}

// The two banners differ in their defaults: the plain one uses the outer colour for background and
// border, the responsive one the inner colour for its background.
TEST(SectionTitleTest, BannerBoxesTakeGivenColoursOrTheirOwnDefaults)
{
    const QColor outer = UIColor::bannerOrangeOuter(), inner = UIColor::bannerOrangeInner();
    std::unique_ptr<TableViewSectionTitleBanner> banner(TableViewSectionTitleBanner::root());
    banner->initialize(QStringLiteral("Link again"));
    EXPECT_EQ(lookOf(banner->view).background, outer);
    EXPECT_EQ(lookOf(banner->view).border, outer);
    EXPECT_EQ(banner->sectionTitle->text(), "Link again");

    std::unique_ptr<TableViewSectionTitleBannerResponsive> responsive(TableViewSectionTitleBannerResponsive::root());
    responsive->initialize(nullptr, QStringLiteral("Link again"));
    EXPECT_EQ(lookOf(responsive->view).background, inner);
    EXPECT_EQ(lookOf(responsive->view).border, outer);

    // Background comes first, then border.
    responsive->initialize(nullptr, QStringLiteral("Link again"), QColor(0x0077CC), QColor(0x0F7A3D));
    EXPECT_EQ(lookOf(responsive->view).background, QColor(0x0077CC));
    EXPECT_EQ(lookOf(responsive->view).border, QColor(0x0F7A3D));
    // Each colour falls back by itself: with no background given and a border given, the
    // background is the outer default and the border the given colour.
    banner->initialize(std::nullopt, std::nullopt, QColor(0x0F7A3D));
    EXPECT_EQ(lookOf(banner->view).background, outer);
    EXPECT_EQ(lookOf(banner->view).border, QColor(0x0F7A3D));
}

TEST(SectionTitleTest, ResponsiveBannerReportsTapsToItsDelegateAndStaysUp)
{
    std::unique_ptr<TableViewSectionTitleBannerResponsive> banner(TableViewSectionTitleBannerResponsive::root());
    // Given a size and shown, so that the clicks below land on widgets that have been laid out.
    banner->resize(390, TableViewSectionTitleBannerResponsive::height);
    banner->show();
    EXPECT_EQ(unnamedIconButtons(banner.get()), "");

    // Without a delegate a tap does nothing.
    QTest::mouseClick(banner->close, Qt::LeftButton);

    TapRecorder recorder;
    banner->initialize(&recorder, QStringLiteral("Link again"));
    EXPECT_EQ(banner->delegate, &recorder);
    QTest::mouseClick(banner->view, Qt::LeftButton, {}, QPoint(20, 20));
    // The title lies within the banner's tap area, so a click on it counts as a banner tap.
    QTest::mouseClick(banner->sectionTitle, Qt::LeftButton);
    QTest::mouseClick(banner->close, Qt::LeftButton);
    // Stops the test before the entries are indexed if a tap was lost or reported twice.
    ASSERT_EQ(recorder.taps.size(), 3u);
    EXPECT_EQ(recorder.taps[0].first, "banner");
    EXPECT_TRUE(qobject_cast<UIGestureRecognizer *>(recorder.taps[0].second));
    EXPECT_EQ(recorder.taps[1].first, "banner");
    EXPECT_EQ(recorder.taps[2], std::make_pair(QStringLiteral("close"), static_cast<QObject *>(banner->close)));
    // A tap on close is only reported; hiding the banner is up to the delegate.
    EXPECT_TRUE(banner->isVisible());
}

TEST(CardViewControllerTest, LoadedViewIsARoundedOutlinedCard)
{
    auto card = std::make_shared<CardViewController>();
    EXPECT_EQ(UILayer::find(card->viewIfLoaded()), nullptr);
    // Calling view() loads the view, and the layer appears with it; the check above uses
    // viewIfLoaded() so as not to trigger that.
    const UILayer *layer = UILayer::find(card->view());
    ASSERT_TRUE(layer);
    EXPECT_DOUBLE_EQ(layer->cornerRadius(), 16);
    EXPECT_TRUE(layer->masksToBounds());
    EXPECT_DOUBLE_EQ(layer->borderWidth(), 1);
    EXPECT_EQ(layer->borderColor(), UIColor::shadow());
}

} // namespace
