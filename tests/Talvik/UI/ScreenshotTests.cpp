/*
 * Builds columns of app controls on a throwaway screen, checks that the column's direct children
 * stay inside the right margin, and saves a PNG of the result. The tests share one routine that
 * runs twice, at font scale 1.0 and 2.0, and takes a callback that fills the column with new
 * widgets. States that need a visible window, such as focus or a badge, are applied by a second
 * callback that runs after the screen is shown. The font scale and the navigation bar appearance
 * are static state that outlives a single screen, so they are set before the widgets are made.
 */
#include "ComponentTest.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Table/TableViewTitle.h"
#include "Talvik/UI/Badge/BadgeBarButtonItem.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Gradient/UIGradientLabel.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

#include <functional>

namespace {

// Pictures of the components on a 390-point-wide screen at font scale 1.0 and 2.0, written into
// <build>/screenshots. At 2.0 every control must still fit the width.
class ScreenshotTest : public ComponentTest {
protected:
    // Calls fill once per scale on a new, empty column, so fill must create its widgets anew each
    // time; anything it collects by reference holds entries from both passes. The optional shown
    // callback gets the visible screen just before it is measured and grabbed.
    void shoot(const QString &name, const std::function<void(QVBoxLayout *)> &fill,
               const std::function<void(QWidget *)> &shown = {})
    {
        for (const double scale : {1.0, 2.0}) {
            // Set before fill runs, since widgets take their fonts while being built and the
            // Fields test reads the scale to size its text view.
            UIFont::setFontScale(scale);
            QWidget screen;
            QPalette palette = screen.palette();
            palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf7));
            screen.setPalette(palette);
            screen.setAutoFillBackground(true);
            // The layout belongs to the screen, and widgets added to it become the screen's
            // children, so the bare new in the callbacks is released when the screen goes at the
            // end of the pass.
            auto *column = new QVBoxLayout(&screen);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(10);
            fill(column);
            screen.setFixedWidth(390);
            screen.show();
            // heightForWidth is -1 when nothing in the layout trades width for height; then the
            // plain size hint gives the height. With wrapping labels, the height at 390 is what
            // keeps the lower rows from being squeezed.
            screen.resize(390,
                          screen.heightForWidth(390) > 0 ? screen.heightForWidth(390) : screen.sizeHint().height());
            turn();
            // Showing a window can hand focus to its first focusable widget. Dropping it here
            // leaves the choice of a focused control to the shown callback, which therefore has to
            // run afterwards.
            if (QWidget *focused = screen.focusWidget())
                focused->clearFocus();
            if (shown)
                shown(&screen);
            // A second turn lets layout and repaint work started by the shown callback finish
            // before the geometry is read.
            turn();
            // QRect::right() is left + width - 1, so a child that fills the column spans 16 to 373
            // and passes the limit of 374. Only direct children are measured; a widget inside a
            // panel counts through its panel.
            for (QWidget *child : screen.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                EXPECT_LE(child->geometry().right(), 390 - 16) << name.toStdString() << " at " << scale;
            // For example, the first pass of the buttons test writes components-buttons-1.0.png.
            // The scale is spelled out by hand because a formatted 1.0 could come out as just 1.
            const QString path =
                QStringLiteral("%1/components-%2-%3.png")
                    .arg(TestScreenshots::folder(), name, scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("2.0"));
            // save reports an unwritable path by returning false. The test then fails but goes on
            // to the next scale.
            EXPECT_TRUE(screen.grab().save(path)) << path.toStdString();
        }
    }
};

// A white disc 28 pixels wide in a 40-pixel transparent square, with 6 pixels free on every side
// (6 + 28 + 6), used as the icon in the button pictures.
UIImage glyph()
{
    QImage image(40, 40, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without this the area around the disc would be
    // noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(6, 6, 28, 28));
    return UIImage(image);
}

TEST_F(ScreenshotTest, Buttons)
{
    shoot(
        QStringLiteral("buttons"),
        [](QVBoxLayout *column) {
            // Applies setUp after the title and text style, so a row can override either, and
            // before the button joins the column.
            const auto add = [column](const QString &title, const std::function<void(Button *)> &setUp = {}) {
                auto *button = new Button;
                button->setTitle(title);
                button->setTextStyle(QStringLiteral("CalloutSemibold"));
                if (setUp)
                    setUp(button);
                column->addWidget(button);
            };
            add(QStringLiteral("Primary"));
            add(QStringLiteral("Branding gradient"), [](Button *b) { b->setApplyBrandingGradient(true); });
            add(QStringLiteral("Colour gradient"), [](Button *b) {
                b->setTopColor(UIColor::gradientTopRed());
                b->setBottomColor(UIColor::gradientBottomRed());
                b->setGradientAlpha(0.8f);
            });
            add(QStringLiteral("Secondary"), [](Button *b) { b->setStylePrimary(false); });
            add(QStringLiteral("Secondary green"), [](Button *b) { b->applySecondaryStyle(UIColor::greenSuccess()); });
            add(QStringLiteral("Disabled"), [](Button *b) { b->toggleDisabled(true); });
            add(QStringLiteral("Shadowed"), [](Button *b) { b->addShadow(); });
            add(QStringLiteral("Leading icon"), [](Button *b) { b->setLeadingIcon(glyph()); });
            add(QStringLiteral("Trailing icon"), [](Button *b) { b->setTrailingIcon(glyph()); });
            add(QStringLiteral("Top icon"), [](Button *b) { b->setTopIcon(glyph()); });
            // The longest title, together with an icon, puts the most strain on the width check at
            // scale 2.0.
            add(QStringLiteral("Send an invitation to every relative"), [](Button *b) { b->setLeadingIcon(glyph()); });
            // The name is only a handle: pressed and focused are states set once the screen is
            // visible, and the shown callback finds the two buttons by these names.
            add(QStringLiteral("Pressed"), [](Button *b) { b->setObjectName(QStringLiteral("pressed")); });
            add(QStringLiteral("Focused"), [](Button *b) { b->setObjectName(QStringLiteral("focused")); });
            // Takes up spare height at the bottom, so the buttons are not spread apart.
            column->addStretch();
        },
        [](QWidget *screen) {
            // findChild returns null for an unknown name and the result is used directly, so these
            // names must match the ones given in the fill callback.
            screen->findChild<Button *>(QStringLiteral("pressed"))->setDown(true);
            // The tab reason marks the focus as reached by keyboard, which a style may draw
            // differently from focus by click.
            screen->findChild<Button *>(QStringLiteral("focused"))->setFocus(Qt::TabFocusReason);
        });
}

// One label per style name, each showing its own name in that style, followed by a table header
// and an empty skeleton bar.
TEST_F(ScreenshotTest, LabelsOfEveryStyle)
{
    shoot(QStringLiteral("labels"), [](QVBoxLayout *column) {
        for (const char *style : {"LargeTitle",        "LargeTitleBold",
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
                                  "Caption2"}) {
            // Spaced names, as real texts have, so a line can wrap at a large text size.
            QString text = QString::fromLatin1(style);
            // Walks backwards so that an insertion does not shift the positions still to be
            // visited. "LargeTitleBold" gets a space at 10, then at 5, and becomes "Large Title
            // Bold"; stopping before 0 keeps the first capital without one.
            for (int i = text.size() - 1; i > 0; --i)
                if (text[i].isUpper() && !text[i - 1].isUpper())
                    text.insert(i, QLatin1Char(' '));
            auto *label = new StyledLabel(text);
            // Takes the unspaced name, because style lookup accepts exact names only.
            label->setTextStyle(QString::fromLatin1(style));
            // Zero lifts the line limit, so a long name at scale 2.0 wraps instead of running past
            // the margin.
            label->setNumberOfLines(0);
            column->addWidget(label);
        }
        auto *header = TableViewTitle::root();
        header->initialize(QStringLiteral("Family members"));
        column->addWidget(header);
        auto *skeleton = new SkeletonStyledLabel;
        skeleton->setColor(UIColor::skeletonBlue());
        // The label has no real text to give it a width, so the minimum makes the bar visible.
        skeleton->setMinimumWidth(200);
        column->addWidget(skeleton);
    });
}

TEST_F(ScreenshotTest, Fields)
{
    shoot(
        QStringLiteral("fields"),
        [](QVBoxLayout *column) {
            // shoot has already set the scale for this pass, so it can be read here.
            const double scale = UIFont::fontScale();
            auto *plain = new TextField;
            plain->setPlaceholder(QStringLiteral("Default"));
            auto *focused = new TextField;
            focused->setText(QStringLiteral("Focused"));
            focused->setObjectName(QStringLiteral("focused"));
            auto *disabled = new TextField;
            disabled->setText(QStringLiteral("Disabled"));
            disabled->setEnabled(false);
            auto *branded = new TextField;
            branded->setText(QStringLiteral("Branding border"));
            UITextFieldExt::applyBrandingBorder(branded, true);
            auto *view = new TextView;
            view->setCornerRadius(8);
            view->setBorderColor(UIColor::textFieldBorderGray());
            view->setPadding(true);
            view->setText(QStringLiteral("A text view with padding, a border and rounded corners."));
            // A fixed height does not follow the font, so it is scaled by hand: 140 at scale 1.0,
            // 280 at 2.0.
            view->setFixedHeight(int(140 * scale));
            // The list type is written out because the fields and the text view have different
            // pointer types, from which a braced list could not be deduced.
            for (QWidget *widget : std::initializer_list<QWidget *>{plain, focused, disabled, branded, view})
                column->addWidget(widget);
            column->addStretch();
        },
        [](QWidget *screen) { screen->findChild<TextField *>(QStringLiteral("focused"))->setFocus(); });
}

// Bars in each look with the feed's items, and badges at 0, 9 and 10 or more.
TEST_F(ScreenshotTest, NavigationBarsAndBadges)
{
    UINavigationBarExt::customize();
    // Both lists live outside the callbacks because show takes a raw pointer to its item and the
    // badges are set later. They must outlast the fill callback, and they grow on both passes.
    std::vector<std::unique_ptr<UINavigationItem>> items;
    std::vector<std::shared_ptr<BadgeBarButtonItem>> badged;
    shoot(
        QStringLiteral("navigation-bars"),
        [&items, &badged](QVBoxLayout *column) {
            const auto bar = [&](UINavigationBar *bar, const QString &title, int badge) {
                auto item = std::make_unique<UINavigationItem>();
                item->setTitle(title);
                item->setLeftBarButtonItems({UIBarButtonItemExt::image(UIImageExt::defaultProfileBarButton(), {}),
                                             UIBarButtonItemExt::dashboard({}), UIBarButtonItemExt::usage({})});
                auto alerts = std::make_shared<BadgeBarButtonItem>(UIImageExt::statusError().toIcon());
                // Carries the number from here to the shown callback, which sets the badge once
                // the bar is visible.
                alerts->setProperty("badge", badge);
                badged.push_back(alerts);
                item->setRightBarButtonItems({alerts, UIBarButtonItemExt::games({})});
                bar->show(item.get(), QString(), false);
                // Moving the unique_ptr leaves the item itself where it is, so the pointer just
                // given to the bar stays valid.
                items.push_back(std::move(item));
                column->addWidget(bar);
            };
            bar(new UINavigationBar, QStringLiteral("Default"), 0);
            bar(new NavigationBar, QStringLiteral("App bar"), 9);
            auto *shadowed = new UINavigationBar;
            UINavigationBarExt::addShadow(shadowed);
            bar(shadowed, QStringLiteral("Shadow"), 10);
            column->addSpacing(12);
            auto *photo = new QWidget;
            // A plain QWidget does not paint its palette's window colour unless told to. The dark
            // panel stands in for a photo, so the media bar can be judged against one.
            photo->setAutoFillBackground(true);
            QPalette dark = photo->palette();
            dark.setColor(QPalette::Window, QColor(0x3a, 0x5a, 0x40));
            photo->setPalette(dark);
            auto *inPhoto = new QVBoxLayout(photo);
            inPhoto->setContentsMargins(0, 0, 0, 60);
            auto *media = new UINavigationBar;
            UINavigationBarExt::prepareForMediaController(media);
            auto item = std::make_unique<UINavigationItem>();
            item->setTitle(QStringLiteral("Photo"));
            media->show(item.get(), QStringLiteral("Feed"), true);
            items.push_back(std::move(item));
            inPhoto->addWidget(media);
            column->addWidget(photo);
            column->addWidget(UIBarButtonItemExt::dashboardWithText({})->customView());
            auto *heading = new UIGradientLabel;
            heading->setGradientTop(UIColor::gradientTopPurple());
            heading->setGradientBottom(UIColor::lorvaneBlue());
            heading->setText(QStringLiteral("Good morning, Olav"));
            column->addWidget(heading);
            auto *card = new BackgroundGradableView;
            card->setFixedHeight(60);
            card->setCornerRadius(12);
            card->setTopColor(UIColor::gradientTopRed());
            card->setBottomColor(UIColor::gradientBottomRed());
            card->setGradientAlpha(0.9f);
            column->addWidget(card);
            column->addStretch();
        },
        [&badged](QWidget *) {
            // On the second pass this covers six items: the three new ones and the three from the
            // first pass, which the shared pointers keep alive after their screen is gone.
            for (const auto &item : badged)
                item->setBadge(item->property("badge").toInt());
        });
    // The appearance tint is static, so it is put back to an invalid colour for tests that run
    // later in the same process.
    UINavigationBar::setAppearanceTintColor(QColor());
}

} // namespace
