/*
 * Exercises the invitation sign-up and the questions asked about invitations, mostly on the real
 * screens and with a test server whose replies are set beforehand. A test opens the flow, calls
 * the handlers or clicks the widgets, waits for the outcome, and then checks the requests, the
 * banners, the stored session, user and token, and the screen left on top. Small helpers build a
 * complete invitation and find the presented screen. Tests that repeat a screen for several sizes
 * or zones run TearDown and SetUp themselves, after which controller pointers from the round
 * before must not be used.
 */
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/Store.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIPickerView.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UIWindow.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Field/PickerTextField.h"
#include "Talvik/Invite/GenderPickerDelegate.h"
#include "Talvik/Invite/Invitations.h"
#include "Talvik/Invite/InviteSignUpNavigationController.h"
#include "Talvik/Invite/InviteSignUpOptionalInfoViewController.h"
#include "Talvik/Invite/InviteSignUpProfilePhotoViewController.h"
#include "Talvik/Invite/InviteSignUpRequiredInfoViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/support/Banners.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShellFixture.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimeZone>

namespace {

// A new object on each call, so a test may blank or replace a field, as some do with the email and
// the birthday, without changing another round's invitation. Its token is the same T-1 that SetUp
// puts in the defaults.
FetchedInvitePtr invitation()
{
    auto invite = std::make_shared<FetchedInvite>();
    invite->firstname = QStringLiteral("Sofie");
    invite->lastname = QStringLiteral("Lund");
    invite->email = QStringLiteral("sofie@family.example");
    invite->gender = QStringLiteral("female");
    invite->birthday = QStringLiteral("1990-04-05");
    invite->phone = QStringLiteral("+47 912 34 567");
    invite->inviteToken = QStringLiteral("T-1");
    return invite;
}

// Only a window whose root screen presents something counts, so null means that no flow is open.
// Tests use that both to show that a flow never opened and that it has closed.
UIViewController *presentedFlow()
{
    for (const auto &shown : UIApplication::shared().windows())
        if (!shown->isHidden() && shown->rootViewController() && shown->rootViewController()->presentedViewController())
            return &UIViewControllerExt::topmostViewController(*shown->rootViewController());
    return nullptr;
}

// Waits for a screen of type T on top of the presented flow and casts once more afterwards, so a
// timeout gives null instead of a screen of another type.
template <class T>
T *flowAt()
{
    waitUntil([] { return dynamic_cast<T *>(presentedFlow()) != nullptr; });
    return dynamic_cast<T *>(presentedFlow());
}

class SignUp : public ShellScreenTest {
protected:
    void SetUp() override
    {
        ShellScreenTest::SetUp();
        // Stored so that the tests can tell a token that is kept after a failure from one that is
        // removed after success.
        Defaults::setInviteToken(QStringLiteral("T-1"));
    }
    void TearDown() override
    {
        // Zone and clock are set through static calls and would carry over into the next test;
        // nullopt takes the override away.
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        ShellScreenTest::TearDown();
    }

    // Step 2 reached from step 1 of the given invitation.
    InviteSignUpOptionalInfoViewController *secondStep(const FetchedInvitePtr &invite)
    {
        InviteSignUpStoryboard::present(invite);
        auto *first = flowAt<InviteSignUpRequiredInfoViewController>();
        if (!first)
            return nullptr;
        first->onTapContinue();
        return flowAt<InviteSignUpOptionalInfoViewController>();
    }

    // The reply that counts as a registration: result 1000 together with a session and a user.
    // registered("S-1") gives a body with session S-1 and user id 77, and 77 is the id the user
    // store must report afterwards.
    static QByteArray registered(const QString &session)
    {
        return QStringLiteral(R"({"result":1000,"session":"%1","user":{"id":77,"firstname":"Sofie"}})")
            .arg(session)
            .toUtf8();
    }
};

} // namespace

// A long invited address, which cannot be edited or scrolled through, shows whole at both text sizes, at the usual
// window size and in the least window.
TEST_F(SignUp, ALongFixedAddressShowsWhole)
{
    const QString address = QStringLiteral("ingrid.margrethe.halvorsen@family.example");
    // Four rounds: text scales 1 and 2, each in the usual and in the least window.
    for (const double scale : {1.0, 2.0}) {
        for (const bool least : {false, true}) {
            // The fixture puts the usual text size back between the screens.
            UIFont::setFontScale(scale);
            const QSize size = least ? UIScreenFit::minimumSize() : TestScreenshots::screenSize();
            // Scale and size are set before the flow is presented, so the screen is laid out for
            // them from the start.
            UIScreen::main().resize(size);
            auto invite = invitation();
            invite->email = address;
            InviteSignUpStoryboard::present(invite);
            auto *first = flowAt<InviteSignUpRequiredInfoViewController>();
            ASSERT_TRUE(first);
            settle();
            const TextField *field = first->emailTextField->textField();
            const QString where = QStringLiteral("%1 at %2x%3").arg(scale).arg(size.width()).arg(size.height());
            const QStringList lines = field->shownLines();
            // The lines are joined with nothing between them, so a character cut off, replaced by
            // dots or added at a line break makes the comparison fail.
            EXPECT_EQ(lines.join(QString()), address) << qPrintable(where);
            // Each line must fit the field's width less 24: in a field 300 wide, a line may take
            // up to 276. This catches text that is complete but runs out of sight at the side.
            for (const QString &line : lines)
                EXPECT_LE(field->fontMetrics().horizontalAdvance(line), field->width() - 24) << qPrintable(where);
            // A wrapped address needs a taller field, and the form must not squeeze it below the
            // height it asks for.
            EXPECT_GE(field->height(), field->sizeHint().height()) << qPrintable(where);
            // The address in sight, as a person would scroll to it.
            if (auto *scroll = qobject_cast<QScrollArea *>(first->scrollView()))
                scroll->ensureWidgetVisible(first->emailTextField, 0, 120);
            screenshot(QStringLiteral("signup-long-address-%1x%2").arg(size.width()).arg(size.height()));
            // Rebuilds the fixture for the next round, which ends the use of first and field.
            // SetUp follows after the last round too, because the framework will still call
            // TearDown once the test body returns.
            TearDown();
            SetUp();
        }
    }
    // The last round ran at scale 2 in the least window, and both settings are global, so the
    // usual ones are put back for the tests that follow.
    UIFont::setFontScale(1.0);
    UIScreen::main().resize(TestScreenshots::screenSize());
}

// Step 1 shows the invitation; the address cannot be changed by mouse or keyboard; each missing value has its own
// banner, checked in the form's order, and values of blanks pass as typed.
TEST_F(SignUp, RequiredInfoConfirmsTheInvitation)
{
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        InviteSignUpStoryboard::present(invitation());
        auto *first = flowAt<InviteSignUpRequiredInfoViewController>();
        ASSERT_TRUE(first);
        screenshot(QStringLiteral("signup-required"));
        EXPECT_EQ(first->firstNameTextField->text(), QStringLiteral("Sofie"));
        EXPECT_EQ(first->lastNameTextField->text(), QStringLiteral("Lund"));
        EXPECT_EQ(first->emailTextField->text(), QStringLiteral("sofie@family.example"));
        EXPECT_TRUE(first->emailTextField->textField()->isReadOnly());
        // A read-only field could still take the focus by click or Tab; NoFocus rules that out as
        // well.
        EXPECT_EQ(first->emailTextField->textField()->focusPolicy(), Qt::NoFocus);
        TearDown();
        SetUp();
    }

    auto invite = invitation();
    invite->email.reset();
    InviteSignUpStoryboard::present(invite);
    auto *first = flowAt<InviteSignUpRequiredInfoViewController>();
    ASSERT_TRUE(first);
    // Without an address the empty field is still reached from the last name.
    first->lastNameTextField->textField()->setFocus();
    QTest::keyClick(first->lastNameTextField->textField(), Qt::Key_Return);
    // Focus is only given in an active window. Where the platform activates none, as can happen
    // without a display, the check passes without it.
    EXPECT_TRUE(first->emailTextField->textField()->hasFocus() || !QApplication::activeWindow());
    struct Case {
        QString first;
        QString last;
        QString email;
        QString banner; // none: goes on
    };
    // The order of the rows matters: the first three are refused and stay on step 1, and only the
    // last moves on to step 2. The second row leaves both names empty and expects only the first
    // name's banner, which shows that the check stops at the first missing value.
    const QList<Case> cases = {
        {"Sofie", "Lund", "", "Please enter your email"},
        {"", "", "s@x.y", "Please enter your first name"},
        {"Sofie", "", "s@x.y", "Please enter your last name"},
        {"  ", "Lund", "s@x.y", ""},
    };
    for (const Case &c : cases) {
        TestBanners::drop();
        first->firstNameTextField->setText(c.first);
        first->lastNameTextField->setText(c.last);
        first->emailTextField->setText(c.email);
        // Zeroes the stored time of the last move between screens, so that no round depends on how
        // soon it follows the one before.
        first->setLastSegueMillis(0);
        first->onTapContinue();
        if (c.banner.isEmpty()) {
            auto *second = flowAt<InviteSignUpOptionalInfoViewController>();
            ASSERT_TRUE(second);
            ASSERT_TRUE(second->required);
            EXPECT_EQ(second->required->firstName, QStringLiteral("  "));
            // Token, gender and phone are handed on from step 1 to step 2; without the token the
            // registration made there would have no key to send.
            EXPECT_EQ(second->token, QStringLiteral("T-1"));
            ASSERT_TRUE(second->optional);
            EXPECT_EQ(second->optional->gender, QStringLiteral("female"));
            EXPECT_EQ(second->optional->phone, QStringLiteral("+47 912 34 567"));
        } else {
            EXPECT_EQ(TestBanners::texts(), QStringList{c.banner});
            // A refused tap must leave step 1 itself on top, not just some screen of the flow.
            EXPECT_EQ(presentedFlow(), first);
        }
    }
}

// Step 2 shows the invitation's details in the person's language; the birthday keeps its day in every zone, and the
// calendar opens on the day that will be sent.
TEST_F(SignUp, OptionalInfoPrefillsAndKeepsTheBirthdaysDay)
{
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        auto *second = secondStep(invitation());
        ASSERT_TRUE(second);
        screenshot(QStringLiteral("signup-optional"));
        TearDown();
        SetUp();
    }
    // The zones lie on both sides of UTC, where a birthday handled as a moment in time would slip.
    // Midnight UTC on 5 April 1990 is 13:00 on 4 April in Pago Pago, so a conversion through UTC
    // would show the wrong day there.
    for (const char *zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC"}) {
        Platform::DateFormatEnvironment::setTimeZone(QTimeZone(zone));
        auto *second = secondStep(invitation());
        ASSERT_TRUE(second) << zone;
        EXPECT_EQ(second->genderTextField->text(), QStringLiteral("Female"));
        EXPECT_EQ(second->phoneNumberTextField->text(), QStringLiteral("+47 912 34 567"));
        EXPECT_EQ(second->birthdayDate, QDate(1990, 4, 5)) << zone;
        EXPECT_TRUE(second->birthdayTextField->text().contains(QStringLiteral("1990"))) << zone;
        // The year 1990 has no 5 in it and April is the fourth month, so a 5 in the text can only
        // be the day. The full text is not compared, which leaves the date's format open.
        EXPECT_TRUE(second->birthdayTextField->text().contains(QStringLiteral("5"))) << zone;
        second->birthdayTextField->textField()->setFocus();
        // In a window that is not active, setFocus brings no focus event, so the handler that
        // opens the calendar is also called directly.
        second->textFieldDidBeginEditing(*second->birthdayTextField->textField());
        EXPECT_EQ(second->birthdayPicker->date().date(), QDate(1990, 4, 5)) << zone;
        EXPECT_EQ(second->birthdayDate, QDate(1990, 4, 5)) << "opening the calendar changes nothing";
        TearDown();
        SetUp();
    }
}

// Without a birthday in the invitation, opening the calendar and closing it again shows the calendar's day, the
// device's today, and sends it: also where the device's day is not the desktop's.
TEST_F(SignUp, OpeningTheCalendarTakesTheDevicesToday)
{
    const struct {
        const char *zone;
        // The same day in two forms: shown is the text in the field, sent is the value in the
        // request.
        QString shown;
        QString sent;
        double scale;
    } cases[] = {
        {"Pacific/Kiritimati", "March 11, 2026", "2026-03-11", 1.0},
        {"Pacific/Pago_Pago", "March 10, 2026", "2026-03-10", 2.0},
    };
    for (const auto &c : cases) {
        UIFont::setFontScale(c.scale);
        Platform::DateFormatEnvironment::setTimeZone(QTimeZone(c.zone));
        // One fixed moment, 20:00 UTC on 10 March 2026, is two different days for the two zones.
        // In Kiritimati, 14 hours ahead, it is 10:00 on 11 March; in Pago Pago, 11 hours behind,
        // it is 09:00 on 10 March.
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 10), QTime(20, 0), QTimeZone::utc()));
        auto invite = invitation();
        invite->birthday = std::nullopt;
        auto *second = secondStep(invite);
        ASSERT_TRUE(second) << c.zone;
        EXPECT_TRUE(second->birthdayTextField->text().isEmpty()) << c.zone;
        QTest::mouseClick(second->birthdayTextField->textField(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(second->birthdayPicker->isVisible()) << c.zone;
        // A click on a label outside the field closes the calendar. No date was turned to, yet the
        // field, empty before, must now hold the day the calendar opened on.
        QTest::mouseClick(second->welcomeLabel, Qt::LeftButton);
        settle();
        EXPECT_FALSE(second->birthdayPicker->isVisible()) << c.zone;
        EXPECT_EQ(second->birthdayTextField->text(), c.shown) << c.zone;
        screenshot(QStringLiteral("signup-birthday-today"));

        // Earlier requests are dropped so that the wait and the count below see only this round's
        // registration.
        server.clearRequests();
        server.on(QStringLiteral("/invite/register"), TestServer::Reply{200, registered(QStringLiteral("S-1"))});
        QTest::mouseClick(second->continueButton, Qt::LeftButton);
        ASSERT_TRUE(server.waitForRequests(1)) << c.zone;
        const auto sent = server.requests(QStringLiteral("/invite/register"));
        // One click must send exactly one registration.
        ASSERT_EQ(sent.size(), 1) << c.zone;
        EXPECT_EQ(sent.first().field(QStringLiteral("birthday")), c.sent) << c.zone;
        TearDown();
        SetUp();
    }
}

// Checks the values the optional step sends, without opening a screen. The first preferred
// language wins, with its underscore turned into a hyphen, so nb_NO before en_US gives nb-NO; C
// and POSIX give en-US, and an empty list gives no language at all. Gender names match in either
// case, and text that is not one of the known English names, such as Weiblich, becomes unknown.
TEST_F(SignUp, LanguageAndGenderAsTheyAreSent)
{
    const struct {
        QStringList languages;
        std::optional<QString> sent;
    } languages[] = {
        {{"nb_NO", "en_US"}, "nb-NO"}, {{"en-GB"}, "en-GB"}, {{"C"}, "en-US"}, {{"POSIX"}, "en-US"}, {{}, {}},
    };
    for (const auto &l : languages)
        EXPECT_EQ(InviteSignUpOptionalInfoViewController::preferredLanguage(l.languages), l.sent)
            << qPrintable(l.languages.join(','));
    const struct {
        QString text;
        UserGender gender;
    } genders[] = {
        {"Female", UserGender::female}, {"female", UserGender::female}, {"MALE", UserGender::male},
        {"Other", UserGender::other},   {"", UserGender::unknown},      {"Weiblich", UserGender::unknown},
    };
    for (const auto &g : genders)
        EXPECT_EQ(InviteSignUpOptionalInfoViewController::genderNamed(g.text), g.gender) << qPrintable(g.text);

    GenderPickerDelegate delegate;
    // Rows are chosen by index, so the order of this list decides which text a row writes: row 1
    // is Female and row 3 is Unknown.
    EXPECT_EQ(delegate.source(), (QStringList{"Male", "Female", "Other", "Unknown"}));
    UIPickerView wheel;
    // No destination field is set yet, so a choice with nowhere to write must pass without a
    // crash.
    delegate.didSelectRow(wheel, 1, 0);
    QLineEdit field;
    delegate.destinationTextField = &field;
    delegate.didSelectRow(wheel, 1, 3);
    EXPECT_EQ(field.text(), QStringLiteral("Female")) << "any component counts";
    delegate.didSelectRow(wheel, 3, 0);
    EXPECT_EQ(field.text(), QStringLiteral("Unknown"));
}

// Registration: a refusal shows its code's text and a dropped connection the generic one, with nothing stored and
// the button back; a registration stores the session and the new relative, removes the invitation and shows the
// photo step.
TEST_F(SignUp, RegistrationStoresTheLoginOnlyOnSuccess)
{
    auto *second = secondStep(invitation());
    ASSERT_TRUE(second);
    // Emptied so that the requests of the failing rounds can show that a blank phone is left out
    // instead of being sent as an empty value.
    second->phoneNumberTextField->setText(QString());
    struct Case {
        int code; // 0: the connection is refused
        QString banner;
    };
    // 3846 and 3831 have texts of their own. 3999 stands for a code without one and falls back to
    // the generic text, which the refused connection shares.
    const QList<Case> failures = {
        {3846, "Invalid phone number"},
        {3831, "Invite key no longer valid"},
        {3999, "Account creation failed. Please contact support for assistance."},
        {0, "Account creation failed. Please contact support for assistance."},
    };
    for (const Case &c : failures) {
        TestBanners::drop();
        server.on(QStringLiteral("/invite/register"),
                  TestServer::Reply{200, QStringLiteral(R"({"result":%1})").arg(c.code).toUtf8()});
        // The port is pointed where nothing listens, so the reply set above is never reached. It
        // is put back at the end of the round.
        if (c.code == 0)
            EnvConfig::setLocalPortOverride(TestServer::unusedPort());
        second->createAccount();
        // The button is switched off before createAccount returns, not when a reply arrives. That
        // makes its return to enabled a dependable sign that the attempt is over, which the wait
        // below relies on.
        EXPECT_FALSE(second->continueButton->isEnabled());
        EXPECT_EQ(second->continueButton->title(), QStringLiteral("Please Wait"));
        ASSERT_TRUE(waitUntil([&] { return second->continueButton->isEnabled(); })) << c.code;
        EXPECT_EQ(second->continueButton->title(), QStringLiteral("Continue"));
        EXPECT_EQ(TestBanners::texts(), QStringList{c.banner}) << c.code;
        EXPECT_EQ(Keychain::session(), std::nullopt);
        EXPECT_EQ(Defaults::inviteToken(), QStringLiteral("T-1"));
        EXPECT_EQ(presentedFlow(), second);
        EnvConfig::setLocalPortOverride(server.port());
    }
    // The refused connection never reached the server, so the last request here is the one
    // answered with 3999.
    const auto tried = server.requests(QStringLiteral("/invite/register"));
    ASSERT_FALSE(tried.isEmpty());
    EXPECT_FALSE(tried.last().hasField("phone")) << "an empty phone field sends no phone";
    EXPECT_EQ(tried.last().field("birthday"), QStringLiteral("1990-04-05"));
    EXPECT_EQ(tried.last().field("gender"), QStringLiteral("female"));
    EXPECT_EQ(tried.last().field("key"), QStringLiteral("T-1"));
    // Nobody is logged in yet, but the header is sent all the same; only its fixed beginning can
    // be compared.
    EXPECT_TRUE(tried.last().header("x-auth-session").startsWith(QStringLiteral("#d4_talvik_")));

    // A reply without the new relative is no registration either.
    server.on(QStringLiteral("/invite/register"), TestServer::Reply{200, R"({"result":1000,"session":"S"})"});
    // The same screen is used for attempt after attempt, which also shows that a failure leaves it
    // ready for another try.
    second->createAccount();
    ASSERT_TRUE(waitUntil([&] { return second->continueButton->isEnabled(); }));
    EXPECT_EQ(Keychain::session(), std::nullopt);

    server.on(QStringLiteral("/invite/register"), TestServer::Reply{200, registered(QStringLiteral("new-session"))});
    // Spaces and the hyphen are sent as typed; the screen does not tidy the number.
    second->phoneNumberTextField->setText(QStringLiteral(" 912 34-567 "));
    second->createAccount();
    ASSERT_TRUE(waitUntil([] { return dynamic_cast<InviteSignUpProfilePhotoViewController *>(presentedFlow()); }));
    EXPECT_EQ(Keychain::session(), QStringLiteral("new-session"));
    ASSERT_TRUE(Store::User::current());
    EXPECT_EQ(Store::User::current()->id(), 77);
    EXPECT_EQ(Defaults::inviteToken(), std::nullopt);
    EXPECT_EQ(server.requests(QStringLiteral("/invite/register")).last().field("phone"),
              QStringLiteral(" 912 34-567 "));
}

// A keyring that cannot keep the new session ends the step with the login error; nothing else is stored.
TEST_F(SignUp, ARegistrationTheKeyringCannotKeepStopsHere)
{
    // Only writing is refused. Reading still goes to the in-memory store it derives from.
    struct RefusingKeychain : Platform::InMemoryKeychain {
        Platform::Result<Platform::Unit, Platform::KeychainError> set(const QString &, const QByteArray &) override
        {
            return Platform::Result<Platform::Unit, Platform::KeychainError>::failure(
                {Platform::KeychainError::Kind::serviceUnavailable, QStringLiteral("no keyring")});
        }
    };
    // Emptied first, so that a user found at the end could only have come from this registration.
    Store::current().removeAllObjects();
    Store::User::clearMemory();
    auto *second = secondStep(invitation());
    ASSERT_TRUE(second);
    // Put in place only once step 2 is open, so that nothing before the registration meets the
    // refusal. The server's reply is a full success, which leaves the failed write as the one
    // cause of the banner.
    Platform::Keychain::setShared(std::make_shared<RefusingKeychain>());
    server.on(QStringLiteral("/invite/register"), TestServer::Reply{200, registered(QStringLiteral("new-session"))});
    second->createAccount();
    ASSERT_TRUE(waitUntil([&] { return second->continueButton->isEnabled(); }));
    EXPECT_EQ(TestBanners::texts(), QStringList{"Unable to login. Please try again."});
    EXPECT_FALSE(Store::User::current());
    EXPECT_EQ(Defaults::inviteToken(), QStringLiteral("T-1"));
    EXPECT_EQ(presentedFlow(), second);
}

// The photo step: Skip ends the flow at once, announcing the login; a chosen photo turns the buttons; a failed upload
// brings the buttons back with Skip beside Finish, and Skip then ends the flow without the photo.
TEST_F(SignUp, ProfilePhotoEndsTheFlowWithOrWithoutAPhoto)
{
    // The photo step is reached here without a registration, so the session that one would have
    // stored is set by hand.
    Keychain::setSession(QStringLiteral("new-session"));
    // Recording has to start before the flow runs; posted then holds the login announcements in
    // the order they came.
    record({NotificationNameExt::loginSuccess().name});
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        auto *second = secondStep(invitation());
        ASSERT_TRUE(second);
        second->setLastSegueMillis(0);
        // Goes straight from step 2 to the photo step, leaving out the registration request.
        second->performUnguardedSegue<InviteSignUpProfilePhotoViewController>(*second);
        auto *third = flowAt<InviteSignUpProfilePhotoViewController>();
        ASSERT_TRUE(third);
        screenshot(QStringLiteral("signup-photo"));
        std::shared_ptr<ProfilePhotoFile> prepared;
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(QColor(200, 120, 60));
        // The file is prepared asynchronously and handed to the callback, so the test must wait
        // for it before loading it.
        ProfilePhotoFile::prepare(photo, [&](std::shared_ptr<ProfilePhotoFile> file) { prepared = file; });
        ASSERT_TRUE(waitUntil([&] { return prepared != nullptr; }));
        third->loadNewMedia(prepared);
        EXPECT_EQ(third->choosePhotoButton->title(), QStringLiteral("Choose a Different Photo"));
        EXPECT_EQ(third->takePhotoButton->title(), QStringLiteral("Take Different Photo"));
        EXPECT_EQ(third->skipPhotoButton->title(), QStringLiteral("Finish Profile Setup"));
        screenshot(QStringLiteral("signup-photo-chosen"));
        TearDown();
        SetUp();
        // SetUp has started the fixture afresh, so session and recording are set again for the
        // next round and for the failing upload after the loop.
        Keychain::setSession(QStringLiteral("new-session"));
        record({NotificationNameExt::loginSuccess().name});
    }

    auto *second = secondStep(invitation());
    ASSERT_TRUE(second);
    second->performUnguardedSegue<InviteSignUpProfilePhotoViewController>(*second);
    auto *third = flowAt<InviteSignUpProfilePhotoViewController>();
    ASSERT_TRUE(third);
    std::shared_ptr<ProfilePhotoFile> prepared;
    ProfilePhotoFile::prepare(QImage(64, 64, QImage::Format_RGB32), [&](auto file) { prepared = file; });
    ASSERT_TRUE(waitUntil([&] { return prepared != nullptr; }));
    // Read before the move below, which leaves prepared empty; the path is needed at the end to
    // see whether the file is gone.
    const QString path = prepared->path();
    // Moved and not copied, so that the test holds no share of the photo when the removal of its
    // file is checked.
    third->loadNewMedia(std::move(prepared));
    // The upload is refused at its first request, so no photo reaches the profile.
    server.on(QStringLiteral("/media/upload_initiate"), TestServer::Reply{200, R"({"result":5101})"});
    // The same handler serves the button under both titles: with a photo loaded it starts the
    // upload, and the button stays disabled until that has ended.
    third->onTapSkip();
    EXPECT_FALSE(third->skipPhotoButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return third->skipPhotoButton->isEnabled(); }));
    EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("Unable to save profile photo.")));
    EXPECT_TRUE(third->skipAfterFailureButton->isVisible());
    // A failed upload must not announce the login, because the person still has to choose between
    // another try and going on without a photo.
    EXPECT_TRUE(posted.isEmpty());
    third->onTapSkipAfterFailure();
    ASSERT_TRUE(waitUntil([] { return presentedFlow() == nullptr; }));
    // Exactly one announcement, made by the skip and not by the failed attempt before it.
    EXPECT_EQ(posted, QStringList{NotificationNameExt::loginSuccess().name.rawValue});
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(path); })) << "a photo left out is not kept";
}

// A token stored while logged out is asked about by the feed once, and removed once the backend has answered; a
// link while logged in asks at once. Yes claims, No rejects; their refusals are told.
TEST_F(SignUp, PendingInvitationsAreAskedAboutOnce)
{
    // The screen the banners come up over.
    show(std::make_shared<UIViewController>());
    Invitations invitations;
    server.on(QStringLiteral("/invite/check"),
              TestServer::Reply{200, R"({"result":1000,"inviter":{"id":5,"firstname":"Maren","lastname":"Lind"}})"});
    // SetUp has left the token T-1 in the defaults, so only the lack of a session can be what
    // holds the request back.
    invitations.checkPendingInvite();
    settle();
    EXPECT_TRUE(server.requests(QStringLiteral("/invite/check")).isEmpty()) << "nobody is logged in";

    Keychain::setSession(QStringLiteral("session-b"));
    struct Case {
        QByteArray reply; // empty: the connection is refused
        bool asks;
        bool removed;
    };
    // The token goes only when the backend has settled the matter. A refused connection, or result
    // 1000 without an inviter, keeps it; 3831 removes it without a question; an inviter removes it
    // and brings up the question.
    const QList<Case> cases = {
        {"", false, false},
        {R"({"result":1000})", false, false},
        {R"({"result":3831})", false, true},
        {R"({"result":1000,"inviter":{"id":5,"name":"Maren Lind"}})", true, true},
    };
    for (const Case &c : cases) {
        // Stored again in each round, since a round may have removed it.
        Defaults::setInviteToken(QStringLiteral("T-2"));
        server.clearRequests();
        server.on(QStringLiteral("/invite/check"), TestServer::Reply{200, c.reply});
        if (c.reply.isEmpty())
            EnvConfig::setLocalPortOverride(TestServer::unusedPort());
        // Created before the request goes out, so that its reply cannot be missed.
        NetworkLog log;
        invitations.checkPendingInvite();
        // The reply, or the refusal of the connection, taken in.
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/invite/check"), 1)) << c.reply.data();
        // A refused connection leaves no request on the server to look at.
        if (!c.reply.isEmpty()) {
            ASSERT_FALSE(server.requests(QStringLiteral("/invite/check")).isEmpty());
            EXPECT_EQ(server.requests(QStringLiteral("/invite/check")).first().field("key"), QStringLiteral("T-2"));
        }
        EXPECT_EQ(Defaults::inviteToken().has_value(), !c.removed) << c.reply.data();
        UIAlertController *alert = shownAlert();
        EXPECT_EQ(alert != nullptr, c.asks) << c.reply.data();
        if (alert) {
            EXPECT_EQ(alert->message(),
                      QStringLiteral("Maren Lind has invited you to join the family circle. Would you like to join?"));
            // Closed so that the next search for an alert cannot find this one.
            alert->dismiss(false);
        }
        EnvConfig::setLocalPortOverride(server.port());
    }

    // Both answers are tried with a success, which shows no banner, and with a failure. A body
    // that is not JSON counts as a failure and gets the general text.
    const struct {
        const char *answer;
        QString path;
        QByteArray reply;
        QString banner;
    } answers[] = {
        {"Yes", "/invite/claim", R"({"result":1000})", {}},
        {"Yes", "/invite/claim", R"({"result":3832})", "Invite key belongs to a different user account"},
        {"No", "/invite/reject", R"({"result":1000})", {}},
        {"No", "/invite/reject", "not json", "There was an unexpected error."},
    };
    for (const auto &a : answers) {
        TestBanners::drop();
        server.clearRequests();
        server.on(a.path, TestServer::Reply{200, a.reply});
        // The token is passed in directly, as for a link opened while logged in. The reply for
        // /invite/check is still the one set by the last case above, which names an inviter;
        // without it no question would come up.
        invitations.checkInvite(QStringLiteral("T-3"));
        ASSERT_TRUE(waitUntil([&] { return shownAlert() != nullptr; }));
        UIAlertController *alert = shownAlert();
        NetworkLog log;
        // A tap may end the alert and its list of actions: a copy is walked, and nothing of the alert after the tap.
        const auto actions = alert->actions();
        for (const auto &action : actions)
            if (action->title() == QLatin1String(a.answer)) {
                alert->tap(action);
                break;
            }
        // The answer's reply taken in, and with it its banner shown.
        ASSERT_TRUE(log.waitForReplies(a.path, 1)) << a.path.toStdString();
        ASSERT_FALSE(server.requests(a.path).isEmpty()) << a.path.toStdString();
        EXPECT_EQ(server.requests(a.path).first().field("key"), QStringLiteral("T-3"));
        // Claiming and rejecting are sent in the name of the logged-in person, so the stored
        // session must go with them.
        EXPECT_EQ(server.requests(a.path).first().header("x-auth-session"), QStringLiteral("session-b"));
        EXPECT_EQ(TestBanners::texts(), a.banner.isEmpty() ? QStringList() : QStringList{a.banner}) << a.answer;
        settle();
    }
}

// The e-mail login's fetch: an invitation opens the sign-up with the token it was fetched with; a reply without
// the invitation, or with a field that is not text, opens nothing. A refusal the invitation names shows its text,
// every other failure the login's own, so that the person is always told.
TEST_F(SignUp, AFetchedInvitationOpensTheSignUp)
{
    // The e-mail login under the banners.
    show(std::make_shared<UIViewController>());
    Invitations invitations;
    struct Failure {
        QByteArray reply; // empty: the connection is refused
        QString banner;
    };
    // The second row has a phone that is a number and not text, which makes the whole invitation
    // unusable. 3831, 3832 and 3837 have texts of their own, while 3899 stands for a code that has
    // none.
    const QList<Failure> failures = {
        {R"({"result":1000})", "Unable to login. Please try again."},
        {R"({"result":1000,"data":{"phone":12345}})", "Unable to login. Please try again."},
        {R"({"result":3831})", "Invite key no longer valid"},
        {R"({"result":3832})", "Invite key belongs to a different user account"},
        {R"({"result":3837})", "An account with the email address provided already exists"},
        {R"({"result":3899})", "Unable to login. Please try again."},
        {{}, "Unable to login. Please try again."},
    };
    for (const Failure &c : failures) {
        TestBanners::drop();
        server.on(QStringLiteral("/invite/fetch"), TestServer::Reply{200, c.reply});
        if (c.reply.isEmpty())
            EnvConfig::setLocalPortOverride(TestServer::unusedPort());
        // Empty means that the callback has not come yet, which a plain bool could not tell from a
        // fetch that failed.
        std::optional<bool> fetched;
        invitations.fetchInvite(QStringLiteral("K"), QStringLiteral("sofie@family.example"),
                                [&](bool f) { fetched = f; });
        ASSERT_TRUE(waitUntil([&] { return fetched.has_value(); }));
        // Put back only after the callback, as the refused round needs the dead port until then.
        EnvConfig::setLocalPortOverride(server.port());
        EXPECT_FALSE(*fetched) << c.reply.data();
        // Gives a flow opened by mistake the time to appear before its absence is checked.
        settle();
        EXPECT_EQ(presentedFlow(), nullptr);
        EXPECT_EQ(TestBanners::texts(), QStringList{c.banner}) << c.reply.data();
    }
    TestBanners::drop();
    server.on(
        QStringLiteral("/invite/fetch"),
        TestServer::Reply{200, R"({"result":1000,"inviter":null,"data":{"firstname":"Sofie","invite_token":"X"}})"});
    std::optional<bool> fetched;
    invitations.fetchInvite(QStringLiteral("K"), QStringLiteral("sofie@family.example"), [&](bool f) { fetched = f; });
    // An empty optional does not equal true, so this waits for the callback and for its success in
    // one condition.
    ASSERT_TRUE(waitUntil([&] { return fetched == true; }));
    ASSERT_TRUE(waitUntil([] { return dynamic_cast<InviteSignUpRequiredInfoViewController *>(presentedFlow()); }));
    auto *first = dynamic_cast<InviteSignUpRequiredInfoViewController *>(presentedFlow());
    ASSERT_TRUE(first->invitedObject);
    // The reply carries the token X, but the invitation must keep K, the one it was asked for
    // with, since step 2 sends this value as the registration's key.
    EXPECT_EQ(first->invitedObject->inviteToken, QStringLiteral("K"));
    EXPECT_EQ(first->firstNameTextField->text(), QStringLiteral("Sofie"));
    const auto sent = server.requests(QStringLiteral("/invite/fetch"));
    EXPECT_EQ(sent.last().field("email"), QStringLiteral("sofie@family.example"));
}
