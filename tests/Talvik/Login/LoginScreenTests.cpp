/*
 * Drives the login screens and the paused-subscription card the way a person would, against a
 * local test server. A test scripts the server's replies, shows a screen, types, clicks or calls a
 * handler, waits for the interface to come to rest, and then looks at the requests sent, the
 * banners, the alert and the recorded notifications. Keychain, defaults, features, text scale and
 * clock are process-wide, so they have to be set before the screen under test reads them. Requests
 * run asynchronously: a control that is enabled again serves as the sign that an answer has been
 * handled.
 */
#include "Core/API/Error/APIResultError.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Error/AccountError.h"
#include "Talvik/Error/SessionError.h"
#include "Talvik/Login/LoginEmailViewController.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/Login/LoginInfo.h"
#include "Talvik/Login/LoginLinkViewController.h"
#include "Talvik/Login/LoginNavigationController.h"
#include "Talvik/Login/LoginPasswordViewController.h"
#include "Talvik/Login/LoginStoryboard.h"
#include "Talvik/Login/PausedModalViewController.h"
#include "Talvik/Login/UnauthorizedSegueable.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/support/Banners.h"
#include "tests/support/MainThreadGaps.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The share tab's choice, counted.
class CountedShareChoices : public QuietFeatures {
public:
    // Read after the keyboard walk in PausedCardKeepsTheKeyboardOnIt, where it must still be 0:
    // any other value means a key press got past the card.
    int choices = 0;
    void openShareDecision() override { ++choices; }
};

// The e-mail login's invitation, asked for by key and never arriving.
class FailedInviteFetches : public QuietFeatures {
public:
    QStringList keys;
    void fetchInvite(const QString &key, const QString &, std::function<void(bool)> done) override
    {
        keys << key;
        // Answers before returning, so the login screen's completion runs inside its own call to
        // fetchInvite.
        done(false);
    }
};

using Screens = ShellScreenTest;

} // namespace

// A post opened from a push or a link goes onto the stack the person sees, or comes up in a stack of its own; what

// names no post opens nothing.

TEST_F(Screens, AnEmptySessionTokenIsNoSession)
{
    // Stores an empty value instead of removing the entry. The tabs must treat it like no session
    // and bring up the login.
    Keychain::setSession(QString());
    auto tabs = MainStoryboard::storyboard()->instantiate<MainTabBarController>();
    show(tabs);
    auto *login = dynamic_cast<LoginNavigationController *>(tabs->presentedViewController().get());
    ASSERT_TRUE(login);
    EXPECT_TRUE(dynamic_cast<LoginEmailViewController *>(top()));

    // A login anywhere closes the whole flow, even from a screen pushed inside it.
    login->pushViewController(std::make_shared<LoginLinkViewController>(), false);
    // The session is stored before the announcement, the same order a real login keeps, as
    // PasswordLogin checks.
    Keychain::setSession(QStringLiteral("session"));
    NotificationCenterExt::post(NotificationNameExt::loginSuccess());
    EXPECT_TRUE(waitUntil([&] { return !tabs->presentedViewController(); }));
}

TEST_F(Screens, EmailCheck)
{
    struct Case {
        const char *email;
        bool valid;
    };
    const Case cases[] = {{"a@b.c", true},         {"maren@family", true},  {"o'neil+x@mail.example", true},
                          {"a@-b.example", false}, {"a@b..example", false}, {"a b@example.org", false},
                          {"@example.org", false}, {"a@", false},           {"a@b.c ", false}};
    for (const Case &c : cases)
        EXPECT_EQ(LoginEmailViewController::isValidEmail(QString::fromUtf8(c.email)), c.valid) << c.email;
}

TEST_F(Screens, EmailLoginFollowsWhatTheBackendKnows)
{
    struct Case {
        const char *name;
        QByteArray status;
        std::optional<QString> invite;
        QString expect; // "link", "fetch", "verify", "invalid", "error"
    };
    // The order of the answers matters. A registered address gets the mailed link even when it is
    // also invited and a token "K" is stored; the token counts only for someone invited and not
    // registered. QString() there is a stored but empty token, unlike {}, which stores none, and
    // it leads to the "Verify Email" alert instead of a fetch.
    const Case cases[] = {
        {"registered and invited", R"({"result":1000,"registered":true,"invited":true,"link_only":false})",
         QStringLiteral("K"), "link"},
        {"link only", R"({"result":1000,"registered":false,"invited":false,"link_only":true})", {}, "link"},
        {"invited with a token", R"({"result":1000,"registered":false,"invited":true,"link_only":false})",
         QStringLiteral("K"), "fetch"},
        {"invited, empty token", R"({"result":1000,"registered":false,"invited":true,"link_only":false})", QString(),
         "verify"},
        {"unknown", R"({"result":1000,"registered":false,"invited":false,"link_only":false})", {}, "invalid"},
        {"rate limited", R"({"result":6102})", {}, "error"},
    };
    for (const Case &c : cases) {
        // The request counts below are per case, so those of the round before have to go.
        server.clearRequests();
        server.on(QStringLiteral("/account/status"), TestServer::Reply{200, c.status});
        server.on(QStringLiteral("/account/send_auth_link"), TestServer::Reply{200, R"({"result":1000})"});
        Defaults::setInviteToken(c.invite);
        // A new recorder each round starts with no keys. The local pointer keeps it alive for the
        // reference taken to its list below.
        const auto invites = std::make_shared<FailedInviteFetches>();
        AppFeatures::shared().invite = invites;
        const QStringList &fetched = invites->keys;
        show(LoginStoryboard::storyboard()->instantiate<LoginNavigationController>());
        auto *email = dynamic_cast<LoginEmailViewController *>(top());
        ASSERT_TRUE(email);
        // The blanks, tab and line end around the address must be gone from the request, which is
        // checked below.
        email->emailTextField->setText(QStringLiteral("\t a@b.example \n"));
        // Text set from code does not count as typing in Qt, so the screen's editing handler is
        // called by hand.
        email->onEditingChangedEmail();
        // Enter in the field does what Continue does.
        QTest::keyClick(email->emailTextField, Qt::Key_Return);
        // Checked right after the key press, before the event loop has had a chance to bring in
        // the answer.
        EXPECT_FALSE(email->continueButton->isEnabled()) << "no second request while one runs";
        // The button comes back once the status answer is handled; settle then lets whatever
        // follows from it, such as a pushed screen or a second request, finish before anything is
        // counted.
        waitUntil([&] { return email->continueButton->isEnabled(); });
        settle();

        const auto sent = server.requests(QStringLiteral("/account/status"));
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(sent[0].field("email"), QStringLiteral("a@b.example")) << c.name;
        const QString expect = c.expect;
        // These comparisons run for every case, so they also prove the absence of the other
        // outcomes: an invited person with a token, for instance, must get neither the link screen
        // nor a mailed link.
        EXPECT_EQ(dynamic_cast<LoginLinkViewController *>(top()) != nullptr, expect == "link") << c.name;
        EXPECT_EQ(server.requests(QStringLiteral("/account/send_auth_link")).size(), expect == "link" ? 1 : 0);
        EXPECT_EQ(fetched, expect == "fetch" ? QStringList({"K"}) : QStringList()) << c.name;
        if (expect == "fetch") {
            EXPECT_EQ(Defaults::inviteToken(), QStringLiteral("K")) << "a failed fetch keeps the invitation";
        }
        if (expect == "link") {
            EXPECT_EQ(Defaults::inviteToken(), c.invite) << "a mailed link leaves the invitation alone";
        }
        if (expect == "invalid") {
            EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Invalid Email"))) << c.name;
        }
        if (expect == "error") {
            EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Unable to login. Please try again."))) << c.name;
        }
        settle();
        // There may be no alert at all, hence the null test inside the comparison. A "Verify
        // Email" alert in any other case fails as well.
        const UIAlertController *alert = shownAlert();
        EXPECT_EQ(alert && alert->alertTitle() == QStringLiteral("Verify Email"), expect == "verify") << c.name;
        // Gives the next case a fresh fixture. Calling the two in this order keeps them paired,
        // since the framework's own TearDown follows the last SetUp here.
        TearDown();
        SetUp();
    }
}

TEST_F(Screens, PasswordLogin)
{
    // The screen of the last round stays up: the steps after the loop run on it, at scale 2 and
    // with "secret" already typed.
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        auto password = std::make_shared<LoginPasswordViewController>();
        password->email = QStringLiteral("maren@family.example");
        show(std::make_shared<LoginNavigationController>(password));
        EXPECT_EQ(password->passwordTextField->echoMode(), QLineEdit::Password);
        password->passwordTextField->setText(QStringLiteral("secret"));
        screenshot(QStringLiteral("password"));
    }
    auto password = std::dynamic_pointer_cast<LoginPasswordViewController>(top()->shared_from_this());
    ASSERT_TRUE(password);

    server.on(QStringLiteral("/session/from_password"), TestServer::Reply{200, R"({"result":2107})"});
    password->onTapContinue();
    // The field is locked as soon as the request is under way, so the password cannot change
    // beneath it.
    EXPECT_FALSE(password->passwordTextField->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return password->continueButton->isEnabled(); }));
    EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Trying to access a paid service")));
    // A refusal leaves the typed password in place for another try and stores no session.
    EXPECT_EQ(password->passwordTextField->text(), QStringLiteral("secret"));
    EXPECT_EQ(Keychain::session(), std::nullopt);

    // Replaces the refusal scripted above for the same path; the second attempt gets this reply.
    server.on(QStringLiteral("/session/from_password"), TestServer::Reply{200, loginReply(QStringLiteral("new"))});
    // Taken inside the observer, because the rule under test concerns the moment of the
    // announcement: session and user must already be in place when listeners hear of the login.
    // Reading them after the wait would not show a wrong order.
    std::optional<QString> sessionWhenAnnounced;
    record({NotificationNameExt::loginSuccess().name});
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::loginSuccess(), [&](const Platform::Notification &) {
            sessionWhenAnnounced = Keychain::session();
            EXPECT_TRUE(Store::User::current());
        });
    // Enter in the field does what Continue does.
    QTest::keyClick(password->passwordTextField, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty(); }));
    // The observer holds references to this test's locals and is removed once the notification has
    // come.
    Platform::NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(sessionWhenAnnounced, QStringLiteral("new"));
    EXPECT_TRUE(Defaults::hasLaunched());
    const auto sent = server.requests(QStringLiteral("/session/from_password"));
    // Both attempts are counted: index 0 is the refused one, index 1 the one that logged in.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].field("email"), QStringLiteral("maren@family.example"));
    EXPECT_EQ(sent[1].field("password"), QStringLiteral("secret"));
}

// A keyring that refuses to keep the session: the login is not announced as done (the app would go on logged in as

// nobody and come back to the login screen), the person is told, and nothing of the account is kept.

TEST_F(Screens, ALoginTheKeyringCannotKeepIsReportedNotAnnounced)
{
    // Just the writing fails; everything else behaves like the in-memory keychain.
    struct RefusingKeychain : Platform::InMemoryKeychain {
        Platform::Result<Platform::Unit, Platform::KeychainError> set(const QString &, const QByteArray &) override
        {
            return Platform::Result<Platform::Unit, Platform::KeychainError>::failure(
                {Platform::KeychainError::Kind::serviceUnavailable, QStringLiteral("no keyring")});
        }
    };
    Platform::Keychain::setShared(std::make_shared<RefusingKeychain>());
    // Empties the store first, so that a user found at the end could only have come from this
    // login.
    Store::current().removeAllObjects();
    auto password = std::make_shared<LoginPasswordViewController>();
    password->email = QStringLiteral("maren@family.example");
    show(std::make_shared<LoginNavigationController>(password));
    password->passwordTextField->setText(QStringLiteral("secret"));
    server.on(QStringLiteral("/session/from_password"), TestServer::Reply{200, loginReply(QStringLiteral("new"))});
    record({NotificationNameExt::loginSuccess().name});

    password->onTapContinue();
    // The button is enabled again after a failure too, which makes it a usable end mark where no
    // notification is expected.
    ASSERT_TRUE(waitUntil([&] { return password->continueButton->isEnabled(); }));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Unable to login. Please try again.")));
    EXPECT_FALSE(Store::User::current());
    // A login that succeeds sets this flag, as PasswordLogin shows, so it must stay unset here.
    EXPECT_FALSE(Defaults::hasLaunched());
}

// A keyring that takes five seconds to keep the session, as one that asks to be unlocked does: the window goes on
// handling events meanwhile, the screen shows its loading look, and the login goes on once the session is kept.
TEST_F(Screens, ASlowKeyringNeverHoldsUpTheWindow)
{
    struct SlowKeychain : Platform::InMemoryKeychain {
        Platform::Result<Platform::Unit, Platform::KeychainError> set(const QString &account,
                                                                      const QByteArray &value) override
        {
            // The flag spans exactly the artificial delay. The test reads it from the main thread
            // while this method sleeps on another one.
            busy = true;
            std::this_thread::sleep_for(5s);
            busy = false;
            // The value is really stored after the delay, so the login can be followed through to
            // its end.
            return InMemoryKeychain::set(account, value);
        }
        // Atomic because two threads use it without a lock.
        std::atomic<bool> busy{false};
    };
    // The concrete type is kept so that the test can read busy; the shared keychain is the same
    // object.
    const auto keychain = std::make_shared<SlowKeychain>();
    Platform::Keychain::setShared(keychain);
    auto password = std::make_shared<LoginPasswordViewController>();
    password->email = QStringLiteral("maren@family.example");
    show(std::make_shared<LoginNavigationController>(password));
    password->passwordTextField->setText(QStringLiteral("secret"));
    server.on(QStringLiteral("/session/from_password"), TestServer::Reply{200, loginReply(QStringLiteral("new"))});
    record({NotificationNameExt::loginSuccess().name});

    // Created before the tap so that it watches the whole login. The condition tells it when the
    // keyring is holding the call.
    MainThreadGaps gaps([&] { return keychain->busy.load(); });
    bool loadingLookWhileBusy = false;
    password->onTapContinue();
    // The condition doubles as a probe: whenever it is evaluated during the delay it looks for a
    // disabled button together with a running indicator, and the flag keeps a single sighting. A
    // blocked main thread would not get to evaluate it while busy is set, so the flag would stay
    // false.
    ASSERT_TRUE(waitUntil([&] {
        if (keychain->busy && !password->continueButton->isEnabled() && password->loadingIndicator->isAnimating())
            loadingLookWhileBusy = true;
        return !posted.isEmpty();
    }));
    gaps.print("password login, a keyring that answers after 5 s");
    EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the keyring takes its time";
    EXPECT_TRUE(loadingLookWhileBusy);
    EXPECT_EQ(Keychain::session(), QStringLiteral("new"));
    EXPECT_TRUE(Store::User::current());
    // The loading look may outlast the announcement a little, so its end is awaited separately.
    EXPECT_TRUE(waitUntil([&] { return password->continueButton->isEnabled(); }));
}

TEST_F(Screens, PausedCardPicksItsViewAndAsksTheServerAtMostEveryTwoSeconds)
{
    struct Case {
        std::optional<QString> plan;
        bool retail;
    };
    // The plan is compared exactly: "Retail" with a capital and an empty string get the ordinary
    // view, just as no plan does.
    const Case cases[] = {{std::nullopt, false},
                          {QStringLiteral("default"), false},
                          {QStringLiteral("Retail"), false},
                          {QStringLiteral(""), false},
                          {QStringLiteral("retail"), true}};
    auto host = std::make_shared<UIViewController>();
    show(host);
    for (const Case &c : cases) {
        Defaults::setPausedPlan(c.plan);
        auto card = ModalViewController::show<PausedModalViewController>(*host, false);
        EXPECT_EQ(dynamic_cast<PausedRetailView *>(card->content()) != nullptr, c.retail)
            << c.plan.value_or("none").toStdString();
        // Holds for both kinds of card: the retail view is also a PausedView, which is why the
        // cast above has to ask for the more specific type.
        EXPECT_TRUE(dynamic_cast<PausedView *>(card->content()));
        // The host presents one card at a time, so this one goes before the next plan is tried.
        card->dismiss(false);
    }

    NetworkLog network;
    AppDelegate delegate; // the registration goes through the running app's delegate
    // The reply says that the service is still paused, so asking again must leave the card where
    // it is.
    server.on(QStringLiteral("/device/register"),
              TestServer::Reply{200, R"({"result":1000,"env":"tpqa","min_version":1,"support_phone":"1",
                                        "support_email":"e","config":{"service-paused":"1"}})"});
    Defaults::setPausedSubscription(true);
    Defaults::setPausedPlan(QStringLiteral("retail"));
    // Pins the clock, so that the advances below set the spacing of the taps whatever the real
    // time taken.
    Platform::DateFormatEnvironment::setNow(QDateTime::currentDateTimeUtc());
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        auto card = ModalViewController::show<PausedModalViewController>(*host, false);
        screenshot(QStringLiteral("paused-retail"));
        // No word of the title is broken between its letters, also when the card's content scrolls.
        const auto *title = dynamic_cast<PausedView &>(*card->content()).titleLabel;
        // Measures word by word: the title may wrap between words, but a single word wider than
        // the label would be broken.
        for (const QString &word : title->text().split(QLatin1Char(' ')))
            EXPECT_LE(title->fontMetrics().horizontalAdvance(word), title->contentsRect().width())
                << word.toStdString() << " at " << scale;
        // The card at scale 2 is left open; it is the one the taps below go to.
        if (scale == 1.0)
            card->dismiss(false);
    }
    auto *card = dynamic_cast<PausedModalViewController *>(host->presentedViewController().get());
    ASSERT_TRUE(card);
    const auto registrations = [&] { return server.requests(QStringLiteral("/device/register")).size(); };
    // The taps fall 1.5, 2.5 and 3.5 s after the pinned time. Neighbours are 1 s apart, closer
    // than the two seconds required between requests, so the three taps together must lead to a
    // single registration.
    Platform::DateFormatEnvironment::advance(1500ms);
    card->didTapBackground();
    Platform::DateFormatEnvironment::advance(1000ms);
    card->didTapBackground();
    Platform::DateFormatEnvironment::advance(1000ms);
    card->didTapBackground();
    ASSERT_TRUE(waitUntil([&] { return registrations() == 1; }));
    // Every tap has had its answer: a second registration would have been sent before the first came back.
    ASSERT_TRUE(network.waitForReplies(QStringLiteral("/device/register"), 1));
    // The count is taken again once things are quiet, because a wait for "one" is already
    // satisfied before a late second request shows up.
    settle();
    EXPECT_EQ(registrations(), 1);
    EXPECT_EQ(host->presentedViewController().get(), card) << "still paused, and a click beside it does not close it";

    // The stored state changes first and the notification follows, since the notification itself
    // carries no new state.
    Defaults::setPausedSubscription(false);
    NotificationCenterExt::post(NotificationNameExt::servicePausedUpdated());
    EXPECT_TRUE(waitUntil([&] { return !host->presentedViewController(); }));
    // Hands the process-wide clock back to real time.
    Platform::DateFormatEnvironment::setNow(std::nullopt);
}

TEST_F(Screens, PausedCardLogsOutOnlyWithTheTypedWord)
{
    Defaults::setPausedSubscription(true);
    auto host = std::make_shared<UIViewController>();
    show(host);
    record({NotificationNameExt::logout().name, NotificationNameExt::logoutFromModal().name});
    const auto alert = [] { return shownAlert(); };
    auto card = ModalViewController::show<PausedModalViewController>(*host, false);
    // The accepted word has to come last, because it ends the account. It shows that blanks around
    // the word and its case are ignored, while "log out" with a blank inside and "logouts" do not
    // count.
    for (const char *typed : {"", "log out", "logouts", " LogOut \n"}) {
        // After a wrong word the question comes back by itself, so the logout is started by hand
        // only when no alert is up.
        if (!alert())
            card->handleLogout();
        waitUntil(alert);
        UIAlertController *shown = alert();
        ASSERT_TRUE(shown) << typed;
        shown->textFields().front()->setText(QString::fromUtf8(typed));
        // The confirming answer is the last of the actions; its title is checked so that a changed
        // order is noticed.
        auto confirm = shown->actions().back();
        EXPECT_EQ(confirm->title(), QStringLiteral("LOGOUT"));
        shown->tap(confirm);
        settle();
        // Wrapped in a QByteArray to compare the characters; two plain char pointers would be
        // compared by address.
        if (QByteArray(typed) != " LogOut \n") {
            EXPECT_TRUE(posted.isEmpty()) << typed;
            EXPECT_TRUE(alert()) << "asked again: " << typed;
        }
    }
    // The keyring and the store are cleared off the main thread: the card goes once the account has ended.
    EXPECT_TRUE(waitUntil([&] { return posted.size() >= 2; }));
    // The order is part of the check: the general logout is announced before the one meant for the
    // card.
    EXPECT_EQ(posted, QStringList({"logout", "logoutFromModal"}));
    EXPECT_FALSE(host->presentedViewController());
}

namespace {

// Has nothing of its own, so the test exercises the default handling that UnauthorizedSegueable
// brings along.
class StandaloneScreen : public UIViewController, public UnauthorizedSegueable { };

} // namespace

TEST_F(Screens, ARejectedSessionInATopLevelWindowGoesToTheFeedsHandler)
{
    show(std::make_shared<UIViewController>());
    std::optional<qint64> code;
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::notAuthorized(), [&](const Platform::Notification &n) {
            // The pointer form of any_cast yields null for another type instead of throwing, so a
            // notification with a different object leaves the code unset.
            if (const auto *error = std::any_cast<DefaultAPIResultError>(&n.object))
                code = error->code();
        });
    auto screen = std::make_shared<StandaloneScreen>();
    TopLevelPresentable::present(screen, false);
    settle();
    // Counted once the presented screen has its window, so that the drop by one below can be put
    // down to that window closing.
    const auto windowsBefore = UIApplication::shared().windows().size();
    // Calls the handler directly with the error a rejected request would carry, so no server reply
    // is needed.
    screen->didReceiveAPIUnauthorized(DefaultAPIResultError::notAuthorized());
    // Two effects are awaited together. The result is not checked here, because the two
    // expectations below tell which one failed to come.
    waitUntil([&] { return code && UIApplication::shared().windows().size() < windowsBefore; });
    Platform::NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(UIApplication::shared().windows().size(), windowsBefore - 1) << "its window closed";
}

TEST_F(Screens, LoginRefusalsShowTheirBanner)
{
    show(std::make_shared<UIViewController>());
    struct Case {
        // Wrapped in a function so that the error is handled inside the loop, after the banners
        // already shown have been noted.
        std::function<void()> handle;
        QString banner; // empty: none
    };
    // Code 1001, a rejected session, shows no banner here. The code 4242 gets the same general
    // text as the known refusals 2202, 6102 and 6202.
    const QList<Case> cases = {
        {[] { SessionFromPasswordError(2101).handle(); }, "Invalid Credentials"},
        {[] { SessionFromPasswordError(2105).handle(); }, "Invalid device client"},
        {[] { SessionFromPasswordError(2107).handle(); }, "Trying to access a paid service"},
        {[] { SessionFromPasswordError(1001).handle(); }, {}},
        {[] { SessionFromTokenError(2202).handle(); }, "Unable to login. Please try again."},
        {[] { SessionFromTokenError(4242).handle(); }, "Unable to login. Please try again."},
        {[] { AccountStatusError(6102).handle(); }, "Unable to login. Please try again."},
        {[] { AccountSendAuthLinkError(6204).handle(); }, "Email not authorized"},
        {[] { AccountSendAuthLinkError(6202).handle(); }, "Unable to login. Please try again."},
    };
    for (const Case &c : cases) {
        // Banner texts pile up over the cases, so the new ones are found by difference. removeOne
        // takes off a single copy per earlier text: if the general text was there once and is
        // there twice afterwards, one copy remains and counts as added. Removing every copy would
        // hide a repeated banner.
        const QStringList before = TestBanners::texts();
        c.handle();
        settle();
        QStringList added = TestBanners::texts();
        for (const QString &text : before)
            added.removeOne(text);
        EXPECT_EQ(added, c.banner.isEmpty() ? QStringList() : QStringList({c.banner})) << c.banner.toStdString();
    }
}

TEST_F(Screens, LoginLinkScreenKeepsTheAddressBothWays)
{
    auto navigation = LoginStoryboard::storyboard()->instantiate<LoginNavigationController>();
    show(navigation);
    auto *email = dynamic_cast<LoginEmailViewController *>(top());
    ASSERT_TRUE(email);
    // Goes to the link screen directly, without a status request; the address travels in the
    // LoginInfo.
    UIViewControllerExt::performSegueTo<LoginLinkViewController>(*email, LoginInfo{QStringLiteral("a@b.c"), false});
    auto *link = dynamic_cast<LoginLinkViewController *>(top());
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->passwordButton->isVisible());

    // A double click opens one password screen: back from it is the link screen.
    QTest::mouseClick(link->passwordButton, Qt::LeftButton);
    QTest::mouseClick(link->passwordButton, Qt::LeftButton);
    auto *password = dynamic_cast<LoginPasswordViewController *>(top());
    ASSERT_TRUE(password);
    // Three are the address, link and password screens; a second password screen would make it
    // four.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_EQ(password->email, QStringLiteral("a@b.c"));
    // Changed on the password screen, so the link screen can only know it if the way back carries
    // it along.
    password->email = QStringLiteral("other@b.c");
    password->performSegue(QStringLiteral("LoginPasswordViewController->LoginLinkViewController"));
    // The same object as before, so the segue returned to the existing link screen and did not
    // push a new one.
    EXPECT_EQ(top(), link);
    EXPECT_EQ(link->email, QStringLiteral("other@b.c"));

    // No mail program on this desktop.
    link->onTapOpenEmail();
    EXPECT_TRUE(
        waitUntil([] { return TestBanners::texts().contains(QStringLiteral("Unable to open your email app.")); }));
}

// Typing the address or the password and pressing Enter sends it, once, as Continue does; after a refusal the

// typing goes on in the field.

TEST_F(Screens, LoginScreensWorkFromTheKeyboard)
{
    // Both requests are refused, so neither screen moves on and the typing can be continued in its
    // field.
    server.on(QStringLiteral("/account/status"), TestServer::Reply{200, R"({"result":6102})"});
    server.on(QStringLiteral("/session/from_password"), TestServer::Reply{200, R"({"result":2101})"});
    auto navigation = LoginStoryboard::storyboard()->instantiate<LoginNavigationController>();
    show(navigation);
    // Qt gives the keyboard focus to widgets of the active window, and the steps below depend on
    // focusWidget().
    QApplication::setActiveWindow(UIScreen::main().widget());
    auto *email = dynamic_cast<LoginEmailViewController *>(top());
    ASSERT_TRUE(email);
    auto password = std::make_shared<LoginPasswordViewController>();
    password->email = QStringLiteral("a@b.example");

    // Enter twice: the second press comes while the first request runs.
    const auto enterSends = [&](TextField *field, const QString &typed, const QString &path) {
        field->setFocus();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(server.waitForRequests(1, 5s)) << typed.toStdString();
        ASSERT_TRUE(waitUntil([&] { return field->isEnabled(); })) << "the first request has had its answer";
        EXPECT_EQ(server.requests(path).size(), 1) << typed.toStdString();
        ASSERT_TRUE(waitUntil([&] { return field->isEnabled(); }));
        // The key goes to whatever has the focus, not to the field by name. "secret" becoming
        // "secretx" therefore proves that the focus came back to the field, with the cursor at the
        // end and the old text kept.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        EXPECT_EQ(field->text().toStdString(), (typed + QStringLiteral("x")).toStdString());
        // The next call waits for one request and counts from zero.
        server.clearRequests();
    };
    enterSends(email->emailTextField, QStringLiteral("a@b.example"), QStringLiteral("/account/status"));
    navigation->pushViewController(password, false);
    enterSends(password->passwordTextField, QStringLiteral("secret"), QStringLiteral("/session/from_password"));
}

// The paused card covers the tabs for the keyboard too: Esc works at once, and Tab goes round the card's buttons

// only, so Space never reaches a tab or the feed behind it.

TEST_F(Screens, PausedCardKeepsTheKeyboardOnIt)
{
    const auto share = std::make_shared<CountedShareChoices>();
    AppFeatures::shared().share = share;
    // Refers to the live counter, so it shows later changes; share keeps the object alive.
    const int &shareChoices = share->choices;
    const auto tabs = showPausedTabs();
    QApplication::setActiveWindow(UIScreen::main().widget());
    const auto card = std::dynamic_pointer_cast<PausedModalViewController>(tabs->presentedViewController());
    ASSERT_TRUE(card);

    // Esc at once does what a click beside the card does: it asks the server again, which says still paused.
    server.on(QStringLiteral("/device/register"),
              TestServer::Reply{200, R"({"result":1000,"env":"tpqa","min_version":1,"support_phone":"1",
                                        "support_email":"e","config":{"service-paused":"1"}})"});
    NetworkLog network;
    AppDelegate delegate;
    // The card asks the server at most every two seconds. Five seconds on, the limit cannot
    // swallow this first key press.
    Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now().addSecs(5));
    // With nothing focused the key goes to the screen's own widget, where a press by the person
    // would arrive as well.
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : UIScreen::main().widget(), Qt::Key_Escape);
    // The key press has been delivered by now, so real time can return before the waiting starts.
    Platform::DateFormatEnvironment::setNow(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return server.requests(QStringLiteral("/device/register")).size() == 1; }));
    ASSERT_TRUE(network.waitForReplies(QStringLiteral("/device/register"), 1)) << "still paused";
    settle();

    QSet<QWidget *> reached;
    // Twelve steps, every fourth of them backwards, make nine forward and three back: both
    // directions are tried, and the walk still advances by six.
    for (int i = 0; i < 12; ++i) {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : UIScreen::main().widget(), i % 4 == 3 ? Qt::Key_Backtab : Qt::Key_Tab);
        // Read again because the key press has just moved the focus.
        focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_TRUE(card->view()->isAncestorOf(focused)) << i << " " << focused->metaObject()->className();
        // Space would press a focused Button, the logout among them, so it is sent just where
        // something other than a Button has the focus.
        if (!qobject_cast<Button *>(focused))
            QTest::keyClick(focused, Qt::Key_Space);
        reached << focused;
    }
    EXPECT_EQ(shareChoices, 0);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // Guards against a walk that passes because the focus never moves: the logout button has to be
    // among the widgets reached.
    EXPECT_TRUE(reached.contains(static_cast<PausedView *>(card->content())->logoutButton));
    EXPECT_EQ(tabs->presentedViewController(), card);
}

// A refused session while the paused card covers the tabs (with or without its logout question open): the card

// goes and the login comes, as after the card's own logout.

TEST_F(Screens, ARefusedSessionUnderThePausedCardReturnsToTheLogin)
{
    // The app-open request is answered with the code for a rejected session, the one that ends a
    // login.
    server.on(QStringLiteral("/track/app_open"), TestServer::Reply{200, R"({"result":1001})"});
    for (const bool asking : {false, true}) {
        const auto tabs = showPausedTabs();
        auto *card = dynamic_cast<PausedModalViewController *>(tabs->presentedViewController().get());
        ASSERT_TRUE(card);
        // In this round the question lies on top of the card, so two layers have to go before the
        // login can be seen.
        if (asking) {
            card->handleLogout();
            ASSERT_TRUE(shownAlert());
        }

        // A new delegate each round, and its app-open request is what brings in the refusal.
        AppDelegate delegate;
        delegate.appOpened();
        EXPECT_TRUE(waitUntil([&] { return dynamic_cast<LoginEmailViewController *>(top()) != nullptr; }, 5s))
            << asking;
        EXPECT_FALSE(Keychain::session());
        // The tabs themselves present the login, in the place the card had; a login shown on top
        // of the card would fail here.
        EXPECT_TRUE(dynamic_cast<LoginNavigationController *>(tabs->presentedViewController().get())) << asking;
        EXPECT_FALSE(shownAlert()) << asking;
        // Puts this round's window away, so that the next round's tabs come up without it.
        window->setHidden(true);
    }
}

// A new partner branding redraws the tabs beneath the paused card, not over it.

TEST_F(Screens, ADoubleClickOnCallSupportShowsOneAlert)
{
    auto password = std::make_shared<LoginPasswordViewController>();
    show(std::make_shared<LoginNavigationController>(password));
    CallSupportButton *button = password->callSupportButton;
    ASSERT_TRUE(button);
    // Counts where shownAlert would return one: it follows the chain of presented controllers from
    // the root of each visible window, so two alerts stacked on each other give 2.
    const auto alerts = [] {
        int count = 0;
        for (const auto &shown : UIApplication::shared().windows())
            for (auto at = shown->rootViewController(); at; at = at->presentedViewController())
                count += !shown->isHidden() && dynamic_cast<UIAlertController *>(at.get()) ? 1 : 0;
        return count;
    };
    // On the link's first line, which sits at the top of the label.
    const QPoint onLink(button->width() / 2, button->contentsRect().top() + button->fontMetrics().height() / 2);
    // A double click reaches the label as two clicks in a row.
    QTest::mouseClick(button, Qt::LeftButton, {}, onLink);
    QTest::mouseClick(button, Qt::LeftButton, {}, onLink);
    settle();
    EXPECT_EQ(alerts(), 1);
    // Once it is gone, the next click shows it again.
    UIAlertController *alert = shownAlert();
    ASSERT_TRUE(alert);
    // Answering the alert closes it, and the guard against a second one has to be released with
    // it.
    alert->tap(alert->actions().back());
    settle();
    EXPECT_EQ(alerts(), 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, onLink);
    settle();
    EXPECT_EQ(alerts(), 1);
}

TEST_F(Screens, PausedCardLogoutAlertAnswersEnterWithTheTypedWord)
{
    Defaults::setPausedSubscription(true);
    // This loop is about layout alone: the word stays unfinished and no answer is given.
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        auto host = std::make_shared<UIViewController>();
        show(host);
        auto card = ModalViewController::show<PausedModalViewController>(*host, false);
        card->handleLogout();
        settle();
        UIAlertController *shown = shownAlert();
        ASSERT_TRUE(shown);
        shown->textFields().front()->setText(QStringLiteral("logo"));
        screenshot(QStringLiteral("paused-logout-alert"));
        // Every answer shows its whole title, at any text size.
        for (const QPushButton *button : shown->view()->findChildren<QPushButton *>())
            EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString() << " at " << scale;
        // Clears away the card and its alert with their windows, so that shownAlert finds the new
        // alert and not one from this round.
        for (const auto &hidden : UIApplication::shared().windows())
            hidden->setHidden(true);
        settle();
    }
    // The scale is process-wide, so it is set back before the part that tests the Enter key.
    UIFont::setFontScale(1.0);
    auto host = std::make_shared<UIViewController>();
    show(host);
    // Recording starts after the layout rounds, so the list holds just what the Enter key brings
    // about.
    record({NotificationNameExt::logout().name, NotificationNameExt::logoutFromModal().name});
    auto card = ModalViewController::show<PausedModalViewController>(*host, false);
    card->handleLogout();
    settle();
    UIAlertController *shown = shownAlert();
    ASSERT_TRUE(shown);
    UITextField *field = shown->textFields().front();
    field->setText(QStringLiteral("logout"));
    // No answer is tapped: Return in the text field has to confirm by itself, with the typed word
    // checked as it is for a tap.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return posted.size() >= 2; }));
    // The same two announcements in the same order as when the answer is tapped.
    EXPECT_EQ(posted, QStringList({"logout", "logoutFromModal"}));
}
