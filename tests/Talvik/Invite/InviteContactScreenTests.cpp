#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIWindow.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Contacts/ContactsTableViewController.h"
#include "Talvik/Invite/InviteContactViewController.h"
#include "Talvik/Invite/VCardChoiceViewController.h"
#include "Talvik/Invite/VCardReader.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/support/Banners.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShellFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString corpus(const char *name)
{
    return QStringLiteral(TALVIK_FUZZ_CORPUS "/vcard/") + QLatin1String(name);
}

// The topmost screen of the flow a top-level presentation shows in a window of its own.
UIViewController *presentedFlow()
{
    for (const auto &shown : UIApplication::shared().windows())
        if (!shown->isHidden() && shown->rootViewController() && shown->rootViewController()->presentedViewController())
            return &UIViewControllerExt::topmostViewController(*shown->rootViewController());
    return nullptr;
}

class InviteScreen : public ShellScreenTest {
protected:
    void SetUp() override
    {
        ShellScreenTest::SetUp();
        Keychain::setSession(QStringLiteral("session-a"));
        server.on(QStringLiteral("/invite/send"), TestServer::Reply{200, R"({"result":1000})"});
    }
    void TearDown() override
    {
        InviteContactViewController::contactFileChooser() = {};
        ShellScreenTest::TearDown();
    }

    // The screen as the contacts tab's Invite Contact button opens it: pushed on the tab's stack.
    std::shared_ptr<InviteContactViewController> showOnTab()
    {
        Defaults::setInvitesEnabled(true);
        stack = std::make_shared<ContactsNavigationController>();
        tab = stack->topViewController();
        show(stack);
        auto *contacts = dynamic_cast<ContactsTableViewController *>(tab.get());
        if (!contacts || !contacts->inviteContactButton->isVisible())
            return nullptr;
        contacts->inviteContactButton->click();
        settle();
        EXPECT_EQ(stack->viewControllers().size(), 2u) << "pushed on the tab's own stack, not in a flow of its own";
        EXPECT_EQ(presentedFlow(), nullptr);
        return std::dynamic_pointer_cast<InviteContactViewController>(stack->topViewController());
    }

    void chooseFile(const QString &path)
    {
        InviteContactViewController::contactFileChooser() = [path](QWidget *) { return std::optional<QString>(path); };
    }

    // Select Contact clicked as a person does, and the file read.
    static void selectContact(InviteContactViewController &screen)
    {
        QTest::mouseClick(screen.selectContactButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !screen.isReadingContactFile(); }));
    }

    static void type(InviteContactViewController &screen, const QString &first, const QString &last,
                     const QString &email)
    {
        screen.firstNameTextField->setText(first);
        screen.lastNameTextField->setText(last);
        screen.emailTextField->setText(email);
    }

    std::shared_ptr<UIViewController> tab;
    std::shared_ptr<UINavigationController> stack;
};

} // namespace

// A typed invitation from the contacts tab: the send button comes alive once the three fields are filled, the
// trimmed values go out without a phone or birthday, and a sent invitation goes back to the tab with a green banner.
TEST_F(InviteScreen, TypedInvitationFromTheTab)
{
    auto screen = showOnTab();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->sendInviteButton->isEnabled());
    type(*screen, QStringLiteral(" Ola "), QStringLiteral("Lind\n"), QStringLiteral("  ola@family.example "));
    QTest::keyClick(screen->emailTextField->textField(), Qt::Key_Return);
    ASSERT_TRUE(screen->sendInviteButton->isEnabled());
    screen->onTapSendInvite();
    EXPECT_FALSE(screen->sendInviteButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() == tab; }));
    const auto sent = server.requests(QStringLiteral("/invite/send"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].field("firstname"), QStringLiteral("Ola"));
    EXPECT_EQ(sent[0].field("lastname"), QStringLiteral("Lind"));
    EXPECT_EQ(sent[0].field("email"), QStringLiteral("ola@family.example"));
    EXPECT_FALSE(sent[0].hasField("phone") || sent[0].hasField("birthday"));
    EXPECT_EQ(sent[0].header("x-auth-session"), QStringLiteral("session-a"));
    EXPECT_EQ(TestBanners::texts(), QStringList{"Invitation sent successfully."});
}

// Send follows the typing itself: it comes alive with the last character of the third field, with no return, Tab
// or click elsewhere, greys out when a field is emptied again, and a click on it sends.
TEST_F(InviteScreen, SendFollowsEveryEdit)
{
    auto screen = showOnTab();
    ASSERT_TRUE(screen);
    QTest::keyClicks(screen->firstNameTextField->textField(), QStringLiteral("Ola"));
    QTest::keyClicks(screen->lastNameTextField->textField(), QStringLiteral("Lind"));
    QTest::keyClicks(screen->emailTextField->textField(), QStringLiteral("ola@family.exampl"));
    EXPECT_TRUE(screen->sendInviteButton->isEnabled());
    screen->lastNameTextField->textField()->selectAll();
    QTest::keyClick(screen->lastNameTextField->textField(), Qt::Key_Backspace);
    EXPECT_FALSE(screen->sendInviteButton->isEnabled());
    QTest::keyClicks(screen->lastNameTextField->textField(), QStringLiteral("Lind"));
    QTest::keyClicks(screen->emailTextField->textField(), QStringLiteral("e"));
    ASSERT_TRUE(screen->sendInviteButton->isEnabled());
    QTest::mouseClick(screen->sendInviteButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() == tab; }));
    const auto sent = server.requests(QStringLiteral("/invite/send"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].field("email"), QStringLiteral("ola@family.example"));
}

// A missing field is caught at the tap; a refusal shows its code's text; a dropped connection the generic text.
// Each time the fields stay, the lock is let go, and the button comes back with the next return or click outside.
TEST_F(InviteScreen, RefusedAndFailedSendsKeepTheForm)
{
    auto screen = showOnTab();
    ASSERT_TRUE(screen);
    type(*screen, QStringLiteral("Ola"), QStringLiteral("  "), QStringLiteral("ola@family.example"));
    screen->sendInviteButton->setEnabled(true);
    screen->onTapSendInvite();
    EXPECT_EQ(TestBanners::texts(), QStringList{"Make sure to fill out all fields."});
    EXPECT_FALSE(screen->sendInviteButton->isEnabled());
    EXPECT_FALSE(screen->isInviteLocked());
    EXPECT_TRUE(server.requests(QStringLiteral("/invite/send")).isEmpty());
    screen->lastNameTextField->setText(QStringLiteral("Lind"));

    struct Case {
        int code; // 0: the connection is refused
        QString banner;
    };
    const QList<Case> cases = {
        {3855, "Invalid email address"},
        {3856, "Invalid phone number"},
        {3857, "Invalid date of birth"},
        {3858, "Invite failed to send. Please try again."},
        {3860, "Invite failed to send. Please try again."},
        {3861, "The email address provided is already registered to one of your contacts"},
        {3862, "The email address provided is already registered to your account"},
        {3863, "The email address provided has already been invited to your family"},
        {1001, "Invite failed to send. Please try again."},
        {0, "Invite failed to send. Please try again."},
    };
    for (const Case &c : cases) {
        TestBanners::drop();
        server.on(QStringLiteral("/invite/send"),
                  TestServer::Reply{200, QStringLiteral(R"({"result":%1})").arg(c.code).toUtf8()});
        if (c.code == 0)
            EnvConfig::setLocalPortOverride(TestServer::unusedPort());
        screen->onTapScreen();
        ASSERT_TRUE(screen->sendInviteButton->isEnabled()) << c.code;
        screen->onTapSendInvite();
        ASSERT_TRUE(waitUntil([&] { return !screen->isInviteLocked(); })) << c.code;
        EXPECT_TRUE(TestBanners::texts().contains(c.banner)) << c.code << qPrintable(TestBanners::texts().join('|'));
        EXPECT_FALSE(screen->sendInviteButton->isEnabled());
        EXPECT_EQ(screen->email(), QStringLiteral("ola@family.example"));
        EXPECT_EQ(stack->topViewController(), screen);
        EnvConfig::setLocalPortOverride(server.port());
    }
}

// Select Contact reads a contact file: one card fills the form at once, with its number in international form and
// its birthday's day; a file of several lists them by name to choose from; an unreadable, empty or oversized file
// says so and changes nothing.
TEST_F(InviteScreen, SelectContactReadsAContactFile)
{
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        auto screen = showOnTab();
        ASSERT_TRUE(screen);
        screenshot(QStringLiteral("invite-empty"));
        chooseFile(corpus("one-card.vcf"));
        selectContact(*screen);
        EXPECT_EQ(screen->firstName(), QStringLiteral("Ola"));
        EXPECT_EQ(screen->lastName(), QStringLiteral("Lind"));
        EXPECT_EQ(screen->email(), QStringLiteral("ola@family.example"));
        EXPECT_EQ(screen->phoneNumber, QStringLiteral("+1 202-555-0143"));
        EXPECT_EQ(screen->birthday, QStringLiteral("1950-02-28"));
        EXPECT_EQ(screen->selectContactButton->title(), QStringLiteral("Select a Different Contact"));
        EXPECT_TRUE(screen->sendInviteButton->isEnabled());
        screenshot(QStringLiteral("invite-after-import"));

        chooseFile(corpus("several-cards.vcf"));
        selectContact(*screen);
        settle();
        auto *choice = dynamic_cast<VCardChoiceViewController *>(stack->topViewController().get());
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->contacts().size(), 3);
        screenshot(QStringLiteral("invite-card-choice"));
        choice->didSelectRowAt(*choice->tableView(), IndexPath{0, 1});
        settle();
        EXPECT_EQ(stack->topViewController(), screen);
        EXPECT_EQ(screen->firstName(), QStringLiteral("Elsa Marie"));
        EXPECT_EQ(screen->phoneNumber, QStringLiteral("+1 202-555-0199"));
        EXPECT_EQ(screen->birthday, std::nullopt) << "a second pick clears what the first had";
        TearDown();
        SetUp();
    }

    auto screen = showOnTab();
    ASSERT_TRUE(screen);
    type(*screen, QStringLiteral("Kept"), QStringLiteral("Name"), QStringLiteral("kept@family.example"));
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.vcf"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString huge = dir.filePath(QStringLiteral("huge.vcf"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(VCardReader::maximumFileSize + 1));
    }
    const struct {
        QString path;
        QString banner;
    } refusals[] = {
        {corpus("broken.vcf").replace("broken", "absent"), "This contact file could not be read."},
        {empty, "No contacts were found in this file."},
        {huge, "This contact file is too large. Choose one smaller than 32 MB."},
    };
    for (const auto &r : refusals) {
        TestBanners::drop();
        chooseFile(r.path);
        selectContact(*screen);
        EXPECT_EQ(TestBanners::texts(), QStringList{r.banner});
        EXPECT_EQ(screen->firstName(), QStringLiteral("Kept"));
    }
    // A cancelled chooser changes nothing.
    InviteContactViewController::contactFileChooser() = [](QWidget *) { return std::optional<QString>(); };
    selectContact(*screen);
    EXPECT_EQ(screen->email(), QStringLiteral("kept@family.example"));
}

// A contact file is read on a worker: right after the click the form is as it was and Select Contact waits, with
// a turning indicator, so that a second click starts no second read; the contact fills the form once read. A screen
// closed meanwhile is left alone.
TEST_F(InviteScreen, AContactFileIsReadWhileTheWindowStaysFree)
{
    int chosen = 0;
    const auto chooseOneCard = [&] {
        InviteContactViewController::contactFileChooser() = [&](QWidget *) {
            ++chosen;
            return std::optional<QString>(corpus("one-card.vcf"));
        };
    };
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        auto screen = showOnTab();
        ASSERT_TRUE(screen);
        chooseOneCard();
        chosen = 0;
        QTest::mouseClick(screen->selectContactButton, Qt::LeftButton);
        EXPECT_EQ(chosen, 1);
        EXPECT_TRUE(screen->isReadingContactFile());
        EXPECT_EQ(screen->firstName(), QString()) << "read on the main thread";
        EXPECT_FALSE(screen->selectContactButton->isEnabled());
        EXPECT_TRUE(screen->readingIndicator->isVisible() && screen->readingIndicator->isAnimating());
        // The picture is taken before the read can come back: only the layout is brought up to date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        TestScreenshots::save(QStringLiteral("shell-invite-reading-%1").arg(scale, 0, 'f', 1));
        QTest::mouseClick(screen->selectContactButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !screen->isReadingContactFile(); }));
        EXPECT_EQ(chosen, 1) << "a second chooser while the first file is read";
        EXPECT_EQ(screen->firstName(), QStringLiteral("Ola"));
        EXPECT_EQ(screen->email(), QStringLiteral("ola@family.example"));
        EXPECT_TRUE(screen->selectContactButton->isEnabled());
        EXPECT_FALSE(screen->readingIndicator->isVisible());
        TearDown();
        SetUp();
    }

    auto screen = showOnTab();
    ASSERT_TRUE(screen);
    chooseOneCard();
    QTest::mouseClick(screen->selectContactButton, Qt::LeftButton);
    ASSERT_TRUE(screen->isReadingContactFile());
    std::weak_ptr<InviteContactViewController> closed = screen;
    stack->popViewController(false);
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return closed.expired(); }));
    QTest::qWait(100);
    EXPECT_EQ(stack->topViewController(), tab);
    EXPECT_TRUE(TestBanners::texts().isEmpty());
}

// Opened by a link, the screen is a flow of its own: Done closes it without sending; a sent invitation closes it
// and the green banner follows once it has gone.
TEST_F(InviteScreen, TheLinksFlowClosesByDoneOrBySending)
{
    // The screen the link came over, where the banner shows once the flow has gone.
    show(std::make_shared<UIViewController>());
    InviteStoryboard::present();
    waitUntil([] { return presentedFlow() != nullptr; });
    auto *screen = dynamic_cast<InviteContactViewController *>(presentedFlow());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->navigationItem().leftBarButtonItem());
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->title(), QStringLiteral("Done"));
    screen->navigationItem().leftBarButtonItem()->trigger();
    ASSERT_TRUE(waitUntil([] { return presentedFlow() == nullptr; }));
    EXPECT_TRUE(server.requests(QStringLiteral("/invite/send")).isEmpty());

    InviteStoryboard::present();
    waitUntil([] { return presentedFlow() != nullptr; });
    screen = dynamic_cast<InviteContactViewController *>(presentedFlow());
    ASSERT_TRUE(screen);
    type(*screen, QStringLiteral("Ola"), QStringLiteral("Lind"), QStringLiteral("ola@family.example"));
    screen->onTapScreen();
    screen->onTapSendInvite();
    ASSERT_TRUE(waitUntil([] { return presentedFlow() == nullptr; }));
    ASSERT_TRUE(waitUntil([] { return !TestBanners::texts().isEmpty(); }));
    EXPECT_EQ(TestBanners::texts(), QStringList{"Invitation sent successfully."});
}
