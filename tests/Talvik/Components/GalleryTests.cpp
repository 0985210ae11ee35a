/*
 * Draws the app's components in typical scenes and inspects the result on the live widgets. A test
 * builds its widgets, puts them on the simulated screen with showScreen, showBarScreen or a
 * presentation call, and then calls shoot, which lets pending work finish, saves a picture and
 * scans the whole screen for layout problems. Because picture and scan take in everything visible,
 * a scene has to be taken down before the next one in the same test if it should not appear there.
 * The screen, its windows and the font scale are shared by the whole process, so the fixture sets
 * them up and clears them around each test.
 */
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIGradientLayer.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Activity/ActivityViewController.h"
#include "Talvik/App/Alert/DatePickerViewController.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Chevron/ChevronSelector.h"
#include "Talvik/App/Dialog/FullscreenDialog.h"
#include "Talvik/App/FeatureHighlight/FeatureHighlight.h"
#include "Talvik/App/Field/PickerTextField.h"
#include "Talvik/App/Message/Message.h"
#include "Talvik/App/Modal/ModalViewController.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/App/TextEntry/TextViewController.h"
#include "Talvik/UI/Badge/BadgeBarButtonItem.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Waiting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Every component on the phone-sized screen at font scale 1 and 2, saved as
// <build>/screenshots/gallery-<scene>@<scale>x.png, with a check that no text is cut off and nothing reaches past
// the screen's 390-point width.
class GalleryTest : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        // With animations off, a picture shows the end state and not some moment on the way to it.
        UIViewAnimation::setAnimationsEnabled(false);
        // Set before a scene builds its widgets, as they take their fonts from UIFont while they
        // are being built.
        UIFont::setFontScale(GetParam());
        UIScreen::main().resize(QSize(UIScreen::defaultWidth, UIScreen::defaultHeight));
        folder = TestScreenshots::folder();
    }
    void TearDown() override
    {
        // Goes through all windows on the screen, not just the fixture's, because some scenes
        // leave alerts or other windows of their own up when they end.
        for (const auto &shown : UIScreen::main().windows())
            shown->setHidden(true);
        window.reset();
        // Lets work left over from closing the windows run while the test's font scale still
        // applies.
        settle();
        UIFont::setFontScale(1.0);
    }
    // A screen in a navigation controller, filling the phone screen.
    std::shared_ptr<UIViewController> showScreen(const QString &title, QWidget *content = nullptr)
    {
        auto screen = std::make_shared<UIViewController>();
        screen->setTitle(title);
        if (content) {
            // Given a parent, the layout installs itself on the screen's view, and adding the
            // content makes it a child of that view. The margins leave 390 - 16 - 16 = 358 points
            // of width for it.
            auto *column = new QVBoxLayout(screen->view());
            column->setContentsMargins(16, 16, 16, 16);
            column->addWidget(content);
            // The stretch takes up the spare height, so the content stays at the top in its
            // natural size instead of being pulled down the screen.
            column->addStretch();
        }
        auto navigation = std::make_shared<UINavigationController>(screen);
        // This replaces the fixture's hold on an earlier window. A test that shows several screens
        // hides the old window before it comes here again.
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        // The screen is returned for tests that present something from it or set its bar items;
        // the window member keeps the hierarchy alive.
        return screen;
    }

    // Texts that do not fit their widget, and widgets that reach past the screen.
    static QStringList problems(QWidget *root)
    {
        // Collects findings instead of stopping at the first, so one run lists whatever is wrong
        // in a scene. Most comparisons allow one point of slack for rounding.
        QStringList found;
        const QRect screen = UIScreen::main().widget()->rect();
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            // Widgets that are not visible, or have no area, may never have been laid out, so
            // their sizes say nothing about a cut.
            if (!widget->isVisible() || widget->size().isEmpty())
                continue;
            // Position is mapped to the screen's widget, as a widget's own geometry is relative to
            // its parent and could not be compared with the screen's edge.
            const QRect onScreen(widget->mapTo(UIScreen::main().widget(), QPoint()), widget->size());
            const QString name = QString::fromLatin1(widget->metaObject()->className());
            if (auto *label = qobject_cast<QLabel *>(widget);
                label && !label->text().isEmpty() && label->pixmap().isNull()) {
                // The width is measured against the area inside the label's margins, while the
                // height needed is compared with the label's full height.
                const QRect inside = label->contentsRect();
                // A wrapping label is asked how tall its text gets at the present width; a single
                // line needs just the height of its font.
                const int needed =
                    label->wordWrap() ? label->heightForWidth(label->width()) : label->fontMetrics().height();
                bool wide = false;
                // On one line the whole text must fit; wrapped, every piece between break opportunities must.
                const QStringList pieces =
                    label->wordWrap()
                        ? label->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]")), Qt::SkipEmptyParts)
                        : QStringList{label->text()};
                // One piece that is too wide is enough. With 119 points inside, a word of 120
                // still passes and one of 121 counts as cut off, since a word cannot be broken to
                // fit.
                for (const QString &piece : pieces)
                    wide = wide || label->fontMetrics().horizontalAdvance(piece) > inside.width() + 1;
                if (wide || needed > label->height() + 1)
                    found << QStringLiteral("%1 \"%2\" cut off").arg(name, label->text().left(30));
            }
            if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty()) {
                // A button that wraps its title needs the height for its width; others need the line's width.
                const bool cut = button->hasHeightForWidth()
                                     ? button->heightForWidth(button->width()) > button->height() + 1
                                     : button->fontMetrics().horizontalAdvance(button->text()) > button->width()
                                           || button->fontMetrics().height() > button->height();
                if (cut)
                    found << QStringLiteral("%1 \"%2\" cut off").arg(name, button->text().left(30));
            }
            // right() is the last column inside a rectangle: 389 for a screen 390 wide. A widget
            // starting at 0 may thus be 391 wide and pass, while 392 gives a right edge of 391 and
            // is reported. One whose left edge is at or past the screen's last column lies off to
            // the side and is left out.
            if (widget->parentWidget() && onScreen.right() > screen.right() + 1 && onScreen.left() < screen.right())
                found << QStringLiteral("%1 reaches past the screen (%2)").arg(name).arg(onScreen.right());
        }
        return found;
    }

    void shoot(const QString &scene)
    {
        // Layout and painting still waiting in the event loop have to be done first, or both the
        // picture and the scan would see stale geometry.
        settle();
        const QString path =
            QDir(folder).filePath(QStringLiteral("gallery-%1@%2x.png").arg(scene).arg(GetParam(), 0, 'f', 0));
        EXPECT_TRUE(UIScreen::main().widget()->grab().save(path)) << path.toStdString();
        // Scanned after saving, so that a scene with problems still leaves its picture to look at.
        // The checks do not abort, and the test goes on to its next scene.
        const QStringList found = problems(UIScreen::main().widget());
        EXPECT_TRUE(found.isEmpty()) << scene.toStdString() << ": " << found.join(QStringLiteral("; ")).toStdString();
    }

    QString folder;
    std::shared_ptr<UIWindow> window;
};

// Stands in where the date picker wants a delegate; the gallery only looks at the picker, so a
// confirmed date is dropped.
struct NoDate : DatePickerViewDelegate {
    void datePickerViewDidConfirm(const QDateTime &) override { }
};

class NoticeCard : public ModalViewController {
protected:
    void viewDidLoad() override
    {
        ModalViewController::viewDidLoad();
        // Built without a parent and handed over at the end through setContent. The labels and the
        // button become children of the card when they are added to its layout.
        auto *card = new QWidget;
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(24, 24, 24, 24);
        auto *title = new QLabel(LocalizedString::accountPausedTitle());
        title->setFont(UIFont::preferredFont(UIFont::TextStyle::title2));
        // Wrapping is needed for the text to fit the card's width at the larger font scale.
        title->setWordWrap(true);
        auto *body = new QLabel(LocalizedString::contactMemberExperienceForAssistance());
        body->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
        body->setWordWrap(true);
        auto *button = new QPushButton(LocalizedString::callSupport());
        button->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
        // Read after setFont, because the size hint follows the font. As a minimum it keeps the
        // layout from squeezing the button when the wrapped labels above need more height.
        button->setMinimumHeight(button->sizeHint().height());
        column->addWidget(title);
        column->addWidget(body);
        column->addWidget(button);
        setContent(card);
    }
};

TEST_P(GalleryTest, Messages)
{
    auto screen = showScreen(QStringLiteral("Feed"));
    (new Banner(QStringLiteral("Your photo could not be posted. Check your connection and try again.")))
        ->present(screen.get(), 60);
    shoot(QStringLiteral("banner"));

    Messageable::display(QStringLiteral("Copied to the clipboard. Paste it into a message to share it."), 60);
    shoot(QStringLiteral("inline-message"));
}

TEST_P(GalleryTest, Overlays)
{
    auto screen = showScreen(QStringLiteral("Paused"));
    ModalViewController::show<NoticeCard>(*screen, false);
    shoot(QStringLiteral("modal-card"));
}

TEST_P(GalleryTest, AlertWithDatePicker)
{
    // The returned screen is not needed here, as both alerts are presented through
    // TopLevelPresentable and not from the screen.
    showScreen(QStringLiteral("Daily activity"));
    auto sheet = std::make_shared<UIAlertController>(QString(), QString(), UIAlertController::Style::actionSheet);
    auto delegate = std::make_shared<NoDate>();
    // A fixed date keeps the picture the same from one run to the next; today's date would change
    // it daily.
    UIAlertControllerExt::addDatePicker(*sheet, delegate, UIDatePicker::Mode::date,
                                        QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    // This form of present takes two controllers: a host and the alert to show on it. The second
    // alert below gets a fresh host of its own.
    auto host = std::make_shared<UIViewController>();
    TopLevelPresentable::present(host, sheet, false, false, std::nullopt, std::nullopt, {});
    shoot(QStringLiteral("alert-date-picker"));
    // Taken down before the confirmation is shown, so that the next picture and scan hold only
    // that one. The confirmation itself is left for TearDown, which hides every window.
    sheet->dismiss(false);

    auto confirm =
        UIAlertControllerExt::make(LocalizedString::unsavedChanges(), LocalizedString::unsavedChangesConfirm(),
                                   LocalizedString::yes(), true, LocalizedString::cancel(), true, {}, {});
    auto other = std::make_shared<UIViewController>();
    TopLevelPresentable::present(other, confirm, false, false, std::nullopt, std::nullopt, {});
    shoot(QStringLiteral("alert-confirm"));
}

TEST_P(GalleryTest, Sheets)
{
    showScreen(QStringLiteral("Post"));
    auto sheet = std::make_shared<TextViewController>(
        QStringLiteral("Grandma's garden in May: the apple tree is in bloom again."), std::nullopt,
        QStringLiteral("Caption"));
    TopLevelPresentable::present(sheet, false);
    shoot(QStringLiteral("text-entry-sheet"));
    // Dismissed without animation so that the sheet is gone before the dialog is pictured.
    sheet->dismiss(false);

    auto dialog = std::make_shared<FullscreenDialog>();
    for (const QString &title : {LocalizedString::cancel(), LocalizedString::retry(), LocalizedString::callSupport()}) {
        auto *button = new QPushButton(title);
        button->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
        // Gives the three buttons a common least width, while a height of 0 sets no floor, leaving
        // the height to follow the font at either scale.
        button->setMinimumSize(240, 0);
        dialog->add(button);
    }
    TopLevelPresentable::present(dialog, false);
    shoot(QStringLiteral("fullscreen-dialog"));
    dialog->dismiss(false);
}

TEST_P(GalleryTest, FeatureHighlight)
{
    auto screen = showScreen(QStringLiteral("Feed"));
    auto games = std::make_shared<UIBarButtonItem>(QStringLiteral("Games"));
    screen->navigationItem().setRightBarButtonItem(games);
    // Lets the bar create and place the new button, so that the overlay has a laid-out target to
    // point at.
    settle();
    auto overlay = FeatureHighlight::gameCenter();
    // The target is passed as a plain pointer; the local shared pointer keeps the item alive until
    // the test ends.
    overlay->setTarget(games.get());
    // Taken before the move, which leaves the unique owner empty. The QPointer does not own the
    // overlay and turns null if the overlay is deleted, hence the check before dismissing.
    QPointer<FeatureHighlightOverlay> shown = overlay.get();
    FeatureHighlight::show(std::move(overlay));
    shoot(QStringLiteral("feature-highlight"));
    if (shown)
        shown->dismiss(false);
}

struct Person : ChevronSelectable {
    QString name;
    explicit Person(QString name)
        : name(std::move(name))
    {
    }
    QString display() const override { return name; }
    // Identity is the displayed name, so two entries with the same name count as the same choice.
    bool equals(const ChevronSelectable &other) const override { return other.display() == name; }
};

// A scrolling column of widgets for a screen.
QWidget *column(const std::vector<QWidget *> &widgets, int spacing = 12)
{
    // The box has no parent yet: its layout adopts the widgets, and showScreen's layout adopts the
    // box.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    // No margins here, since showScreen already leaves 16 points around its content.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return box;
}

TEST_P(GalleryTest, Buttons)
{
    const auto make = [](const QString &title, const std::function<void(Button &)> &look) {
        auto *button = new Button;
        button->setTitle(title);
        button->setTextStyle(QStringLiteral("Headline"));
        // Runs last so that a variant can override the title and text style shared by all buttons.
        look(*button);
        return button;
    };
    // The first button must stay one with a title short enough for one line and no special look,
    // as its height is the measure for the corner check below.
    showScreen(QStringLiteral("Buttons"),
               column({make(LocalizedString::next(), [](Button &) {}),
                       make(LocalizedString::saveChanges(), [](Button &b) { b.setDown(true); }),
                       make(LocalizedString::retry(), [](Button &b) { b.toggleDisabled(true); }),
                       make(LocalizedString::callSupport(), [](Button &b) { b.setStylePrimary(false); }),
                       make(LocalizedString::noThanks(),
                            [](Button &b) {
                                // This disabled state is reached through setEnabled, the one on
                                // the retry button through toggleDisabled, so both routes are
                                // pictured.
                                b.setStylePrimary(false);
                                b.setEnabled(false);
                            }),
                       make(LocalizedString::contactMemberExperienceForAssistance(),
                            [](Button &b) {
                                b.setTopColor(UIColor::bannerBlue());
                                b.setBottomColor(UIColor::bannerGreen());
                                b.addShadow();
                            }),
                       make(LocalizedString::save(), [](Button &b) { b.setApplyBrandingGradient(true); })}));
    shoot(QStringLiteral("buttons"));
    // Round ends as high as a one-line button's, however many lines the title takes, and the gradients keep to
    // that shape.
    const auto buttons = UIScreen::main().widget()->findChildren<Button *>();
    ASSERT_FALSE(buttons.isEmpty());
    // findChildren returns the buttons in the order they were added, so the front one is the plain
    // one-line button. If it is 50 high, a button of two lines and 90 high must have a radius of
    // min(90, 50) / 2 = 25, the same as the one-line button, and not 45.
    const double oneLineHeight = buttons.front()->height();
    for (const Button *button : buttons) {
        const UILayer *layer = UILayer::find(button);
        ASSERT_TRUE(layer);
        EXPECT_DOUBLE_EQ(layer->cornerRadius(), std::min<double>(button->height(), oneLineHeight) / 2)
            << button->height();
        // A gradient lies in a sublayer with a radius of its own; if that differed from the
        // button's, its corners would not match the outline. A button without sublayers passes
        // with nothing to compare.
        for (const auto &gradient : layer->sublayers())
            EXPECT_DOUBLE_EQ(gradient->cornerRadius(), layer->cornerRadius()) << button->height();
    }
}

TEST_P(GalleryTest, Labels)
{
    // Each name serves both as the style's key and as the text of its label, so a picture tells
    // which style it shows.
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
    // The 23 styles make three pages of 8, 8 and 7 at scale 1, and twelve pages of 2 with a single
    // one on the last at scale 2. mid() stops at the end of the list, so the short last page needs
    // no special case.
    for (qsizetype page = 0; page * perPage < styles.size(); ++page) {
        std::vector<QWidget *> labels;
        for (const QString &style : styles.mid(page * perPage, perPage)) {
            auto *label = new StyledLabel(style + QStringLiteral(": Grandma's garden"));
            label->setTextStyle(style);
            label->setWordWrap(true);
            labels.push_back(label);
        }
        // True on the last page alone: with 8 per page, 16 >= 23 fails after the second page and
        // 24 >= 23 holds after the third. The placeholder is thus pictured once per scale.
        if ((page + 1) * perPage >= styles.size()) {
            auto *skeleton = new SkeletonStyledLabel;
            skeleton->setTextStyle(QStringLiteral("Title3Semibold"));
            skeleton->setColor(UIColor::skeletonBlue());
            // No text is set on the placeholder, so a minimum width makes sure it takes up room in
            // the picture.
            skeleton->setMinimumWidth(200);
            labels.push_back(skeleton);
        }
        showScreen(QStringLiteral("Text styles"), column(labels, 6));
        shoot(QStringLiteral("labels-%1").arg(page + 1));
        // Hidden before the next round replaces it, so that the next page's picture does not
        // depend on when the old window goes away.
        window->setHidden(true);
    }
}

TEST_P(GalleryTest, Fields)
{
    auto *plain = new LabeledTextField;
    plain->setLabelText(LocalizedString::emailAddress());
    plain->setPlaceholder(QStringLiteral("ann@example.org"));
    auto *focused = new LabeledTextField;
    focused->setLabelText(LocalizedString::name(QStringLiteral("First"), QStringLiteral("name")));
    focused->setText(QStringLiteral("Ann"));
    auto *disabled = new LabeledTextField;
    disabled->setLabelText(LocalizedString::email());
    disabled->setText(QStringLiteral("grandma@example.org"));
    disabled->setEnabled(false);
    auto *wrong = new LabeledTextField;
    wrong->setLabelText(LocalizedString::emailAddress());
    wrong->setText(QStringLiteral("ann@"));
    // Marks the field with the incomplete address; the label added after it in the column carries
    // the message in red.
    wrong->applyBrandingBorder(true);
    auto *error = new StyledLabel(LocalizedString::areYouSure());
    error->setTextStyle(QStringLiteral("Footnote"));
    error->setWordWrap(true);
    // A copy of the palette with just the text colour changed, so the label keeps its other
    // colours.
    QPalette red = error->palette();
    red.setColor(QPalette::WindowText, UIColor::redDanger());
    error->setPalette(red);
    auto *gender = new GenderPickerTextField;
    gender->setLabelText(QStringLiteral("Gender"));
    gender->setText(QStringLiteral("Female"));
    showScreen(QStringLiteral("Profile"), column({plain, focused, disabled, wrong, error, gender}));
    // Qt gives a widget keyboard focus only in the active window, and a test run may have no
    // window manager to activate one. Without these two calls the focused look could be missing
    // from the picture.
    UIScreen::main().widget()->activateWindow();
    QApplication::setActiveWindow(UIScreen::main().widget());
    focused->textField()->setFocus();
    shoot(QStringLiteral("fields"));

    // Moving the focus is the only change between the two pictures; no tap is sent.
    gender->textField()->setFocus();
    shoot(QStringLiteral("fields-picker-open"));
}

TEST_P(GalleryTest, SelectorAndActivity)
{
    auto *selector = new ChevronSelector;
    selector->headerLabel()->setText(QStringLiteral("Tablet user"));
    selector->setOptions({std::make_shared<Person>(QStringLiteral("Grandma Ingrid")),
                          std::make_shared<Person>(QStringLiteral("Grandpa Olav")),
                          std::make_shared<Person>(QStringLiteral("Great-aunt Sigrid"))});
    auto *loading = new ChevronSelector;
    loading->headerLabel()->setText(QStringLiteral("Usage"));
    // Puts the second selector in its placeholder state, so one picture shows it beside a filled
    // one.
    loading->skeletonize();
    auto screen = showScreen(QStringLiteral("Usage"), column({selector, loading}));
    shoot(QStringLiteral("chevron-selector"));
    // Called directly instead of through a mouse event; the options then appear in a window other
    // than the fixture's.
    selector->onTap();
    shoot(QStringLiteral("chevron-selector-open"));
    // Without a title the sheet starts with its first option, not with an empty strip.
    QWidget *card = nullptr;
    // Keeps the last visible match. Several cards may carry this object name, and a hidden one
    // must not be measured.
    for (QWidget *found : UIScreen::main().widget()->findChildren<QWidget *>(QStringLiteral("alertCard")))
        card = found->isVisible() ? found : card;
    ASSERT_TRUE(card);
    const auto options = card->findChildren<QPushButton *>();
    ASSERT_FALSE(options.isEmpty());
    // y() counts from the top of the button's parent, so 0 means that nothing, not even spacing,
    // stands above the first option there.
    EXPECT_EQ(options.front()->y(), 0);
    // Closes the options without choosing one. Just the fixture's window stays up, so the overlay
    // is pictured over the screen alone.
    for (const auto &shown : UIScreen::main().windows())
        if (shown != window)
            shown->setHidden(true);

    auto activity = std::make_shared<ActivityViewController>(LocalizedString::loading());
    // Presented from the screen itself and not through TopLevelPresentable.
    screen->present(activity, false);
    shoot(QStringLiteral("activity-overlay"));
}

TEST_P(GalleryTest, RemoteImages)
{
    // A photo as a download would bring it: drawn here, as the backend is not part of the gallery.
    QImage photo(QSize(600, 400), QImage::Format_RGB32);
    QPainter painter(&photo);
    // The gradient runs straight down the full 400 points of height, from the sky's colour to the
    // ground's.
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(0x87, 0xce, 0xeb));
    sky.setColorAt(1, QColor(0x3c, 0x8d, 0x40));
    // A new QImage holds undefined pixels; this fill covers all of them before anything else is
    // drawn.
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor(0xff, 0xd7, 0x00));
    painter.setPen(Qt::NoPen);
    // A circle of radius 50 off to the upper right makes a wrong crop, stretch or flip easy to
    // spot in the picture.
    painter.drawEllipse(QPoint(460, 90), 50, 50);
    // Ends painting before the image is passed on, as it should not be shared while a painter is
    // still active on it.
    painter.end();

    const auto view = [](int height) {
        auto *image = new ActivityIndicatedImageView;
        image->setFixedHeight(height);
        // Aspect fill covers the view and crops what is left over. In a view 358 wide and 220
        // high, the 600 by 400 photo is scaled by 358 / 600 to about 358 by 239, so some 19 points
        // of its height fall outside.
        image->setContentMode(UIImageView::ContentMode::scaleAspectFill);
        UILayer::of(image)->setBackgroundColor(QColor(0xee, 0xee, 0xee));
        return image;
    };
    auto *loading = view(220);
    auto *loaded = view(220);
    auto *person = view(96);
    person->setFixedWidth(96);
    // Half of the 96-point side, which turns the square into a circle. The layer must also mask to
    // its bounds for the picture itself to be cut to that shape.
    person->setCornerRadius(48);
    UILayer::of(person)->setMasksToBounds(true);
    showScreen(QStringLiteral("Feed"), column({loading, loaded, person}));
    // The states are set once the views are on screen: the first is left loading, the second
    // receives the finished photo, and the third is given no first argument, just an image name.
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
    // The window is passed in by reference because this is a free function: it fills the fixture's
    // member, which keeps the hierarchy alive and lets TearDown release it.
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Applied once the bar is on screen. There is no settling here, so a caller must call settle
    // or shoot before it measures anything.
    look(*navigation->navigationBar());
    return screen;
}

TEST_P(GalleryTest, NavigationBarsAndBadges)
{
    // Kept under their own type for the badge calls below; the bar receives the same objects as
    // plain bar button items.
    std::vector<std::shared_ptr<BadgeBarButtonItem>> badged;
    for (const char *icon : {"ic_usage", "games_icon", "ic_profile"})
        badged.push_back(std::make_shared<BadgeBarButtonItem>(UIImage::named(QString::fromLatin1(icon)).toIcon()));
    showBarScreen(window, QStringLiteral("Notifications"), {badged.begin(), badged.end()},
                  UIBarButtonItemExt::dashboardWithText([] {}), [](UINavigationBar &) {});
    // The items need their views in place before the badges are set on them.
    settle();
    // No count, the highest with one digit and the lowest with two, to cover a badge growing
    // wider. One entry per icon above: the loop takes its bounds from the items, so a new icon
    // needs a count here too.
    const int counts[] = {0, 9, 10};
    for (size_t i = 0; i < badged.size(); ++i)
        badged[i]->setBadge(counts[i]);
    shoot(QStringLiteral("navigation-badges"));
    // A badge leaves most of its item's icon in sight and keeps clear of the neighbouring items.
    for (size_t i = 0; i < badged.size(); ++i) {
        // The badge's rectangle is compared directly with the geometry of the item views, so it
        // has to be in the coordinates of their common parent.
        const QRect badge = badged[i]->badgeLayer()->geometry();
        const QWidget *item = badged[i]->view();
        // Reconstructs where the icon is drawn: a rectangle of the icon's size, centred on its
        // button.
        QRect icon(QPoint(), qobject_cast<const QAbstractButton *>(item)->iconSize());
        icon.moveCenter(item->geometry().center());
        const QRect covered = badge.intersected(icon);
        // For an icon of 24 by 24 the limit is 288: a covered part of 12 by 12, or 144, passes,
        // and one of 18 by 18, or 324, fails. Without overlap the intersection is empty and its
        // area is 0.
        EXPECT_LT(covered.width() * covered.height(), icon.width() * icon.height() / 2) << i;
        // An item is not compared with its own badge, which is meant to overlap it.
        for (size_t j = 0; j < badged.size(); ++j)
            EXPECT_TRUE(j == i || !badge.intersects(badged[j]->view()->geometry())) << i << " reaches " << j;
    }
    // Hidden before showBarScreen puts another window in the same member, so that the next picture
    // shows the new bar only.
    window->setHidden(true);

    auto screen = showBarScreen(
        window, QStringLiteral("Games"), {UIBarButtonItemExt::games([] {}), UIBarButtonItemExt::usage([] {})},
        UIBarButtonItemExt::dashboard([] {}), [](UINavigationBar &bar) { UINavigationBarExt::addShadow(&bar); });
    shoot(QStringLiteral("navigation-shadow"));
    window->setHidden(true);

    auto media = showBarScreen(window, QStringLiteral("Photo"), {}, nullptr,
                               [](UINavigationBar &bar) { UINavigationBarExt::prepareForMediaController(&bar); });
    // A plain QWidget does not paint its background by itself; without this the dark palette set
    // below would have no effect. The dark ground shows the media bar against the kind of backdrop
    // it gets behind a photo.
    media->view()->setAutoFillBackground(true);
    QPalette dark = media->view()->palette();
    dark.setColor(QPalette::Window, QColor(0x22, 0x22, 0x22));
    media->view()->setPalette(dark);
    shoot(QStringLiteral("navigation-media"));
}

// Runs each test once per scale. GoogleTest allows only letters, digits and underscores in these
// names, so 1.0 cannot be used as it is. Any value other than 1.0 is named scale2, and names must
// be unique, so a third scale needs a name of its own.
INSTANTIATE_TEST_SUITE_P(FontScales, GalleryTest, ::testing::Values(1.0, 2.0),
                         [](const auto &info) { return info.param == 1.0 ? "scale1" : "scale2"; });

} // namespace
