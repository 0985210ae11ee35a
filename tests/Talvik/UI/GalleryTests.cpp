/*
 * Puts buttons, labels, remote images and navigation bars on a screen, at font scales 1.0 and 2.0,
 * and takes a named picture of each arrangement. A test first builds its widgets, shows them in
 * the fixture's `window` through `showScreen` or `showBarScreen`, and then calls `shoot`. What a
 * picture alone would not settle, such as corner radii and the room badges take, is checked by
 * measuring the widgets while they are still on screen. Tests that show several screens hide the
 * window before the next one replaces it.
 */
#include "Core/Localization/LocalizedString.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIGradientLayer.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Badge/BadgeBarButtonItem.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/Gallery.h"

#include <QPainter>

namespace {

TEST_P(GalleryTest, Buttons)
{
    // `look` runs last, so that it changes a button that already has its title and text style.
    const auto make = [](const QString &title, const std::function<void(Button &)> &look) {
        auto *button = new Button;
        button->setTitle(title);
        button->setTextStyle(QStringLiteral("Headline"));
        look(*button);
        return button;
    };
    showScreen(QStringLiteral("Buttons"),
               column({make(LocalizedString::next(), [](Button &) {}),
                       make(LocalizedString::saveChanges(), [](Button &b) { b.setDown(true); }),
                       make(LocalizedString::retry(), [](Button &b) { b.toggleDisabled(true); }),
                       make(LocalizedString::callSupport(), [](Button &b) { b.setStylePrimary(false); }),
                       make(LocalizedString::noThanks(),
                            [](Button &b) {
                                // Plain `setEnabled` keeps the outlined look and brings out its
                                // disabled title colour, whereas `toggleDisabled` would also turn
                                // the background grey.
                                b.setStylePrimary(false);
                                b.setEnabled(false);
                            }),
                       make(LocalizedString::contactMemberExperienceForAssistance(),
                            [](Button &b) {
                                // Both colours are needed: with just one of them the button gets
                                // no gradient.
                                b.setTopColor(UIColor::bannerBlue());
                                b.setBottomColor(UIColor::bannerGreen());
                                b.addShadow();
                            }),
                       make(LocalizedString::save(), [](Button &b) { b.setApplyBrandingGradient(true); })}));
    shoot(QStringLiteral("buttons"));
    // Round ends as high as a one-line button's, however many lines the title takes, and the gradients keep to
    // that shape.
    const auto buttons = UIScreen::main().widget()->findChildren<Button *>();
    // An empty list would leave `front()` without an element, and the loop below would pass
    // without checking anything.
    ASSERT_FALSE(buttons.isEmpty());
    // The first button is the measure for the others, so the one at the head of the column needs a
    // title that stays on one line at both scales.
    const double oneLineHeight = buttons.front()->height();
    for (const Button *button : buttons) {
        const UILayer *layer = UILayer::find(button);
        ASSERT_TRUE(layer);
        // With a one-line height of 48, a button wrapped to 80 still gets min(80, 48) / 2 = 24,
        // not 40.
        EXPECT_DOUBLE_EQ(layer->cornerRadius(), std::min<double>(button->height(), oneLineHeight) / 2)
            << button->height();
        // Buttons without a gradient have nothing to go through here. Where there is one, a
        // different radius would let its corners stick out of the button's or fall short of them.
        for (const auto &gradient : layer->sublayers())
            EXPECT_DOUBLE_EQ(gradient->cornerRadius(), layer->cornerRadius()) << button->height();
    }
}

TEST_P(GalleryTest, Labels)
{
    const QStringList styles = {"LargeTitle",        "LargeTitleBold",
                                "LargeTitleHeavy",   "Title1",
                                "Title1Black",       "Title2",
                                "Title2Black",       "Title3",
                                "Title3Semibold",    "TabTitle",
                                "Headline",          "Body",
                                "Callout",           "CalloutSemibold",
                                "CalloutBold",       "BiggerCalloutBold",
                                "Subheadline",       "SubheadlineSemibold",
                                "SubheadlineMedium", "Footnote",
                                "FootnoteSemibold",  "Caption1",
                                "Caption2"};
    // As many as fit the screen at the scale.
    const qsizetype perPage = GetParam() > 1 ? 2 : 8;
    // The 23 styles make three pages of eight at scale 1.0 and twelve pages of two at 2.0. `mid`
    // stops at the end of the list, so the last page holds seven labels or one.
    for (qsizetype page = 0; page * perPage < styles.size(); ++page) {
        std::vector<QWidget *> labels;
        for (const QString &style : styles.mid(page * perPage, perPage)) {
            auto *label = new StyledLabel(style + QStringLiteral(": Grandma's garden"));
            label->setTextStyle(style);
            label->setWordWrap(true);
            labels.push_back(label);
        }
        // True for the last page alone: 3 * 8 and 12 * 2 both give 24, which is past 23. The
        // skeleton takes the one place left over there; with a 24th style it would come on top of
        // a full page.
        if ((page + 1) * perPage >= styles.size()) {
            auto *skeleton = new SkeletonStyledLabel;
            skeleton->setTextStyle(QStringLiteral("Title3Semibold"));
            skeleton->setColor(UIColor::skeletonBlue());
            // The skeleton is given no text here, so a least width is set for it.
            skeleton->setMinimumWidth(200);
            labels.push_back(skeleton);
        }
        showScreen(QStringLiteral("Text styles"), column(labels, 6));
        shoot(QStringLiteral("labels-%1").arg(page + 1));
        window->setHidden(true);
    }
}

// Shows the image view in three states side by side: still loading, filled with a photo, and asked
// to load without an address.
TEST_P(GalleryTest, RemoteImages)
{
    // A photo as a download would bring it: drawn here, as the backend is not part of the gallery.
    QImage photo(QSize(600, 400), QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(0x87, 0xce, 0xeb));
    sky.setColorAt(1, QColor(0x3c, 0x8d, 0x40));
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor(0xff, 0xd7, 0x00));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(460, 90), 50, 50);
    // The painter has to let go of the photo before it is made into a `UIImage` below.
    painter.end();

    const auto view = [](int height) {
        auto *image = new ActivityIndicatedImageView;
        image->setFixedHeight(height);
        image->setContentMode(UIImageView::ContentMode::scaleAspectFill);
        UILayer::of(image)->setBackgroundColor(QColor(0xee, 0xee, 0xee));
        return image;
    };
    auto *loading = view(220);
    auto *loaded = view(220);
    auto *person = view(96);
    person->setFixedWidth(96);
    // Half of the 96 point side makes the view a circle, and masking to bounds cuts the picture to
    // it.
    person->setCornerRadius(48);
    UILayer::of(person)->setMasksToBounds(true);
    showScreen(QStringLiteral("Feed"), column({loading, loaded, person}));
    // `loading` never receives an image, so its activity state is what the picture shows.
    loading->startLoading();
    loaded->set(UIImage(photo), false);
    person->loadImage(std::nullopt, QStringLiteral("96s.jpg"), true, false);
    shoot(QStringLiteral("remote-image"));
}

// A screen in the app's own navigation controller, its bar looking as `look` makes it.
std::shared_ptr<UIViewController> showBarScreen(std::shared_ptr<UIWindow> &window, const QString &title,
                                                std::vector<std::shared_ptr<UIBarButtonItem>> right,
                                                std::shared_ptr<UIBarButtonItem> left,
                                                const std::function<void(UINavigationBar &)> &look)
{
    auto screen = std::make_shared<UIViewController>();
    screen->setTitle(title);
    screen->navigationItem().setRightBarButtonItems(std::move(right));
    screen->navigationItem().setLeftBarButtonItem(std::move(left));
    auto navigation = std::make_shared<NavigationBarNavigationController>(screen);
    // Assigning to the caller's pointer drops its hold on the window shown before, which is why
    // callers hide that one first.
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Runs once the window is visible, so `look` changes the bar as it stands on screen.
    look(*navigation->navigationBar());
    return screen;
}

TEST_P(GalleryTest, NavigationBarsAndBadges)
{
    std::vector<std::shared_ptr<BadgeBarButtonItem>> badged;
    for (const char *icon : {"ic_usage", "games_icon", "ic_profile"})
        badged.push_back(std::make_shared<BadgeBarButtonItem>(UIImage::named(QString::fromLatin1(icon)).toIcon()));
    // The range copies the pointers into a list of the base type. The items stay shared with
    // `badged`, so the badges set below appear in this bar.
    showBarScreen(window, QStringLiteral("Notifications"), {badged.begin(), badged.end()},
                  UIBarButtonItemExt::dashboardWithText([] {}), [](UINavigationBar &) {});
    settle();
    // No count, the highest with one digit and the lowest with two, one for each icon above.
    const int counts[] = {0, 9, 10};
    for (size_t i = 0; i < badged.size(); ++i)
        badged[i]->setBadge(counts[i]);
    shoot(QStringLiteral("navigation-badges"));
    // A badge leaves most of its item's icon in sight and keeps clear of the neighbouring items.
    for (size_t i = 0; i < badged.size(); ++i) {
        const QRect badge = badged[i]->badgeLayer()->geometry();
        const QWidget *item = badged[i]->view();
        // The icon is taken to lie in the middle of its item, which may be larger than the icon.
        // The item's view has to be a `QAbstractButton` for its icon size to be read.
        QRect icon(QPoint(), qobject_cast<const QAbstractButton *>(item)->iconSize());
        icon.moveCenter(item->geometry().center());
        const QRect covered = badge.intersected(icon);
        // For a 24 by 24 icon the limit is 288: a badge covering a 12 by 12 corner takes 144 and
        // passes. A badge clear of the icon gives an empty rectangle and counts as 0.
        EXPECT_LT(covered.width() * covered.height(), icon.width() * icon.height() / 2) << i;
        // An item's own badge may overlap it, so the item itself is left out.
        for (size_t j = 0; j < badged.size(); ++j)
            EXPECT_TRUE(j == i || !badge.intersects(badged[j]->view()->geometry())) << i << " reaches " << j;
    }
    window->setHidden(true);

    auto screen = showBarScreen(
        window, QStringLiteral("Games"), {UIBarButtonItemExt::games([] {}), UIBarButtonItemExt::usage([] {})},
        UIBarButtonItemExt::dashboard([] {}), [](UINavigationBar &bar) { UINavigationBarExt::addShadow(&bar); });
    shoot(QStringLiteral("navigation-shadow"));
    window->setHidden(true);

    auto media = showBarScreen(window, QStringLiteral("Photo"), {}, nullptr,
                               [](UINavigationBar &bar) { UINavigationBarExt::prepareForMediaController(&bar); });
    // Qt does not fill a child widget's background by itself; without this the dark window colour
    // set below would not be painted.
    media->view()->setAutoFillBackground(true);
    QPalette dark = media->view()->palette();
    dark.setColor(QPalette::Window, QColor(0x22, 0x22, 0x22));
    media->view()->setPalette(dark);
    shoot(QStringLiteral("navigation-media"));
}

// Each value needs a name of its own, as GoogleTest refuses duplicates. A third scale would also
// be called "scale2" here, so the naming has to grow with the values.
INSTANTIATE_TEST_SUITE_P(FontScales, GalleryTest, ::testing::Values(1.0, 2.0),
                         [](const auto &info) { return info.param == 1.0 ? "scale1" : "scale2"; });

} // namespace
