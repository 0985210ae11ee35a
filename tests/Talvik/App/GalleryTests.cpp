/*
 * Puts the app's shared interface pieces on a screen one at a time and hands each state to `shoot`
 * under a name of its own. A test first calls `showScreen`, then builds and presents a piece, then
 * shoots, and takes down or hides what would otherwise stay in the next picture. Most of the work
 * is in getting a piece into the right state. The selector test also checks the layout of its open
 * sheet. The whole suite runs once for each of two font scales.
 */
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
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
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/support/Gallery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Ignores the confirmed date, as the test only needs the picker on screen and never reads a choice
// back.
struct NoDate : DatePickerViewDelegate {
    void datePickerViewDidConfirm(const QDateTime &) override { }
};

// Stands in for a typical modal card: a wrapped title, a wrapped body and one button, each in a
// different preferred text style.
class NoticeCard : public ModalViewController {
protected:
    void viewDidLoad() override
    {
        ModalViewController::viewDidLoad();
        auto *card = new QWidget;
        // Passing `card` makes this its layout, so the parentless labels and button become
        // children of `card` when they are added below.
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(24, 24, 24, 24);
        auto *title = new QLabel(LocalizedString::accountPausedTitle());
        title->setFont(UIFont::preferredFont(UIFont::TextStyle::title2));
        title->setWordWrap(true);
        auto *body = new QLabel(LocalizedString::contactMemberExperienceForAssistance());
        body->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
        body->setWordWrap(true);
        auto *button = new QPushButton(LocalizedString::callSupport());
        button->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
        // Must follow `setFont`: the hint depends on the font, so reading it earlier would fix the
        // minimum at the default font's height.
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
    // With animations off the message has faded in and out at once: the box is shown as it stands while up.
    MessageableView::shared().show();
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
    showScreen(QStringLiteral("Daily activity"));
    auto sheet = std::make_shared<UIAlertController>(QString(), QString(), UIAlertController::Style::actionSheet);
    // Held in a local so that the delegate lives to the end of the test, whether or not the picker
    // keeps a reference.
    auto delegate = std::make_shared<NoDate>();
    // A fixed date and time keep the picture from changing with the day of the run.
    UIAlertControllerExt::addDatePicker(*sheet, delegate, UIDatePicker::Mode::date,
                                        QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    auto host = std::make_shared<UIViewController>();
    TopLevelPresentable::present(host, sheet, false, false, std::nullopt, std::nullopt, {});
    shoot(QStringLiteral("alert-date-picker"));
    // Taken down first so that the date sheet isn't behind the confirmation in the next picture.
    sheet->dismiss(false);

    auto confirm =
        UIAlertControllerExt::make(LocalizedString::unsavedChanges(), LocalizedString::unsavedChangesConfirm(),
                                   LocalizedString::yes(), true, LocalizedString::cancel(), true, {}, {});
    // The second alert gets a fresh presenter instead of the one that has just presented the
    // sheet.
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
    sheet->dismiss(false);

    auto dialog = std::make_shared<FullscreenDialog>();
    for (const QString &title : {LocalizedString::cancel(), LocalizedString::retry(), LocalizedString::callSupport()}) {
        auto *button = new QPushButton(title);
        button->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
        // Only the width gets a floor. A zero minimum height leaves the height to the layout and
        // the button's own hint, which follows the font.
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
    // The bar item was added after the screen was shown, so this runs before the overlay takes the
    // item as its target.
    settle();
    auto overlay = FeatureHighlight::gameCenter();
    // The target is passed as a raw pointer; the local `games` keeps the item alive until the test
    // ends.
    overlay->setTarget(games.get());
    // Taken before the move, which gives `overlay` away. A `QPointer` turns null if the widget is
    // deleted, so the check below holds even when the overlay has already gone.
    QPointer<FeatureHighlightOverlay> shown = overlay.get();
    FeatureHighlight::show(std::move(overlay));
    shoot(QStringLiteral("feature-highlight"));
    if (shown)
        shown->dismiss(false);
}

// A selector option that is nothing but its text. Equality compares display texts, so two separate
// objects both named "Grandpa Olav" count as the same choice, and no cast to this type is needed.
struct NamedChoice : ChevronSelectable {
    QString name;
    explicit NamedChoice(QString name)
        : name(std::move(name))
    {
    }
    QString display() const override { return name; }
    bool equals(const ChevronSelectable &other) const override { return other.display() == name; }
};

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
    wrong->applyBrandingBorder(true);
    auto *error = new StyledLabel(LocalizedString::areYouSure());
    error->setTextStyle(QStringLiteral("Footnote"));
    error->setWordWrap(true);
    // Works on a copy of the label's palette, so only the text colour changes and the other roles
    // stay as they were.
    QPalette red = error->palette();
    red.setColor(QPalette::WindowText, UIColor::redDanger());
    error->setPalette(red);
    auto *gender = new GenderPickerTextField;
    gender->setLabelText(QStringLiteral("Gender"));
    gender->setText(QStringLiteral("Female"));
    showScreen(QStringLiteral("Profile"), column({plain, focused, disabled, wrong, error, gender}));
    // Qt gives a widget real keyboard focus only in the active window. `activateWindow` merely
    // asks the window system, so `setActiveWindow` also sets Qt's own record before `setFocus` is
    // called.
    UIScreen::main().widget()->activateWindow();
    QApplication::setActiveWindow(UIScreen::main().widget());
    focused->textField()->setFocus();
    shoot(QStringLiteral("fields"));

    // Moves focus away from the name field; focus alone, with no click, leads to the second
    // picture.
    gender->textField()->setFocus();
    shoot(QStringLiteral("fields-picker-open"));
}

TEST_P(GalleryTest, SelectorAndActivity)
{
    auto *selector = new ChevronSelector;
    selector->headerLabel()->setText(QStringLiteral("Tablet user"));
    selector->setOptions({std::make_shared<NamedChoice>(QStringLiteral("Grandma Ingrid")),
                          std::make_shared<NamedChoice>(QStringLiteral("Grandpa Olav")),
                          std::make_shared<NamedChoice>(QStringLiteral("Great-aunt Sigrid"))});
    auto *loading = new ChevronSelector;
    loading->headerLabel()->setText(QStringLiteral("Usage"));
    loading->skeletonize();
    auto screen = showScreen(QStringLiteral("Usage"), column({selector, loading}));
    shoot(QStringLiteral("chevron-selector"));
    // Calls the tap handler directly, so no mouse event or position is involved.
    selector->onTap();
    shoot(QStringLiteral("chevron-selector-open"));
    // Without a title the sheet starts with its first option, not with an empty strip.
    QWidget *card = nullptr;
    // More than one widget may carry this name, and hidden ones are skipped. The last visible
    // match wins: hidden, visible A, visible B gives B. If none is visible, `card` stays null and
    // the assertion below ends the test before it is used.
    for (QWidget *found : UIScreen::main().widget()->findChildren<QWidget *>(QStringLiteral("alertCard")))
        card = found->isVisible() ? found : card;
    ASSERT_TRUE(card);
    const auto options = card->findChildren<QPushButton *>();
    ASSERT_FALSE(options.isEmpty());
    // `y()` is relative to the button's parent, so 0 means that nothing sits above the first
    // option inside its container.
    EXPECT_EQ(options.front()->y(), 0);
    // Hides every window but the fixture's own, so the open option sheet stays out of the activity
    // picture.
    for (const auto &shown : UIScreen::main().windows())
        if (shown != window)
            shown->setHidden(true);

    auto activity = std::make_shared<ActivityViewController>(LocalizedString::loading());
    screen->present(activity, false);
    shoot(QStringLiteral("activity-overlay"));
}

// Test names can't contain a dot, so the scales are spelled out: 1.0 gives `scale1` and 2.0 gives
// `scale2`. Any other value would also be called `scale2`, and GoogleTest rejects duplicate names,
// so a third scale needs its own case here.
INSTANTIATE_TEST_SUITE_P(FontScales, GalleryTest, ::testing::Values(1.0, 2.0),
                         [](const auto &info) { return info.param == 1.0 ? "scale1" : "scale2"; });

} // namespace
