#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Enum/NotificationType.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UISwitch.h"
#include "Platform/UI/UITextField.h"
#include "Shared/BuildConfig.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/AppLogoutSteps.h"
#include "Talvik/Notifications/NotificationPreferenceCell.h"
#include "Talvik/Settings/SettingsCells.h"
#include "tests/Talvik/Settings/SettingsFixture.h"
#include "tests/support/NetworkLog.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

NotificationPreferenceCell *preferenceCell(NotificationType::Push type)
{
    const int row = int(NotificationType::pushValues().indexOf(type));
    auto *settings = SettingsEndToEnd::screen();
    if (!settings)
        return nullptr;
    settings->tableView()->scrollToRow({SettingsTableViewController::Section::notification, row},
                                       UITableView::ScrollPosition::middle, false);
    settle();
    return dynamic_cast<NotificationPreferenceCell *>(
        settings->tableView()->cellForRow({SettingsTableViewController::Section::notification, row}));
}

// The preference as the backend holds it; none while it was never set.
std::optional<bool> storedPreference(E2EBackend &backend, NotificationType::Push type)
{
    for (const QJsonValue &row : backend.stored(QStringLiteral("preferences")))
        if (row[QStringLiteral("key")].toString() == rawValue(type))
            return row[QStringLiteral("value")].toInt() != 0;
    return std::nullopt;
}

} // namespace

// The rows follow the server's flags and the billing contact: the linked-account section is empty and headless
// while linking is off, the feedback section offers the form only with its flag, and the billing row needs an
// address or a number.
TEST_P(SettingsEndToEnd, RowsFollowTheFlags)
{
    const auto withBilling = Store::User::current();
    ASSERT_TRUE(withBilling && withBilling->billingVesk()) << "the demo relative has a billing contact";
    const auto withoutBilling = JSONDecoder::apiDecoder().decode<std::shared_ptr<User>>(
        QByteArray(R"({"id":2,"firstname":"Maren","billing_vesk":{"emails":[],"phones":[]}})"));
    ASSERT_TRUE(withoutBilling);
    struct Case {
        bool facebook;
        bool feedback;
        std::shared_ptr<User> user;
        int integrationRows;
        int feedbackRows;
        int otherRows;
    };
    for (const Case &c : {Case{false, false, withBilling, 0, 1, 2}, Case{true, true, withoutBilling.value(), 1, 2, 1},
                          Case{false, true, nullptr, 0, 2, 1}}) {
        Defaults::setFacebookIntegrationEnabled(c.facebook);
        Defaults::setFeedbackSettingsEnabled(c.feedback);
        Store::User::setCurrent(c.user);
        AppFeatures::shared().settings->openSettings();
        settle();
        auto *settings = screen();
        ASSERT_TRUE(settings);
        UITableView &table = *settings->tableView();
        EXPECT_EQ(settings->numberOfSections(table), 5);
        EXPECT_EQ(settings->numberOfRowsInSection(table, 0), c.integrationRows);
        // Asked here, the header is the test's: the table owns only those it asked for itself.
        EXPECT_EQ(std::unique_ptr<QWidget>(settings->viewForHeaderInSection(table, 0)) != nullptr, c.facebook);
        EXPECT_EQ(settings->heightForHeaderInSection(table, 0), c.facebook ? std::nullopt : std::optional<int>(0));
        EXPECT_EQ(settings->numberOfRowsInSection(table, 1), 10);
        EXPECT_EQ(settings->numberOfRowsInSection(table, 2), 2);
        EXPECT_EQ(settings->numberOfRowsInSection(table, 3), c.feedbackRows);
        table.scrollToRow({3, c.feedbackRows - 1}, UITableView::ScrollPosition::middle, false);
        settle();
        EXPECT_TRUE(dynamic_cast<VideochatFeedbackCell *>(table.cellForRow({3, c.feedbackRows - 1})));
        EXPECT_EQ(settings->numberOfRowsInSection(table, 4), c.otherRows);
        flow()->onTapDone();
        settle();
        EXPECT_FALSE(flow());
    }
}

// Every switch shows the server's value once it has answered; a refused change puts back only its own switch,
// also in a row scrolled away meanwhile, and a list that arrives while a change is on its way leaves that change.
TEST_P(SettingsEndToEnd, ARefusedPreferenceRollsBackOnlyItsSwitch)
{
    backend->post(QStringLiteral("/notification/set_preference"),
                  {{"key", rawValue(NotificationType::Push::announcements)}, {"value", "false"}}, backend->session());
    AppFeatures::shared().settings->openSettings();
    ASSERT_TRUE(waitUntil([] { return screen() && screen()->preferences().isOn(NotificationType::Push::games); }));
    settle();
    EXPECT_FALSE(screen()->preferences().isOn(NotificationType::Push::announcements));
    TestScreenshots::save(shot("1-screen"));

    backend->failNext(QStringLiteral("/notification/set_preference"), 1, 200, 8015);
    // Two neighbouring rows, both on screen.
    NotificationPreferenceCell *games = preferenceCell(NotificationType::Push::games);
    NotificationPreferenceCell *birthdays = dynamic_cast<NotificationPreferenceCell *>(
        screen()->tableView()->cellForRow({SettingsTableViewController::Section::notification, 7}));
    ASSERT_TRUE(games && birthdays);
    games->switchControl->click();
    EXPECT_FALSE(games->switchControl->isEnabled()) << "one change at a time per switch";
    ASSERT_TRUE(waitUntil([&] { return !screen()->preferences().isChanging(NotificationType::Push::games); }));
    // The next change waits at the server's door; a list asked for meanwhile is read before it, and comes back while
    // the change is on its way.
    backend->holdNext(QStringLiteral("/notification/set_preference"), 1, E2EBackend::Hold::arrival);
    NetworkLog log;
    birthdays->switchControl->click();
    screen()->getNotificationPreferences();
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/notification/preferences"), 1));
    EXPECT_TRUE(screen()->preferences().isChanging(NotificationType::Push::contactsBirthdays));
    EXPECT_FALSE(screen()->preferences().isOn(NotificationType::Push::contactsBirthdays)) << "as the person set it";
    backend->release(QStringLiteral("/notification/set_preference"));
    ASSERT_TRUE(
        waitUntil([&] { return !screen()->preferences().isChanging(NotificationType::Push::contactsBirthdays); }));
    settle();
    EXPECT_TRUE(screen()->preferences().isOn(NotificationType::Push::games)) << "refused: back on";
    EXPECT_FALSE(screen()->preferences().isOn(NotificationType::Push::contactsBirthdays)) << "taken: stays off";
    EXPECT_TRUE(preferenceCell(NotificationType::Push::games)->switchControl->isOn());
    EXPECT_TRUE(preferenceCell(NotificationType::Push::games)->switchControl->isEnabled());
    EXPECT_FALSE(preferenceCell(NotificationType::Push::contactsBirthdays)->switchControl->isOn());
    EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Updating notification preference failed")));
    EXPECT_EQ(storedPreference(*backend, NotificationType::Push::games), std::nullopt);
    EXPECT_EQ(storedPreference(*backend, NotificationType::Push::contactsBirthdays), false);
}

// The call-quality switch changes the stored setting only once the server took it.
TEST_P(SettingsEndToEnd, CallQualitySwitchKeepsTheSettingUntilTheServerTakesIt)
{
    Defaults::setFeedbackSettingsEnabled(false);
    Defaults::setVideochatFeedbackEnabled(true);
    AppFeatures::shared().settings->openSettings();
    settle();
    screen()->tableView()->scrollToRow({3, 0}, UITableView::ScrollPosition::middle, false);
    settle();
    auto *cell = dynamic_cast<VideochatFeedbackCell *>(screen()->tableView()->cellForRow({3, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->switchControl->isOn());
    backend->failNext(QStringLiteral("/videochat/update_feedback_config"), 1, 500);
    cell->switchControl->click();
    ASSERT_TRUE(waitUntil([&] { return cell->switchControl->isEnabled(); }));
    settle();
    EXPECT_TRUE(cell->switchControl->isOn());
    EXPECT_TRUE(Defaults::videochatFeedbackEnabled());
    cell->switchControl->click();
    ASSERT_TRUE(waitUntil([&] { return !Defaults::videochatFeedbackEnabled(); }));
    settle();
    EXPECT_FALSE(cell->switchControl->isOn());
}

// A tap on the bar shows the build version, the next one empties the title again.
TEST_P(SettingsEndToEnd, BarTapShowsTheVersion)
{
    AppFeatures::shared().settings->openSettings();
    settle();
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->navigationItem().title(), QString());
    screen()->onTapNavigationBar();
    EXPECT_EQ(screen()->navigationItem().title(), BuildConfig::version());
    screen()->onTapNavigationBar();
    EXPECT_EQ(screen()->navigationItem().title(), QString());
}

// Only the typed word logs out: a wrong or empty word asks again with the text kept, Cancel only closes; the word
// ends the session on the server and here (keychain and web data included) and closes the flow, its window too,
// also when a link opened it.
TEST_P(SettingsEndToEnd, TypedWordLogoutEndsTheSessionAndClosesTheFlow)
{
    QStringList posted;
    QList<Platform::NotificationCenter::ObserverToken> observers;
    for (const auto &name : {NotificationNameExt::logout().name, NotificationNameExt::logoutFromModal().name})
        observers << Platform::NotificationCenter::defaultCenter().addObserver(
            name, [&posted, name](const Platform::Notification &) { posted << name.rawValue; });
    // The app's own steps, with the web data's removal watched.
    struct WatchedLogout : AppLogoutSteps {
        void removeWebData() override { removed = true; }
        bool removed = false;
    };
    (void)AppFeatures::shared();
    const auto logoutSteps = std::make_shared<WatchedLogout>();
    LogoutSteps::install(logoutSteps);

    AppFeatures::shared().settings->openIntegration(IntegrationService::facebook);
    settle();
    ASSERT_TRUE(screen());
    screen()->presentLogoutAlertController();
    settle();
    ASSERT_TRUE(shownAlert());
    TestScreenshots::save(shot("2-logout-alert"));
    shownAlert()->tap(shownAlert()->actions().front());
    settle();
    EXPECT_FALSE(shownAlert()) << "Cancel only closes";

    for (const char *typed : {"", "log out", "logout now", " LoGoUt \n"}) {
        if (!shownAlert())
            screen()->presentLogoutAlertController();
        settle();
        UIAlertController *alert = shownAlert();
        ASSERT_TRUE(alert) << typed;
        alert->textFields().front()->setText(QString::fromUtf8(typed));
        alert->tap(alert->actions().back());
        settle();
        if (QByteArray(typed) != " LoGoUt \n") {
            EXPECT_TRUE(posted.isEmpty()) << typed;
            ASSERT_TRUE(shownAlert()) << "asked again: " << typed;
            EXPECT_EQ(shownAlert()->textFields().front()->text(), QString::fromUtf8(typed));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    EXPECT_EQ(posted, QStringList({"logout", "logoutFromModal"}));
    EXPECT_FALSE(Keychain::hasSession());
    EXPECT_TRUE(logoutSteps->removed);
    EXPECT_FALSE(flow()) << "the flow and its window are gone";
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonValue &request : backend->requests())
            if (request[QStringLiteral("path")].toString() == QLatin1String("/session/destroy")
                && request[QStringLiteral("has_session")].toBool())
                return true;
        return false;
    })) << "the session ended on the server";
    LogoutSteps::install(std::make_shared<AppLogoutSteps>());
    for (const auto &observer : observers)
        Platform::NotificationCenter::defaultCenter().removeObserver(observer);
}

INSTANTIATE_TEST_SUITE_P(FontScales, SettingsEndToEnd, ::testing::Values(1.0, 2.0));
