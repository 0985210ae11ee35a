#include "Core/API/Coding/JSONCoding.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Services/OAuthSocialLogin.h"
#include "Platform/Services/WebView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UISwitch.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Main/DashboardNavigationController.h"
#include "Talvik/Error/Link/LinkErrors.h"
#include "Talvik/Notifications/PushRouting.h"
#include "Talvik/Response/Link/LinkResponses.h"
#include "Talvik/Settings/Dashboard/DashboardViewController.h"
#include "Talvik/Settings/Integration/FacebookIntegration.h"
#include "Talvik/Settings/Integration/IntegrationNotificationNames.h"
#include "Talvik/Settings/Integration/IntegrationViewController.h"
#include "Talvik/Settings/SettingsCells.h"
#include "Talvik/UI/Button/Button.h"
#include "tests/Talvik/Settings/SettingsFixture.h"
#include "tests/support/CapturedOutput.h"

#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

// The person in the network's pages, in place of the desktop's browser: it reads the authorization page and follows
// its Allow or Deny link, redirects included, back to the program's loopback address.
class PageFollower {
public:
    bool allow = true;
    int pagesShown = 0;

    void open(const QUrl &url)
    {
        ++pagesShown;
        QNetworkReply *page = network.get(QNetworkRequest(url));
        QObject::connect(page, &QNetworkReply::finished, page, [this, page, url] {
            page->deleteLater();
            const QString html = QString::fromUtf8(page->readAll());
            const QRegularExpression link(QStringLiteral("id=\"%1\" href=\"([^\"]+)\"")
                                              .arg(allow ? QStringLiteral("allow") : QStringLiteral("deny")));
            const auto found = link.match(html);
            if (!found.hasMatch())
                return;
            const QUrl next =
                url.resolved(QUrl(found.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"))));
            QNetworkReply *decision = network.get(QNetworkRequest(next));
            QObject::connect(decision, &QNetworkReply::finished, decision, &QObject::deleteLater);
        });
    }

private:
    QNetworkAccessManager network;
};

struct Notices {
    int success = 0;
    QList<std::optional<qint64>> failures;
    QList<Platform::NotificationCenter::ObserverToken> tokens;

    Notices()
    {
        auto &center = Platform::NotificationCenter::defaultCenter();
        tokens << center.addObserver(NotificationNameExt::facebookSuccess(),
                                     [this](const Platform::Notification &) { ++success; });
        tokens << center.addObserver(NotificationNameExt::facebookFailure(),
                                     [this](const std::optional<LinkFacebookError> &error) {
                                         failures << (error ? std::optional<qint64>(error->code()) : std::nullopt);
                                     });
    }
    ~Notices()
    {
        for (const auto &token : tokens)
            Platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
};

class LinkedAccounts : public SettingsEndToEnd {
protected:
    void SetUp() override
    {
        SettingsEndToEnd::SetUp();
        Defaults::setFacebookIntegrationEnabled(true);
        Platform::OAuthSocialLogin::Settings settings{
            QUrl(EnvConfig::socialAuthorizeUrl()), QUrl(EnvConfig::socialTokenUrl()), QUrl(EnvConfig::socialGraphUrl()),
            EnvConfig::socialClientId(), QStringLiteral("socialAccessToken")};
        Platform::SocialLogin::setShared(
            std::make_shared<Platform::OAuthSocialLogin>(settings, [this](const QUrl &url) { browser.open(url); }));
    }
    void TearDown() override
    {
        Platform::SocialLogin::setShared(nullptr);
        SettingsEndToEnd::TearDown();
    }

    int requestsTo(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &request : backend->requests())
            if (request[QStringLiteral("path")].toString() == path)
                ++count;
        return count;
    }
    QJsonArray tokens() { return backend->stored(QStringLiteral("social_tokens")); }

    PageFollower browser;
};

IntegrationsTableViewCell *row(IntegrationViewController *screen, int at = 0)
{
    return dynamic_cast<IntegrationsTableViewCell *>(screen->tableView()->cellForRow({0, at}));
}

} // namespace

// A link list tells the app whether the Facebook link is broken, before anyone hears of it, on every reply, and
// says so when the link broke or was mended; a reply that does not decode changes nothing.
TEST(LinkList, DecodingSetsTheBrokenLinkFlag)
{
    struct Case {
        bool before;
        const char *json;
        bool decodes;
        bool flag;
        int posted;
    };
    const Case cases[] = {
        {true, R"({"links":[{"id":1,"active":true,"service":"facebook","error":"expired"}]})", true, true, 1},
        {false, R"({"links":[{"id":1,"active":true,"service":"facebook","error":"expired"}]})", true, true, 1},
        {true, R"({"links":[{"id":1,"active":true,"service":"facebook","error":null}]})", true, false, 1},
        {false, R"({"links":[{"id":1,"active":true,"service":"facebook","error":null}]})", true, false, 0},
        {true, R"({"links":[{"id":2,"active":true,"service":"instagram","error":"revoked"}]})", true, false, 1},
        {true, R"({"links":[{"id":1,"active":true,"service":"myspace"}]})", false, true, 0},
        {true, R"({"links":[{"id":1,"active":true,"service":"facebook","error":"bored"}]})", false, true, 0},
        {true, R"({})", false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        Defaults::setFacebookHasError(c.before);
        std::optional<bool> flagWhenPosted;
        int posted = 0;
        const auto token = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::facebookError(), [&](const Platform::Notification &) {
                ++posted;
                flagWhenPosted = Defaults::facebookHasError();
            });
        const auto decoded = JSONDecoder::apiDecoder().decode<LinkListResponse>(QByteArray(c.json));
        Platform::NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(bool(decoded), c.decodes);
        EXPECT_EQ(Defaults::facebookHasError(), c.flag);
        EXPECT_EQ(posted, c.posted);
        if (posted) {
            EXPECT_EQ(flagWhenPosted, c.flag);
        }
    }
}

// The PKCE pair: the challenge is the verifier's SHA-256, base64url without padding, and every verifier is new.
TEST(SocialLogin, CodeChallengeIsTheVerifiersHash)
{
    EXPECT_EQ(Platform::OAuthSocialLogin::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    const QByteArray first = Platform::OAuthSocialLogin::makeCodeVerifier();
    EXPECT_GE(first.size(), 43);
    EXPECT_NE(first, Platform::OAuthSocialLogin::makeCodeVerifier());
}

// Linking through the network's real authorization flow against the local backend: a denial links nothing; Allow
// links with the new token; a refusal (7109) withdraws the permissions with the graph's DELETE and forgets the token,
// so that switching on again asks for a login; switching off disables the link, and a refused disable (3303) puts
// the switch back; a broken link reported by the server shows the relink notice once the push has come.
TEST_P(LinkedAccounts, LinkingThroughTheAuthorizationFlow)
{
    Notices notices;
    AppFeatures::shared().settings->openIntegration(IntegrationService::facebook);
    ASSERT_TRUE(
        waitUntil([] { return top<IntegrationViewController>() && !top<IntegrationViewController>()->isLoading(); }));
    IntegrationViewController *screen = top<IntegrationViewController>();
    settle();
    ASSERT_EQ(screen->accounts().size(), 1) << "the seeded link";
    TestScreenshots::save(shot("linked-1-rows"));

    // Deny: nothing reaches the backend.
    browser.allow = false;
    screen->onTapAddAccount();
    ASSERT_TRUE(waitUntil([&] { return notices.failures.size() == 1; }));
    EXPECT_EQ(notices.failures.back(), std::nullopt);
    EXPECT_EQ(requestsTo(QStringLiteral("/link/facebook")), 0);
    EXPECT_FALSE(Platform::SocialLogin::shared()->currentAccessToken());

    // Allow: the new token goes to the backend, and the list is asked for again.
    browser.allow = true;
    const int listsBefore = requestsTo(QStringLiteral("/link/list"));
    screen->onTapAddAccount();
    ASSERT_TRUE(waitUntil([&] { return notices.success == 1; }));
    ASSERT_TRUE(
        waitUntil([&] { return requestsTo(QStringLiteral("/link/list")) > listsBefore && !screen->isLoading(); }));
    ASSERT_EQ(tokens().size(), 1);
    EXPECT_EQ(tokens().first()[QStringLiteral("revoked")].toInt(), 0);
    ASSERT_TRUE(Platform::SocialLogin::shared()->currentAccessToken());

    // Off, then on again with the stored token, which the backend refuses with 7109.
    settle();
    IntegrationsTableViewCell *cell = row(screen);
    ASSERT_TRUE(cell);
    cell->enabledSwitch->click();
    ASSERT_TRUE(waitUntil([&] { return !cell->isRequesting(); }));
    EXPECT_FALSE(cell->enabledSwitch->isOn());
    backend->failNext(QStringLiteral("/link/facebook"), 1, 200, 7109);
    cell->enabledSwitch->click();
    ASSERT_TRUE(waitUntil([&] { return notices.failures.size() == 2; }));
    EXPECT_EQ(notices.failures.back(), 7109);
    ASSERT_TRUE(waitUntil([&] { return tokens().first()[QStringLiteral("revoked")].toInt() == 1; }))
        << "the permissions were withdrawn";
    ASSERT_TRUE(waitUntil([] { return !Platform::SocialLogin::shared()->currentAccessToken(); }));
    EXPECT_FALSE(cell->enabledSwitch->isOn());
    EXPECT_FALSE(cell->isRequesting());

    // On again: no token any more, so the person logs in again.
    const int pages = browser.pagesShown;
    cell->enabledSwitch->click();
    ASSERT_TRUE(waitUntil([&] { return notices.success == 2; }));
    EXPECT_EQ(browser.pagesShown, pages + 1);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    settle();
    cell = row(screen);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->enabledSwitch->isOn());

    // A refused disable puts the switch back on.
    backend->failNext(QStringLiteral("/link/disable"), 1, 200, 3303);
    cell->enabledSwitch->click();
    ASSERT_TRUE(waitUntil([&] { return !cell->isRequesting(); }));
    EXPECT_TRUE(cell->enabledSwitch->isOn());
    EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Disabling integration failed.")));

    // The server marks the link broken and says so by push: the screen asks again and shows the relink notice.
    const qint64 linkId = screen->accounts().first().id;
    backend->control(QStringLiteral("link_error"), {{"link_id", linkId}, {"error", "expired"}});
    PushSubjectHandleable router;
    router.handle(Notification{}, PushSubject(PushSubject::integrationUpdated));
    ASSERT_TRUE(waitUntil([] { return Defaults::facebookHasError(); }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->accounts().first().error; }));
    settle();
    EXPECT_TRUE(std::unique_ptr<QWidget>(screen->viewForHeaderInSection(*screen->tableView(), 0)));
    TestBanners::drop();
    TestScreenshots::save(shot("linked-2-relink"));
}

// Without a link the screen says so, and the settings row shows the link's state once the server has told it.
TEST_P(LinkedAccounts, EmptyListAndSettingsRow)
{
    backend->post(QStringLiteral("/link/disable"), {{"link_id", "1"}}, backend->session());
    AppFeatures::shared().settings->openSettings();
    ASSERT_TRUE(waitUntil([] { return screen() && screen()->status().loaded.value; }));
    settle();
    auto *cell = dynamic_cast<SettingsIntegrationCell *>(screen()->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->status->text(), QStringLiteral("Off"));

    auto empty = std::make_shared<IntegrationViewController>();
    empty->service = IntegrationService::instagram;
    flow()->pushViewController(empty, false);
    ASSERT_TRUE(waitUntil([&] { return !empty->isLoading(); }));
    settle();
    EXPECT_TRUE(empty->accounts().isEmpty());
    EXPECT_TRUE(empty->noAccountsLabel->isVisible());
    TestScreenshots::save(shot("linked-3-empty"));
}

// The social network's token and the admin tools' sign-in form travel only to their hosts: after a linking through the
// network's pages and a sign-in to the admin tools, neither is in anything the program wrote (its output, its logs,
// its stored files, reports and analytics).
TEST_P(LinkedAccounts, TheSocialTokenAndTheSignInFormAreWrittenNowhere)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "once is enough";
    const QString home = qEnvironmentVariable("HOME");
    QString token;
    QByteArray form;
    {
        CapturedOutput output(home + QStringLiteral("/output.log"));
        Notices notices;
        AppFeatures::shared().settings->openIntegration(IntegrationService::facebook);
        ASSERT_TRUE(waitUntil(
            [] { return top<IntegrationViewController>() && !top<IntegrationViewController>()->isLoading(); }));
        top<IntegrationViewController>()->onTapAddAccount();
        ASSERT_TRUE(waitUntil([&] { return notices.success == 1; }));
        ASSERT_TRUE(Platform::SocialLogin::shared()->currentAccessToken());
        token = Platform::SocialLogin::shared()->currentAccessToken()->tokenString;
        flow()->onTapDone();
        settle();

        AppFeatures::shared().contacts->loadContacts(*Account::current());
        ASSERT_TRUE(waitUntil([] { return !Store::User::editableGrandmas().isEmpty(); }, 10s));
        Account *account = Account::current();
        ASSERT_TRUE(account);
        DashboardStoryboard::present(account->ref());
        DashboardViewController *dashboard = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const auto &shown : UIApplication::shared().windows())
                    if (auto *navigation =
                            dynamic_cast<DashboardNavigationController *>(shown->rootViewController().get());
                        navigation && !shown->isHidden())
                        dashboard = dynamic_cast<DashboardViewController *>(navigation->topViewController().get());
                return dashboard && dashboard->webView()
                       && DashboardViewController::dashboardPage(dashboard->webView()->url())
                              == QLatin1String("dashboard");
            },
            30s));
        form = DashboardViewController::signInForm(*Keychain::session(), DevBackend::Demo::tabletUserId);
        dashboard->onTapBack();
        settle();
    }
    ASSERT_FALSE(token.isEmpty());
    int searched = 0;
    QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The local backend's own data, should it lie here: the network's side keeps its tokens.
        if (path.startsWith(backend->dataDir()))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        ++searched;
        EXPECT_FALSE(bytes.contains(token.toUtf8())) << qPrintable(path) << " holds the social token";
        EXPECT_FALSE(bytes.contains(form)) << qPrintable(path) << " holds the sign-in form";
    }
    EXPECT_GT(searched, 0);
    QFile output(home + QStringLiteral("/output.log"));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const QByteArray written = output.readAll();
    EXPECT_TRUE(written.contains("/link/facebook")) << "the program's output was searched";
}

INSTANTIATE_TEST_SUITE_P(FontScales, LinkedAccounts, ::testing::Values(1.0, 2.0));
