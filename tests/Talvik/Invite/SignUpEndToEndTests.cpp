/*
 * Runs the invitation from sender to new relative against a real local backend, with both people
 * taking turns in one process. The first part stores a login, sends the invitation and logs out;
 * the second launches the app delegate, opens the link and steps through login, required details,
 * optional details and photo. Each step waits for the next screen before touching it, because the
 * screens follow network replies. The end compares the app's own state with the backend's profile,
 * notifications and contacts. Keychain, defaults and user store are shared by the two halves, so
 * their order matters.
 */
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/Invite/Invitations.h"
#include "Talvik/Invite/InviteContactViewController.h"
#include "Talvik/Invite/InviteSignUpOptionalInfoViewController.h"
#include "Talvik/Invite/InviteSignUpProfilePhotoViewController.h"
#include "Talvik/Invite/InviteSignUpRequiredInfoViewController.h"
#include "Talvik/Login/LoginEmailViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/Talvik/Invite/InviteFromTheTab.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The loop runs through all windows without stopping, so when several visible ones have a root
// screen the last in the list wins. It gives null when none qualifies.
UIViewController *topmostAnywhere()
{
    UIViewController *found = nullptr;
    for (const auto &shown : UIApplication::shared().windows())
        if (!shown->isHidden() && shown->rootViewController())
            found = &UIViewControllerExt::topmostViewController(*shown->rootViewController());
    return found;
}

template <class T>
T *waitForScreen()
{
    // The result of the wait is dropped on purpose: the cast is made again below, so a timeout
    // comes back as null and the caller's ASSERT_TRUE reports it.
    waitUntil([] { return dynamic_cast<T *>(topmostAnywhere()) != nullptr; }, 20s);
    return dynamic_cast<T *>(topmostAnywhere());
}

// Starts from an in-memory keychain, cleared defaults and no user in memory, so that a login left
// by another test cannot pass for one made here. Quiet features are installed first and the real
// Invitations put in afterwards, since this test needs the link handled for real.
class InviteToSignUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        Defaults::clear();
        Store::User::clearMemory();
        QuietFeatures::install(std::make_shared<QuietFeatures>());
        AppFeatures::shared().invite = std::make_shared<Invitations>();
    }
    void TearDown() override
    {
        UIApplication::shared().terminate();
        settle();
        for (const auto &window : UIApplication::shared().windows())
            window->setHidden(true);
        QCoreApplication::processEvents();
        QuietFeatures::install(std::make_shared<QuietFeatures>());
    }
};

} // namespace

// The whole road on one installation against the local backend: relative A, logged in, invites an address from the
// contacts tab's Invite Contact button and then logs out; the invitation's link reaches the logged-out app, the
// invited person logs in with that address, signs up with a picture from the gallery, and ends logged in as
// themselves with that picture, while A's family hears of them and lists them.
TEST_F(InviteToSignUp, FromTheInvitationToTheNewRelativesFeed)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    ASSERT_TRUE(backend.storeLogin());
    // Kept so that the session after the sign-up can be told from A's; storeLogin must have
    // succeeded for the dereference to hold.
    const QString inviterSession = *Keychain::session();

    const QString link = inviteFromTheContactsTab(backend, QStringLiteral("Sofie"), QStringLiteral("Lund"),
                                                  QStringLiteral("sofie@family.example"));
    ASSERT_TRUE(link.startsWith(QStringLiteral("lorvane://autoauth/invite?token="))) << qPrintable(link);

    // A logs out; the app starts logged out and the invitation's link arrives.
    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    auto delegate = std::make_shared<AppDelegate>();
    UIApplication::shared().launch(delegate, {});
    UIApplication::shared().becomeActive();
    auto *email = waitForScreen<LoginEmailViewController>();
    ASSERT_TRUE(email);
    EXPECT_TRUE(UIApplication::shared().handleOpen(QUrl(link)));
    // Opening the link while logged out only stores its token. The login below uses it up, which
    // is why the same value is expected to be gone once the first sign-up screen is there.
    ASSERT_TRUE(Defaults::inviteToken().has_value());

    email->emailTextField->setText(QStringLiteral("sofie@family.example"));
    email->onEditingChangedEmail();
    email->continueButton->click();
    auto *first = waitForScreen<InviteSignUpRequiredInfoViewController>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->firstNameTextField->text(), QStringLiteral("Sofie"));
    EXPECT_EQ(Defaults::inviteToken(), std::nullopt) << "the login took the invitation";
    first->onTapContinue();
    auto *second = waitForScreen<InviteSignUpOptionalInfoViewController>();
    ASSERT_TRUE(second);
    second->createAccount();
    auto *third = waitForScreen<InviteSignUpProfilePhotoViewController>();
    ASSERT_TRUE(third);
    const std::optional<QString> session = Keychain::session();
    // Having a session is not enough, because A's would also do; it must be a different one.
    ASSERT_TRUE(session && *session != inviterSession);

    // A picture picked in the gallery, then Finish Profile Setup.
    QTemporaryDir pictures;
    const QString picked = pictures.filePath(QStringLiteral("sofie.png"));
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(picked));
    GalleryPickerViewController gallery;
    third->getSelectedLibrary(gallery, {Platform::MediaAsset::file(picked)});
    // The picture is taken in asynchronously. Tapping before localMedia is set would finish the
    // step without the photo that the profile check further down expects.
    ASSERT_TRUE(waitUntil([&] { return third->localMedia != nullptr; }, 20s));
    third->onTapSkip();
    ASSERT_TRUE(
        waitUntil([] { return !dynamic_cast<InviteSignUpProfilePhotoViewController *>(topmostAnywhere()); }, 30s));

    // Logged in as the new relative, on the tabs, with the picture as their photo.
    ASSERT_TRUE(Store::User::current());
    // Asked with the new session, so the id and address come from the backend and not from what
    // the app has stored about itself.
    const QJsonObject me =
        backend.post(QStringLiteral("/user/profile_with_weather"), {}, *session).json.value("user").toObject();
    EXPECT_EQ(Store::User::current()->id(), me.value("id").toInteger());
    EXPECT_EQ(me.value("email").toString(), QStringLiteral("sofie@family.example"));
    EXPECT_NE(me.value("media_key").toString(), QStringLiteral("!NONE")) << "the picture became the photo";
    auto *tabs = dynamic_cast<MainTabBarController *>(delegate->window->rootViewController().get());
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(waitUntil([&] { return !tabs->presentedViewController(); }, 10s)) << "the login flow closed";

    // A's family hears of the new relative and lists them.
    bool noticed = false;
    // Owner and subject must match in the same row. Once true, noticed stays true through the or,
    // whatever rows follow.
    for (const QJsonValue &row : backend.stored(QStringLiteral("notifications")))
        noticed = noticed
                  || (row.toObject().value("user_id").toInteger() == DevBackend::Demo::relativeId
                      && row.toObject().value("subject").toString() == QLatin1String("notify__contacts_new_invite"));
    EXPECT_TRUE(noticed);
    bool listed = false;
    // The row must join A to the id the backend gave for the new relative, so a contact A already
    // had does not count.
    for (const QJsonValue &row : backend.stored(QStringLiteral("contacts")))
        listed = listed
                 || (row.toObject().value("user_id").toInteger() == DevBackend::Demo::relativeId
                     && row.toObject().value("contact_id").toInteger() == me.value("id").toInteger());
    EXPECT_TRUE(listed) << "A's contacts list the new relative";
}
