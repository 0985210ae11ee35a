#include "tests/support/UITest.h"

#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A screen with a text field that has the focus and an Esc of its own, as a form with a cancel does.
class FormScreen : public UIViewController {
public:
    QLineEdit *field = nullptr;
    int escapes = 0;

protected:
    void loadView() override
    {
        auto *root = new QWidget;
        auto *column = new QVBoxLayout(root);
        field = new QLineEdit(root);
        column->addWidget(field);
        column->addStretch();
        connect(new QShortcut(QKeySequence(Qt::Key_Escape), root), &QShortcut::activated, this, [this] { ++escapes; });
        setView(root);
    }
    void viewDidAppear(bool) override
    {
        if (focusesField)
            field->setFocus();
    }

public:
    bool focusesField = true;
};

// A key as a person presses it: to whatever has the focus on the screen.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : UIScreen::main().widget();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    settle();
}

class Keyboard : public UITest { };

using Style = UIAlertAction::Style;

struct AlertCase {
    const char *what;
    UIAlertController::Style style;
    std::vector<std::pair<QString, Style>> actions;
    QString preferred;
    int key;
    QString runs; // empty: nothing runs and the alert stays
    bool field = false;
};

// Esc runs the cancel action; Enter the preferred action, or the one plain action beside a cancel. A destructive
// action never runs on Enter unless it was made the preferred one. The screen underneath, focused field and Esc of
// its own included, gets neither key while the alert shows, and has the focus back once it is gone.
TEST_F(Keyboard, EscCancelsAndEnterConfirmsAnAlert)
{
    const auto alert = UIAlertController::Style::alert;
    const auto sheet = UIAlertController::Style::actionSheet;
    const AlertCase cases[] = {
        {"alert esc", alert, {{"Cancel", Style::cancel}, {"OK", Style::defaultStyle}}, {}, Qt::Key_Escape, "Cancel"},
        {"alert return", alert, {{"Cancel", Style::cancel}, {"OK", Style::defaultStyle}}, {}, Qt::Key_Return, "OK"},
        {"alert keypad enter", alert, {{"OK", Style::defaultStyle}}, {}, Qt::Key_Enter, "OK"},
        {"return in its field",
         alert,
         {{"Cancel", Style::cancel}, {"OK", Style::defaultStyle}},
         {},
         Qt::Key_Return,
         "OK",
         true},
        {"no cancel", alert, {{"OK", Style::defaultStyle}}, {}, Qt::Key_Escape, {}},
        {"destructive", alert, {{"Cancel", Style::cancel}, {"Delete", Style::destructive}}, {}, Qt::Key_Return, {}},
        {"preferred",
         alert,
         {{"Cancel", Style::cancel}, {"Keep", Style::defaultStyle}, {"Delete", Style::destructive}},
         "Delete",
         Qt::Key_Return,
         "Delete"},
        {"sheet esc",
         sheet,
         {{"Hide", Style::defaultStyle}, {"Delete", Style::destructive}, {"Cancel", Style::cancel}},
         {},
         Qt::Key_Escape,
         "Cancel"},
        {"sheet return, no default",
         sheet,
         {{"Hide", Style::defaultStyle}, {"Share", Style::defaultStyle}, {"Cancel", Style::cancel}},
         {},
         Qt::Key_Return,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = std::make_shared<FormScreen>();
        show(screen);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), screen->field);
        QString ran;
        auto controller = std::make_shared<UIAlertController>(QStringLiteral("Title"), QString(), c.style);
        for (const auto &[title, style] : c.actions) {
            auto action = UIAlertAction::make(title, style, [&ran](UIAlertAction &a) { ran = a.title(); });
            controller->addAction(action);
            if (title == c.preferred)
                controller->setPreferredAction(action);
        }
        if (c.field)
            controller->addTextField();
        screen->present(controller, false);
        settle();
        press(c.key);
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(screen->presentedViewController() == nullptr, !c.runs.isEmpty());
        EXPECT_EQ(screen->escapes, 0);
        EXPECT_TRUE(screen->field->text().isEmpty());
        if (!c.runs.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), screen->field) << "the keyboard goes back to the field";
        }
        if (screen->presentedViewController())
            screen->dismiss(false);
        settle();
    }
}

// Alt+Left does what the bar's back button does, and only while the bar shows it.
TEST_F(Keyboard, AltLeftGoesBackWhereTheBarShowsBack)
{
    struct Case {
        const char *what;
        int pushed;
        bool hidesBack;
        bool alert;
        size_t left; // screens on the stack afterwards
    };
    const Case cases[] = {
        {"pushed", 2, false, false, 2},
        {"at the root", 0, false, false, 1},
        {"back hidden", 1, true, false, 2},
        {"under an alert", 1, false, true, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto navigation = std::make_shared<UINavigationController>(std::make_shared<FormScreen>());
        show(navigation);
        for (int i = 0; i < c.pushed; ++i)
            navigation->pushViewController(std::make_shared<FormScreen>(), false);
        navigation->topViewController()->navigationItem().setHidesBackButton(c.hidesBack);
        settle();
        if (c.alert) {
            auto alert = std::make_shared<UIAlertController>(QStringLiteral("Title"), QString(),
                                                             UIAlertController::Style::alert);
            alert->addAction(UIAlertAction::make(QStringLiteral("OK"), Style::defaultStyle));
            navigation->present(alert, false);
            settle();
        }
        press(Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(navigation->viewControllers().size(), c.left);
        if (navigation->presentedViewController())
            navigation->dismiss(false);
        settle();
    }
}

// What Tab visits under root, in the order it visits it.
std::string tabOrder(QWidget *root)
{
    QStringList order;
    QWidget *w = root;
    do {
        w = w->nextInFocusChain();
        if (root->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            order << (qobject_cast<QLineEdit *>(w) ? QStringLiteral("field") : w->property("text").toString());
    } while (w != root);
    return order.join(QStringLiteral(", ")).toStdString();
}

// Tab goes through the bar first, left to right, then the screen below it, on the first screen and on one pushed
// later alike.
TEST_F(Keyboard, TabFollowsTheBarThenTheScreen)
{
    const auto items = [](UIViewController &screen) {
        screen.navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(QStringLiteral("Cancel")));
        screen.navigationItem().setRightBarButtonItem(std::make_shared<UIBarButtonItem>(QStringLiteral("Done")));
    };
    auto first = std::make_shared<FormScreen>();
    first->setTitle(QStringLiteral("Home"));
    auto navigation = std::make_shared<UINavigationController>(first);
    show(navigation);
    items(*first);
    settle();
    EXPECT_EQ(tabOrder(navigation->view()), "Cancel, Done, field");

    auto second = std::make_shared<FormScreen>();
    navigation->pushViewController(second, false);
    second->navigationItem().setRightBarButtonItem(std::make_shared<UIBarButtonItem>(QStringLiteral("Done")));
    settle();
    EXPECT_EQ(tabOrder(navigation->view()), "\u2039 Home, Done, field");
}

// A screen that arrives starts with none of its fields being edited, pushed or shown again by a pop: the focus the
// leaving screen had goes to the arriving screen as a whole, not on to its first field. A screen that focuses a field
// of its own as it appears keeps that.
TEST_F(Keyboard, AnArrivingScreenTakesTheFocusAsAWholeUnlessItFocusesAFieldItself)
{
    auto first = std::make_shared<FormScreen>();
    auto navigation = std::make_shared<UINavigationController>(first);
    navigation->setNavigationBarHidden(true, false);
    show(navigation);
    settle();
    ASSERT_TRUE(first->field->hasFocus());

    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto plain = std::make_shared<FormScreen>();
        plain->focusesField = false;
        navigation->pushViewController(plain, animated);
        ASSERT_TRUE(waitUntil([&] { return !first->view()->isVisible(); }));
        settle();
        EXPECT_FALSE(plain->field->hasFocus());
        EXPECT_EQ(QApplication::focusWidget(), plain->view());

        navigation->popViewController(animated);
        ASSERT_TRUE(waitUntil([&] { return first->field->hasFocus(); }));
    }

    first->focusesField = false;
    auto second = std::make_shared<FormScreen>();
    navigation->pushViewController(second, false);
    settle();
    EXPECT_TRUE(second->field->hasFocus());
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(first->field->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), first->view());
}

// A desktop window opens with none of its controls focused, unless its screen focuses one of its own as it appears:
// activation does not hand the focus to the first control in line.
TEST_F(Keyboard, ADesktopWindowOpensWithNoneOfItsControlsFocused)
{
    for (const bool focusesField : {false, true}) {
        SCOPED_TRACE(focusesField ? "the screen focuses its field" : "nothing focused");
        auto screen = std::make_shared<FormScreen>();
        screen->focusesField = focusesField;
        auto window = std::make_shared<UIWindow>(UIWindow::Desktop{QSize(300, 200), QStringLiteral("Form")});
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window->widget()->window(); }));
        settle();
        EXPECT_EQ(screen->field->hasFocus(), focusesField);
        window->setHidden(true);
        settle();
    }

    // A screen presented over the window's root before the window is first active takes the root's place.
    auto root = std::make_shared<UIViewController>();
    auto window = std::make_shared<UIWindow>(UIWindow::Desktop{QSize(300, 200), QStringLiteral("Form")});
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto presented = std::make_shared<FormScreen>();
    presented->focusesField = false;
    presented->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
    root->present(presented, false);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window->widget()->window(); }));
    settle();
    EXPECT_FALSE(presented->field->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), presented->view());
    window->setHidden(true);
    settle();
}

// What the input method reports, in turn, and the keyboard notifications each report posts: the keyboard is
// announced once it has a frame, again when the frame changes, and its going once.
TEST(InputMethodKeyboard, PostsOnlyWhatChangedForAScreen)
{
    const QRect low(0, 544, 390, 300);
    const QRect high(0, 444, 390, 400);
    struct Report {
        bool visible;
        QRect frame;
        std::vector<QString> posts;
    };
    const QString didShow = UIKeyboard::didShowNotification().rawValue;
    const QString willHide = UIKeyboard::willHideNotification().rawValue;
    const QString didHide = UIKeyboard::didHideNotification().rawValue;
    const std::vector<Report> reports = {
        {false, QRect(), {}}, {true, QRect(), {}},     {true, low, {didShow}},
        {true, low, {}},      {true, high, {didShow}}, {false, high, {willHide, didHide}},
        {false, QRect(), {}},
    };
    std::vector<std::pair<QString, QRect>> posted;
    Platform::NotificationCenter &centre = Platform::NotificationCenter::defaultCenter();
    std::vector<Platform::NotificationCenter::ObserverToken> tokens;
    for (const auto *name :
         {&UIKeyboard::didShowNotification(), &UIKeyboard::willHideNotification(), &UIKeyboard::didHideNotification()})
        tokens.push_back(centre.addObserver(*name, [&](const Platform::Notification &n) {
            posted.emplace_back(n.name.rawValue,
                                n.userInfo.value(QString::fromLatin1(UIKeyboard::frameEndUserInfoKey)).toRect());
        }));
    UIKeyboard::InputMethodKeyboard keyboard;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        posted.clear();
        keyboard.update(reports[i].visible, reports[i].frame);
        std::vector<QString> names;
        for (const auto &[name, frame] : posted) {
            names.push_back(name);
            EXPECT_EQ(frame, i < 5 ? reports[i].frame : high) << "report " << i;
        }
        EXPECT_EQ(names, reports[i].posts) << "report " << i;
    }
    for (const auto &token : tokens)
        centre.removeObserver(token);
}

} // namespace
