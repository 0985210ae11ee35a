/*
 * Drives the pages behind the settings rows and checks what leaves the app: links caught by
 * OpenedLinks, banners, and reports held by the backend. The SettingsEndToEnd tests go through the
 * real screens with a backend per test, while the plain tests check single rules without one.
 * Defaults, environment variables, the handler list and the clock outlast a single test, so each
 * test sets the values it depends on before it opens a screen or asks for a result.
 */
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Feedback/Feedback.h"
#include "Core/Module/Feedback/FeedbackUtil.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextView.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Settings/BillingAccountViewController.h"
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"
#include "Talvik/Settings/Feedback/FeedbackSubmittedViewController.h"
#include "Talvik/Settings/HelpfulResourcesTableViewController.h"
#include "Talvik/Settings/SettingsCells.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/Talvik/Settings/FeedbackReports.h"
#include "tests/Talvik/Settings/SettingsFixture.h"
#include "tests/support/OpenedLinks.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// The desktop names programs for "tel:" and "mailto:" links, so that the support rows are usable.
void declareHandlers()
{
    // The variable must be set, because with an empty path the list would be written relative to
    // the working directory. Opening with WriteOnly replaces a list that is already there. A
    // failed ASSERT leaves only this function: the failure is recorded, but the caller carries on.
    const QString config = QString::fromUtf8(qgetenv("XDG_CONFIG_HOME"));
    ASSERT_FALSE(config.isEmpty());
    QDir().mkpath(config);
    QFile list(QDir(config).filePath(QStringLiteral("mimeapps.list")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\nx-scheme-handler/tel=dialer.desktop\nx-scheme-handler/mailto=mail.desktop\n");
}

// The darkest grey the widget draws: text drawn dimmed is lighter than text drawn usable.
int darkestGray(QWidget *widget)
{
    // Takes the minimum over all pixels, so one fully drawn stroke decides and the length of the
    // text hardly matters. The scale runs from 0 for black to 255 for white, which is also the
    // result for an empty image.
    const QImage drawn = widget->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
    return darkest;
}

// Opens Settings scrolled to its two support rows.
SettingsTableViewController *openAtSupport()
{
    // The screen can only be looked up after settle() has let the flow appear; null tells the
    // caller that it did not.
    AppFeatures::shared().settings->openSettings();
    settle();
    SettingsTableViewController *settings = SettingsEndToEnd::screen();
    if (!settings)
        return nullptr;
    // Centring the second support row brings its neighbour into view too. The callers fetch cells
    // right after this, so the scroll is settled before returning.
    settings->tableView()->scrollToRow({SettingsTableViewController::Section::support, 1},
                                       UITableView::ScrollPosition::middle, false);
    settle();
    return settings;
}

} // namespace

// The support line and address, the billing contacts' partner app and the resources' sites reach the desktop's
// handlers; a resource link that is no web page never does.
TEST_P(SettingsEndToEnd, SupportBillingAndResourceLinksReachTheHandler)
{
    // Declared before settings opens, so that the support rows are built with both programs known.
    declareHandlers();
    OpenedLinks opened;
    Defaults::setSupportPhone(QStringLiteral("+15555550100"));
    Defaults::setSupportEmail(QStringLiteral("help@family.example"));
    SettingsTableViewController *settings = openAtSupport();
    ASSERT_TRUE(settings);
    UITableView &table = *settings->tableView();
    settings->didSelectRowAt(table, {SettingsTableViewController::Section::support, 0});
    settings->didSelectRowAt(table, {SettingsTableViewController::Section::support, 1});
    // The list of opened links is not cleared in this test, so each wait names the running total:
    // two support links, then the store page as the third and the resource as the fourth.
    ASSERT_TRUE(waitUntil([&] { return opened.urls.size() == 2; }));
    EXPECT_EQ(opened.urls.at(0), QUrl(QStringLiteral("tel:+15555550100")));
    EXPECT_EQ(opened.urls.at(1).scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(opened.urls.at(1).toString().contains(QStringLiteral("help@family.example")));

    // Row 0 of this section is the logout row; the billing row follows it because the demo
    // relative has a billing contact.
    table.scrollToRow({SettingsTableViewController::Section::other, 1}, UITableView::ScrollPosition::bottom, false);
    settle();
    settings->didSelectRowAt(table, {SettingsTableViewController::Section::other, 1});
    settle();
    auto *billing = top<BillingAccountViewController>();
    ASSERT_TRUE(billing);
    ASSERT_EQ(billing->numberOfRowsInSection(*billing->tableView(), 0), 2);
    auto *email = dynamic_cast<BillingAccountCell *>(billing->tableView()->cellForRow({0, 0}));
    auto *phone = dynamic_cast<BillingAccountCell *>(billing->tableView()->cellForRow({0, 1}));
    ASSERT_TRUE(email && phone);
    EXPECT_EQ(email->descriptionLabel->text(), QStringLiteral("Email Address"));
    // Zero-width spaces are invisible break points for wrapping, so any in the shown address are
    // removed before comparing.
    EXPECT_EQ(email->valueLabel->text().remove(QChar(0x200B)), QStringLiteral("billing@family.example"));
    EXPECT_EQ(phone->descriptionLabel->text(), QStringLiteral("Home Phone Number"));
    EXPECT_EQ(phone->valueLabel->text(), QStringLiteral("(555) 555-0142"));
    TestScreenshots::save(shot("billing"));
    billing->zevoButton->click();
    ASSERT_TRUE(waitUntil([&] { return opened.urls.size() == 3; }));
    EXPECT_EQ(opened.urls.at(2), QUrl(EnvConfig::urlAppStoreZevo())) << "no partner app here: its store page";

    // Pushed straight onto the flow instead of being reached through a row. Its list comes from
    // the backend, so the rows may be counted only once the state is loaded.
    auto resources = std::make_shared<HelpfulResourcesTableViewController>();
    flow()->pushViewController(resources, false);
    ASSERT_TRUE(waitUntil([&] { return resources->state() == HelpfulResourcesTableViewController::State::loaded; }));
    settle();
    ASSERT_EQ(resources->resources().size(), 2);
    TestScreenshots::save(shot("resources"));
    resources->didSelectRowAt(*resources->tableView(), {0, 0});
    ASSERT_TRUE(waitUntil([&] { return opened.urls.size() == 4; }));
    // The address is built from the backend's own origin, which is known only at run time.
    EXPECT_EQ(opened.urls.at(3), QUrl(backend->origin() + QStringLiteral("/resources/caregiving")));
}

// Without a program for "tel:" or "mailto:" links the two support rows are drawn dimmed and a click on them opens
// nothing; a stored support number that is no phone number is never dialled, and says so.
TEST_P(SettingsEndToEnd, SupportRowsFollowWhatTheDesktopCanOpen)
{
    // No program for either link: neither this person's nor the system's.
    QTemporaryDir empty;
    // Both variables are pointed at an empty directory and not simply unset, because unset ones
    // fall back to the standard system directories, where a handler could be found.
    const QByteArray systemDirs[] = {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
    std::map<QByteArray, QByteArray> saved;
    for (const QByteArray &name : systemDirs) {
        // qgetenv gives a null array for a variable that is not set, and the restoring loop at the
        // end relies on that to tell "unset it again" from "put the value back".
        saved[name] = qgetenv(name.constData());
        qputenv(name.constData(), empty.path().toUtf8());
    }
    // The list written by declareHandlers() stays on disk between tests, and this test writes it
    // itself further down, so the run at the next font scale would otherwise start with handlers.
    QFile::remove(QDir(QString::fromUtf8(qgetenv("XDG_CONFIG_HOME"))).filePath(QStringLiteral("mimeapps.list")));
    OpenedLinks opened;
    SettingsTableViewController *settings = openAtSupport();
    ASSERT_TRUE(settings);
    UITableView &table = *settings->tableView();
    auto *call = dynamic_cast<CallSupportCell *>(table.cellForRow({SettingsTableViewController::Section::support, 0}));
    auto *email =
        dynamic_cast<EmailSupportCell *>(table.cellForRow({SettingsTableViewController::Section::support, 1}));
    ASSERT_TRUE(call && email);
    TestScreenshots::save(shot("support-without-programs"));
    // The logout title serves as the sample of usable text, drawn at the same font scale. It has
    // to be scrolled into view before its cell can be fetched.
    table.scrollToRow({SettingsTableViewController::Section::other, 0}, UITableView::ScrollPosition::middle, false);
    settle();
    auto *logout = dynamic_cast<LogoutCell *>(table.cellForRow({SettingsTableViewController::Section::other, 0}));
    ASSERT_TRUE(logout);
    const int usable = darkestGray(logout->title);
    table.scrollToRow({SettingsTableViewController::Section::support, 1}, UITableView::ScrollPosition::middle, false);
    settle();
    for (SettingsTitleCell *row : {static_cast<SettingsTitleCell *>(call), static_cast<SettingsTitleCell *>(email)}) {
        SCOPED_TRACE(row->title->text().toStdString());
        // The margin keeps small differences in text smoothing from passing as dimming: if the
        // logout title's darkest pixel is 30, a support title's must be above 70.
        EXPECT_GT(darkestGray(row->title), usable + 40) << "drawn dimmed";
        QTest::mouseClick(row->title, Qt::LeftButton);
        settle();
    }
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_FALSE(shownAlert());

    // With the programs, a number that a dial link would not carry as it stands is not dialled.
    declareHandlers();
    // The rows were built while no program was declared. They are reloaded to take up the new
    // handlers, and the loop below requires the call row to be enabled.
    settings->tableView()->reloadData();
    table.scrollToRow({SettingsTableViewController::Section::support, 0}, UITableView::ScrollPosition::middle, false);
    settle();
    // A null dialled means that nothing may open and exactly one banner must appear. Spaces,
    // letters and a query part each rule a number out; it is refused whole, not tidied up and
    // dialled.
    const struct {
        const char *stored;
        const char *dialled;
    } numbers[] = {{"+15555550100", "tel:+15555550100"},
                   {"+1 555 555 0100", nullptr},
                   {"1-800-FLOWERS", nullptr},
                   {"5555550100?call=1", nullptr}};
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.stored);
        // Links and banners from the case before are dropped, since the refused numbers are
        // checked by what is absent and by an exact list of banners.
        opened.urls.clear();
        TestBanners::drop();
        // The table is not reloaded after this, so the click has to use the number stored at that
        // moment.
        Defaults::setSupportPhone(QString::fromLatin1(n.stored));
        auto *row =
            dynamic_cast<CallSupportCell *>(table.cellForRow({SettingsTableViewController::Section::support, 0}));
        ASSERT_TRUE(row);
        // Holds for the refused numbers too: the row's state follows the desktop's programs, and
        // the number is judged only on the click.
        ASSERT_TRUE(row->isEnabled());
        QTest::mouseClick(row->title, Qt::LeftButton);
        settle();
        if (n.dialled) {
            ASSERT_TRUE(waitUntil([&] { return !opened.urls.isEmpty(); }));
            EXPECT_EQ(opened.urls.first(), QUrl(QString::fromLatin1(n.dialled)));
            EXPECT_TRUE(TestBanners::texts().isEmpty());
        } else {
            // A link that must not open cannot be waited for; the settle() after the click is the
            // time it gets to show up.
            EXPECT_TRUE(opened.urls.isEmpty());
            EXPECT_EQ(TestBanners::texts(), QStringList{QStringLiteral("Unable to make phone call")});
            EXPECT_FALSE(shownAlert());
        }
    }
    for (const auto &[name, value] : saved)
        value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
}

// Only web pages open from the resources list.
TEST(HelpfulResources, OnlyWebPagesOpen)
{
    struct Case {
        const char *url;
        bool opens;
    };
    for (const Case &c :
         {Case{"https://help.example/a", true}, Case{"http://help.example", true}, Case{"javascript:alert(1)", false},
          Case{"file:///etc/passwd", false}, Case{"lorvane://nativeopen/settings", false}, Case{"https://", false}}) {
        Website site;
        site.url = QUrl(QString::fromLatin1(c.url));
        EXPECT_EQ(site.isWebPage(), c.opens) << c.url;
    }
}

// A list that failed says so and offers Retry, which loads it; an empty list says there is nothing.
TEST_P(SettingsEndToEnd, ResourcesSayWhenTheyCannotBeLoaded)
{
    // Arranged before the controller exists, so that its first request meets the failure. The
    // count of 1 uses the failure up, which lets the request made by Retry through.
    backend->failNext(QStringLiteral("/externalresource/list"), 1, 500);
    auto resources = std::make_shared<HelpfulResourcesTableViewController>();
    auto navigation = std::make_shared<UINavigationController>(resources);
    // The list is shown in the host window without the settings flow, so flow() and top() would
    // not find it here.
    host->setRootViewController(navigation);
    ASSERT_TRUE(waitUntil([&] { return resources->state() == HelpfulResourcesTableViewController::State::failed; }));
    settle();
    // In the failed state the table's first row is the message with its button, not a resource.
    auto *message = dynamic_cast<HelpfulResourcesMessageCell *>(resources->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->messageLabel->text(), QStringLiteral("Helpful Resources could not be loaded."));
    EXPECT_TRUE(message->retryButton->isVisible());
    TestScreenshots::save(shot("resources-error"));
    message->retryButton->click();
    ASSERT_TRUE(waitUntil([&] { return resources->state() == HelpfulResourcesTableViewController::State::loaded; }));
    EXPECT_EQ(resources->numberOfRowsInSection(*resources->tableView(), 0), 2);
}

// The survey from settings: the text goes alone, without a rating; a failed send keeps the form and its text and
// says so; the next send thanks the relative, and Close goes back to settings. The schedule is the feed's only.
TEST_P(SettingsEndToEnd, FeedbackFromSettingsKeepsTheTextWhenSendingFails)
{
    // With this flag on, row 0 of the feedback section opens the form; with it off, the
    // call-quality switch takes that row. The show date is cleared so that the check near the end
    // can tell whether sending wrote one.
    Defaults::setFeedbackSettingsEnabled(true);
    Defaults::setFeedbackShowDate(std::nullopt);
    AppFeatures::shared().settings->openSettings();
    settle();
    screen()->tableView()->scrollToRow({SettingsTableViewController::Section::feedback, 0},
                                       UITableView::ScrollPosition::middle, false);
    settle();
    screen()->didSelectRowAt(*screen()->tableView(), {SettingsTableViewController::Section::feedback, 0});
    settle();
    auto *form = top<FeedbackFormViewController>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->submitButton->isEnabled()) << "nothing typed yet";
    // Setting the text from code has to enable the button just as typing does, since the next line
    // checks it without any further event.
    form->textView->setText(QStringLiteral("The photos load slowly."));
    EXPECT_TRUE(form->submitButton->isEnabled());
    TestScreenshots::save(shot("feedback-form"));

    backend->failNext(QStringLiteral("/platform/submit_feedback"), 1, 502);
    // The second tap comes while the first send is still under way and must do nothing. Only one
    // failure is arranged, so a second request would succeed and leave a report, which the check
    // for an empty report list would catch.
    form->onTapSubmit();
    form->onTapSubmit();
    ASSERT_TRUE(waitUntil([&] { return !form->isSending(); }));
    settle();
    // Compares the pointers: the same form must still be on top, not a new one filled with the old
    // text.
    EXPECT_EQ(top<FeedbackFormViewController>(), form) << "the form stays";
    EXPECT_EQ(form->textView->toPlainText(), QStringLiteral("The photos load slowly."));
    EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Your feedback could not be sent. Please try again.")));
    EXPECT_TRUE(feedbackReports(*backend).isEmpty());

    // The arranged failure is used up, so this send reaches the backend. Exactly one report must
    // exist afterwards, which also shows that the failed attempt left none.
    form->onTapSubmit();
    ASSERT_TRUE(waitUntil([] { return top<FeedbackSubmittedViewController>() != nullptr; }));
    settle();
    const auto sent = feedbackReports(*backend);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first()[QStringLiteral("message")].toString(), QStringLiteral("The photos load slowly."));
    // The key itself must be absent; a rating sent as null or zero would fail here.
    EXPECT_FALSE(sent.first().contains(QStringLiteral("rating")));
    EXPECT_EQ(Defaults::feedbackShowDate(), std::nullopt);
    auto *thanks = top<FeedbackSubmittedViewController>();
    EXPECT_EQ(thanks->labelThankYou->text(), QStringLiteral("Thank You"));
    // The failed send put up a banner; dropping banners first keeps it out of the picture.
    TestBanners::drop();
    TestScreenshots::save(shot("feedback-thanks"));
    thanks->onTapClose();
    settle();
    EXPECT_TRUE(top<SettingsTableViewController>());
}

// What a submission says and rates, by where the form was opened and the answer given on the card.
TEST(FeedbackForm, MessageAndRatingBySourceAndAnswer)
{
    // The current user is shared by the whole process, so one left by an earlier test is cleared
    // to keep it from affecting the result.
    Store::User::setCurrent(nullptr);
    struct Case {
        std::optional<Feedback::Sentiment> sentiment;
        const char *message;
        std::optional<float> rating;
    };
    // Without an answer the text goes out unchanged. With one, the question and the answer in
    // capitals come before it: "Too small" with somewhat becomes "...: SOMEWHAT, Too small" and is
    // worth 0.5.
    const Case cases[] = {
        {std::nullopt, "Too small", std::nullopt},
        {Feedback::Sentiment::absolutely, "Hi, are you satisfied with Lorvane?: ABSOLUTELY, Too small", 1.0f},
        {Feedback::Sentiment::somewhat, "Hi, are you satisfied with Lorvane?: SOMEWHAT, Too small", 0.5f},
        {Feedback::Sentiment::notAtAll, "Hi, are you satisfied with Lorvane?: NOT AT ALL, Too small", 0.0f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FeedbackFormViewController::message(QStringLiteral("Too small"), c.sentiment),
                  QString::fromUtf8(c.message));
        // A case has a rating exactly when it has a sentiment, so both can be dereferenced inside
        // this check.
        if (c.sentiment) {
            EXPECT_EQ(Feedback::value(*c.sentiment), *c.rating);
        }
    }
    // The comparison includes the order, from the best answer to the worst.
    EXPECT_EQ(Feedback::allSentiments(),
              QList<Feedback::Sentiment>(
                  {Feedback::Sentiment::absolutely, Feedback::Sentiment::somewhat, Feedback::Sentiment::notAtAll}));
}

// The card is due from its date on; with no date the first phase schedules the first prompt, a later phase does not.
TEST(FeedbackSchedule, DueFromTheShowDate)
{
    // A fixed time makes the show dates exact, so they can be compared for equality and not within
    // a tolerance.
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    Platform::DateFormatEnvironment::setNow(now);
    struct Case {
        const char *name;
        bool completedFirst;
        std::optional<qint64> firstDelay;
        std::optional<qint64> showIn;
        bool due;
        std::optional<qint64> showAfter;
    };
    // showIn and showAfter are seconds from now, while a firstDelay of 60 is expected to give a
    // date 3600 seconds on, 13:00 here. A date equal to now is already due. An overdue date is
    // reported as due and left as it was, so asking does not move it.
    const Case cases[] = {
        {"first phase, nothing scheduled", false, 60, std::nullopt, false, 3600},
        {"first phase, no delay", false, std::nullopt, std::nullopt, false, std::nullopt},
        {"later phase, nothing scheduled", true, 60, std::nullopt, false, std::nullopt},
        {"pending", false, 60, 600, false, 600},
        {"due now", true, 60, 0, true, 0},
        {"overdue", true, 60, -600, true, -600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All three values are set in every round, because the first case makes the code store a
        // date that the next one would otherwise find.
        Defaults::setFeedbackDidCompleteFirstTime(c.completedFirst);
        Defaults::setFeedbackFirstTime(c.firstDelay);
        Defaults::setFeedbackShowDate(c.showIn ? std::optional<QDateTime>(now.addSecs(*c.showIn)) : std::nullopt);
        // Asked before the date is compared, since this call is what stores the first date. For
        // "pending" the date is 12:10, so the answer is no and the date stays.
        EXPECT_EQ(FeedbackUtil::determineShowFeedback(), c.due);
        EXPECT_EQ(Defaults::feedbackShowDate(),
                  c.showAfter ? std::optional<QDateTime>(now.addSecs(*c.showAfter)) : std::nullopt);
    }
    // The fixed time applies to the whole process and has to be lifted for the tests that follow.
    Platform::DateFormatEnvironment::setNow(std::nullopt);
}
