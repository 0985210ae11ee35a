/*
 * Runs the text sheet, the button dialog and the mail and message composers against the real
 * widget layer and checks what a user or the desktop would notice. The sheet and dialog tests
 * present a controller through TopLevelPresentable, read back its window, geometry or text, then
 * dismiss it and expect the window to be gone. A recorder stands in as the sheet's delegate, and a
 * link catcher takes the place of the desktop's mail program. The link and availability tests need
 * no window: they compare encoded URLs, or point the environment at a temporary folder.
 */
#include "Core/Localization/LocalizedString.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIVisualEffectView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Compose/ComposeController.h"
#include "Talvik/App/Dialog/FullscreenDialog.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/App/TextEntry/TextViewController.h"
#include "tests/support/UITest.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A main window below the sheets.
class SheetTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        show(std::make_shared<UIViewController>());
    }
};

// Keeps the calls as strings in the order they arrive, so one list comparison checks order, count
// and text together. The sheet holds its delegate weakly, so a test has to keep the shared pointer
// for as long as it wants calls.
struct SheetRecorder : TextViewControllerDelegate {
    QStringList calls;
    bool refuseReturn = false;
    void textViewControllerDidCancel(TextViewController &) override { calls << "cancel"; }
    void textViewControllerDidPostAction(const QString &text, TextViewController &) override
    {
        calls << "action:" + text;
    }
    bool textViewControllerShouldChangeText(UITextView &, int, int, const QString &replacement) override
    {
        // Refuses only a replacement that is exactly one newline; typed letters, or pasted text
        // that merely contains a newline, still pass while refuseReturn is set.
        return !(refuseReturn && replacement == "\n");
    }
};

// One row of the action button test. The edits run in order on the same sheet, and each replaces
// the whole text, so a row also covers the button going back from enabled to disabled.
struct EditCase {
    const char *name;
    QString initial;
    bool allowsEmpty;
    bool enabledAfterLoad;
    std::vector<std::pair<QString, bool>> edits; // text after the edit, action enabled
};

class TextEntryActionTest : public SheetTest, public ::testing::WithParamInterface<EditCase> { };

TEST_P(TextEntryActionTest, ActionFollowsTheTrimmedTextUnlessEmptyInputIsAllowed)
{
    const EditCase &c = GetParam();
    auto sheet = std::make_shared<TextViewController>(c.initial);
    // Set before view() loads the sheet, because the button's state is read right after loading
    // and has to reflect this flag already.
    sheet->allowsEmptyInput = c.allowsEmpty;
    sheet->view();
    EXPECT_EQ(sheet->actionButton()->isEnabled(), c.enabledAfterLoad);
    for (const auto &[text, enabled] : c.edits) {
        sheet->textView()->setText(text);
        EXPECT_EQ(sheet->actionButton()->isEnabled(), enabled) << text.toStdString();
    }
}

// Loading and editing are judged differently: three blanks as initial text leave the button
// enabled, yet an edit to four blanks disables it. After an edit the trimmed text counts, so "
// \n" trims to nothing and disables, while " a" enables. With allowsEmpty even "" keeps the button
// enabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextEntryActionTest,
    ::testing::Values(EditCase{"empty", QString(), false, false, {{"  \n", false}, {" a", true}, {" \n ", false}}},
                      EditCase{"blanks", QStringLiteral("   "), false, true, {{"    ", false}}},
                      EditCase{"allowsEmpty", QString(), true, true, {{" ", true}, {"", true}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SheetTest, TextEntryReportsToItsDelegateWithoutKeepingIt)
{
    auto recorder = std::make_shared<SheetRecorder>();
    auto sheet = std::make_shared<TextViewController>(QStringLiteral(" caption \n"), std::nullopt,
                                                      QStringLiteral("Caption"), UIReturnKeyType::done);
    sheet->delegate = recorder;
    sheet->view();
    EXPECT_EQ(sheet->barTitle(), "Caption");
    EXPECT_EQ(sheet->actionTitle(), LocalizedString::done(false));
    EXPECT_EQ(sheet->cancelButton()->title(), LocalizedString::cancel());
    EXPECT_EQ(sheet->textView()->returnKeyType(), UIReturnKeyType::done);

    sheet->actionButton()->trigger();
    sheet->cancelButton()->trigger();
    EXPECT_EQ(recorder->calls, QStringList({"action: caption \n", "cancel"})) << "the text goes untrimmed";

    // Return inserts a newline unless the delegate refuses the edit.
    sheet->textView()->setText(QStringLiteral("a"));
    // Setting the text leaves the cursor at the start, where Return would give "\na"; moving it to
    // the end makes the expected result "a\n".
    sheet->textView()->moveCursor(QTextCursor::End);
    QTest::keyClick(sheet->textView(), Qt::Key_Return);
    EXPECT_EQ(sheet->text(), "a\n");
    recorder->refuseReturn = true;
    QTest::keyClick(sheet->textView(), Qt::Key_Return);
    EXPECT_EQ(sheet->text(), "a\n");

    // The local pointer is the only strong owner left. Were the sheet to own its delegate, the
    // weak pointer would not expire after the reset.
    std::weak_ptr<SheetRecorder> weak = recorder;
    recorder.reset();
    EXPECT_TRUE(weak.expired());
    // Both paths that call the delegate run once more with it gone: the action must do nothing
    // harmful, and Return must insert again although the recorder had been refusing it.
    sheet->actionButton()->trigger();
    QTest::keyClick(sheet->textView(), Qt::Key_Return);
    EXPECT_EQ(sheet->text(), "a\n\n") << "without a delegate every edit is allowed";
}

TEST_F(SheetTest, TextEntryGrowsUpToTheTopShrinksToAtLeastAHundredAndSitsOnTheKeyboard)
{
    auto sheet = std::make_shared<TextViewController>();
    TopLevelPresentable::present(sheet, false);
    // Fetched while the sheet is up, because safeWindow gives nothing after the dismissal and the
    // last check still needs this window.
    auto window = TopLevelPresentable::safeWindow(*sheet);
    ASSERT_TRUE(window);
    // Keyboard focus depends on the window being active, which a test run cannot count on, so a
    // visible text view is enough.
    EXPECT_TRUE(sheet->textView()->hasFocus() || sheet->textView()->isVisible());
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(sheet->backgroundView()), 0.5);

    QVariantMap info;
    // The frame runs from y 544 to 844, and the space expected below the text view is its height,
    // 300.
    info.insert(QString::fromLatin1(UIKeyboard::frameEndUserInfoKey), QRect(0, 544, 390, 300));
    Platform::NotificationCenter::defaultCenter().post(UIKeyboard::didShowNotification(), {}, info);
    EXPECT_EQ(sheet->textViewBottom(), 300);
    Platform::NotificationCenter::defaultCenter().post(UIKeyboard::didShowNotification());
    EXPECT_EQ(sheet->textViewBottom(), 300) << "a notification without a frame changes nothing";
    Platform::NotificationCenter::defaultCenter().post(UIKeyboard::willHideNotification(), {}, info);
    EXPECT_EQ(sheet->textViewBottom(), 300) << "hiding keeps the spacing";

    EXPECT_EQ(sheet->textViewHeight(), TextViewController::minimumTextViewHeight) << "a short text needs less";
    // A long text grows the view until the container's top reaches the top of the screen, never past it.
    sheet->textView()->setText(QString(QStringLiteral("line\n")).repeated(200));
    EXPECT_GT(sheet->textViewHeight(), TextViewController::minimumTextViewHeight);
    EXPECT_GE(sheet->contentView()->y(), 0);
    // Taken when the text has already hit the limit, so one more line would reveal any growth
    // beyond it.
    const int grown = sheet->textViewHeight();
    sheet->textView()->setText(sheet->text() + QStringLiteral("more\n"));
    EXPECT_EQ(sheet->textViewHeight(), grown) << "no room left: the text scrolls inside";

    sheet->textView()->setText(QStringLiteral("short"));
    EXPECT_EQ(sheet->textViewHeight(), TextViewController::minimumTextViewHeight);

    // The results are read without running the event loop, so a dismissal with false has to be
    // complete when the call returns.
    sheet->dismiss(false);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(sheet->backgroundView()), 0);
    EXPECT_FALSE(TopLevelPresentable::safeWindow(*sheet));
    EXPECT_TRUE(window->isHidden());
}

TEST_F(SheetTest, DialogStacksCentredButtonsUpwardFromTheBottomOfTheBlur)
{
    auto dialog = std::make_shared<FullscreenDialog>();
    // The buttons are created without a parent; add() is expected to place them under the content
    // view, which as their Qt parent then deletes them.
    auto *first = new QPushButton(QStringLiteral("Take a photo"));
    auto *second = new QPushButton(QStringLiteral("Choose"));
    auto *third = new QPushButton(QStringLiteral("A much wider third button"));
    FullscreenDialog &chained = dialog->add(first).add(second).add(third);
    EXPECT_EQ(&chained, dialog.get());
    TopLevelPresentable::present(dialog, false);
    // Lets pending layout work run, since the geometry below is only meaningful afterwards.
    QCoreApplication::processEvents();

    auto *blur = qobject_cast<UIVisualEffectView *>(dialog->view());
    ASSERT_TRUE(blur);
    EXPECT_EQ(dialog->contentView(), blur->contentView());
    const QWidget *content = dialog->contentView();
    for (QPushButton *button : {first, second, third}) {
        EXPECT_EQ(button->parentWidget(), content);
        // Centres are whole pixels, so an odd width inside an even one can be off by one.
        EXPECT_NEAR(button->geometry().center().x(), content->rect().center().x(), 1);
    }
    // QRect::bottom() is y + height - 1, hence the + 1: a button at y 60 with height 40 has bottom
    // 99 and ends at edge 100. The first button added sits lowest, and each later one ends where
    // the previous one starts.
    EXPECT_EQ(first->geometry().bottom() + 1, content->height());
    EXPECT_EQ(second->geometry().bottom() + 1, first->y());
    EXPECT_EQ(third->geometry().bottom() + 1, second->y());

    dialog->dismiss(false);
    EXPECT_FALSE(TopLevelPresentable::safeWindow(*dialog));
}

// Receives the links the compose controllers hand to the desktop.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> links;
public slots:
    // QDesktopServices finds this by the name given to setUrlHandler, so it must remain a slot
    // taking one QUrl.
    void open(const QUrl &url) { links << url; }
};

TEST(ComposeLinkTest, RecipientsSubjectAndBodyAreEncodedSoNoTextAddsAHeader)
{
    // An absent optional leaves its part out of the link. Blanks around an address are trimmed,
    // and commas between addresses stay plain while one inside an address becomes %2C. An address
    // containing ? and = gets %3F and %3D, so it cannot start a bcc field of its own.
    struct Case {
        std::optional<QStringList> to;
        std::optional<QString> subject, body;
        QByteArray link;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "mailto:"},
        {QStringList{"ann@example.org", " bo@example.org "}, std::nullopt, std::nullopt,
         "mailto:ann@example.org,bo@example.org"},
        {QStringList{"eve@example.org?bcc=spy@example.org", "a,b@example.org"}, QStringLiteral("Hi & bye"),
         QStringLiteral("Line 1\nLine 2 100%"),
         "mailto:eve@example.org%3Fbcc%3Dspy@example.org,a%2Cb@example.org?subject=Hi%20%26%20bye&body=Line%201%0A"
         "Line%202%20100%25"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MailComposeController::mailtoLink(c.to, c.subject, c.body).toEncoded(), c.link);
    EXPECT_EQ(MessageComposeController::smsLink(QStringList{"+41 79 555 01 00", "+1555;x"}).toEncoded(),
              "sms:+41%2079%20555%2001%2000,+1555%3Bx");
}

TEST_F(SheetTest, ComposeOpensTheLinkOnceAndTakesItsWindowDown)
{
    LinkCatcher catcher;
    // Registered before present(), which opens the link during the call: the catcher is checked
    // before any event is processed.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    auto mail = std::make_shared<MailComposeController>(QStringList{"ann@example.org"});
    mail->present();
    auto window = TopLevelPresentable::safeWindow(*mail);
    ASSERT_TRUE(window);
    EXPECT_EQ(catcher.links, QList<QUrl>({QUrl(QStringLiteral("mailto:ann@example.org"))}));
    // The window is taken down on later turns of the event loop, not inside present().
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(mail->isOnScreen());
    EXPECT_TRUE(window->isHidden());
    EXPECT_FALSE(TopLevelPresentable::safeWindow(*mail));
    EXPECT_FALSE(mail->onViewDidAppear) << "a second appearance opens nothing";
    // The registration applies to the whole process, so it is removed to keep later tests from
    // being routed here.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

TEST(ComposeAvailabilityTest, MessagesNeedADesktopHandlerForSmsLinks)
{
    QTemporaryDir home;
    const QByteArray keep[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    std::map<QByteArray, QByteArray> saved;
    for (const QByteArray &name : keep) {
        saved[name] = qgetenv(name.constData());
        // Each variable gets its own path inside the temporary folder. None of these folders
        // exists yet, so no handler is found, whatever the machine has installed.
        qputenv(name.constData(), QDir(home.path()).filePath(QString::fromLatin1(name)).toUtf8());
    }
    EXPECT_FALSE(MessageComposeController::canSendMessage());
    EXPECT_FALSE(MailComposeController::canSendMail());

    QDir(home.path()).mkpath(QStringLiteral("XDG_CONFIG_HOME"));
    QFile list(QDir(home.path()).filePath(QStringLiteral("XDG_CONFIG_HOME/mimeapps.list")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\nx-scheme-handler/sms=messages.desktop\nx-scheme-handler/mailto=mail.desktop\n");
    // Closing writes out the buffered text before the lookups read the file. Their answers must
    // change from false to true, so an earlier result may not be cached.
    list.close();
    EXPECT_TRUE(MessageComposeController::canSendMessage());
    EXPECT_TRUE(MailComposeController::canSendMail());
    // A null value means the variable was not set before, which differs from set but empty, so it
    // is unset again instead of being given an empty value.
    for (const auto &[name, value] : saved)
        value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
}

} // namespace

#include "SheetTests.moc"
