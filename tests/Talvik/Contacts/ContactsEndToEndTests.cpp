// The family in the contacts tab, a person's page from it and its removal, against the seeded local backend.
#include "Core/Localization/Categories/Contact.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Link/URLHandleable.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Contacts/ContactDetailSectionHeaderView.h"
#include "Talvik/Contacts/ContactDetailTableViewController.h"
#include "Talvik/Contacts/ContactPage.h"
#include "Talvik/Contacts/ContactsTableViewCell.h"
#include "Talvik/Contacts/ContactsTableViewController.h"
#include "Talvik/Feed/UserImageTappable.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/NoAccount.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SignedInUITest.h"
#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"
#include "tests/support/WholeWords.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;
using namespace DevBackend::Demo;

namespace {

// A screen with people's photos on it, as the feed, a post and the notices are.
class PhotoTapScreen : public UIViewController, public virtual UserImageTappable {
protected:
    AccountRef tappedFor() const override { return Account::current()->ref(); }
};

class ContactsEndToEnd : public SignedInUITest {
protected:
    void TearDown() override
    {
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        SignedInUITest::TearDown();
        Defaults::setInvitesEnabled(false);
    }
    QString shot(const QString &name) const
    {
        return QStringLiteral("contacts-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }
    // The tab on screen, once its first load has drawn the family.
    std::shared_ptr<ContactsTableViewController> showTab(int starred, int others)
    {
        navigation = std::make_shared<ContactsNavigationController>();
        auto tab = std::dynamic_pointer_cast<ContactsTableViewController>(navigation->topViewController());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        EXPECT_TRUE(waitUntil([&] {
            return tab->tableView()->numberOfRows(0) == starred && tab->tableView()->numberOfRows(1) == others;
        })) << "the first load draws its rows while the tab is on screen";
        settle();
        return tab;
    }
    static QStringList names(const QList<UserPtr> &people)
    {
        QStringList out;
        for (const UserPtr &person : people)
            out << person->name();
        return out;
    }
    int contactRequests()
    {
        int count = 0;
        for (const QJsonValue &request : backend.requests())
            count += request.toObject().value("path").toString() == QLatin1String("/user/contacts_with_weather");
        return count;
    }
    ContactsTableViewCell *rowOf(ContactsTableViewController &tab, qint64 id)
    {
        for (int section = 0; section < 2; ++section)
            for (int row = 0; row < tab.tableView()->numberOfRows(section); ++row) {
                tab.tableView()->scrollToRow({section, row}, UITableView::ScrollPosition::none, false);
                auto *cell = dynamic_cast<ContactsTableViewCell *>(tab.tableView()->cellForRow({section, row}));
                if (cell && cell->user && cell->user->id() == id)
                    return cell;
            }
        return nullptr;
    }

    std::shared_ptr<UINavigationController> navigation;
};

// Starred then All Contacts, each in the server's order, with place, weather and a tint behind the tablet users; a
// weather the app cannot read leaves the rest of the person; refreshContacts asks the server again, reloadContacts
// only redraws from the store, and the Invite button follows the server's flag.
TEST_P(ContactsEndToEnd, TheFamilyInTheTab)
{
    backend.control(QStringLiteral("user_fields"),
                    {{"user_id", thirdRelativeId},
                     {"fields", QJsonObject{{"weather", QJsonObject{{"temp_f", "warm"}, {"condition", "Hail"}}}}}});
    Defaults::setInvitesEnabled(true);
    auto tab = showTab(2, 3);
    EXPECT_EQ(names(tab->starred()), QStringList({"Ingrid Halvorsen", "Sigrid Moe"}));
    EXPECT_EQ(names(tab->unstarred()), QStringList({"Jonas Halvorsen", "Elsa Brandt", "Petter Nygaard"}));
    EXPECT_TRUE(tab->inviteContactButton->isVisible());

    struct Row {
        qint64 id;
        QString place;
        QString temperature;
        bool weatherIcon;
    };
    const Row rows[] = {
        {tabletUserId, "Portland, OR", "56°F", true},
        {secondTabletUserId, "Chicago, IL", "72°F", true},
        {secondRelativeId, "Chicago, IL", "64°F", true},
        // A temperature that is no number shows none; an unknown condition the unknown picture.
        {thirdRelativeId, "Bergen", "", true},
        {bareRelativeId, "", "", false},
    };
    for (const Row &row : rows) {
        ContactsTableViewCell *cell = rowOf(*tab, row.id);
        ASSERT_TRUE(cell) << row.id;
        EXPECT_EQ(cell->locationLabel->text(), row.place) << row.id;
        EXPECT_EQ(cell->temperatureLabel->text(), row.temperature) << row.id;
        EXPECT_EQ(!cell->weatherImageView->isHidden(), row.weatherIcon) << row.id;
    }
    ContactsTableViewCell *ingrid = rowOf(*tab, tabletUserId);
    EXPECT_TRUE(waitUntil([&] { return ingrid->containerView->gradient() != nullptr; }, 10s))
        << "a tablet user's row lies on the photo's colour";
    ContactsTableViewCell *jonas = rowOf(*tab, secondRelativeId);
    settle();
    EXPECT_FALSE(jonas->containerView->gradient()) << "other rows never get a tint";
    tab->tableView()->scrollToRow({0, 0}, UITableView::ScrollPosition::top, false);
    settle();
    TestScreenshots::save(shot("tab"));

    // A new relative joins on the server; the sign-up notice makes the tab ask again, also while hidden.
    backend.control(QStringLiteral("add_contacts"), {{"count", 1}});
    window->setHidden(true);
    NotificationCenterExt::post(NotificationNameExt::refreshContacts());
    ASSERT_TRUE(waitUntil([&] { return tab->unstarred().size() == 4; }, 10s));
    window->makeKeyAndVisible();
    EXPECT_TRUE(waitUntil([&] { return tab->tableView()->numberOfRows(1) == 4; }, 10s));

    // A removal elsewhere redraws the rows from the store alone.
    const int asked = contactRequests();
    Store::User::remove(bareRelativeId);
    NotificationCenterExt::post(NotificationNameExt::reloadContacts());
    EXPECT_EQ(tab->tableView()->numberOfRows(1), 3);
    settle();
    EXPECT_EQ(contactRequests(), asked) << "reloadContacts sends nothing";

    // The flag is read at each appearance.
    Defaults::setInvitesEnabled(false);
    EXPECT_TRUE(tab->inviteContactButton->isVisible()) << "not while the tab stays on screen";
    window->setHidden(true);
    window->makeKeyAndVisible();
    settle();
    EXPECT_FALSE(tab->inviteContactButton->isVisible());
}

// In the least window and the usual one, at either text size, no word of the tab is broken across lines or cut: the
// large title, and each row's name ("Ingrid Halvorsen"), place and temperature, whole on their lines, a word too wide
// drawn smaller.
TEST_P(ContactsEndToEnd, EveryWordIsWholeInTheLeastWindow)
{
    for (const QSize size : {QSize(360, 640), QSize(390, 844)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        UIScreen::main().resize(size);
        auto tab = showTab(2, 3);
        tab->tableView()->scrollToRow({0, 0}, UITableView::ScrollPosition::top, false);
        tab->tableView()->setContentOffset(QPointF(0, -tab->tableView()->contentInset().top()));
        settle();
        auto *title = qobject_cast<UILabel *>(tab->tableView()->tableHeaderView()->findChild<StyledLabel *>());
        ASSERT_TRUE(title);
        EXPECT_TRUE(title->isVisible());
        EXPECT_EQ(title->text(), LocalizedString::Contact::contacts());
        EXPECT_TRUE(brokenWords(navigation->view()).isEmpty())
            << qPrintable(brokenWords(navigation->view()).join('\n'));
        for (const qint64 id : {tabletUserId, secondTabletUserId, secondRelativeId, thirdRelativeId}) {
            ContactsTableViewCell *row = rowOf(*tab, id);
            ASSERT_TRUE(row) << id;
            settle();
            EXPECT_TRUE(row->nameLabel->isVisible()) << id;
            EXPECT_TRUE(brokenWords(row).isEmpty()) << qPrintable(brokenWords(row).join('\n'));
        }
        if (size.width() == 360)
            saveScreenshot(shot(QStringLiteral("least-window")));
        window->setHidden(true);
        window.reset();
        settle();
    }
}

// Five hundred contacts scrolled from top to bottom: only the rows in view have cells (and a small pool), and only
// the photos of rows that were shown are asked for.
TEST_P(ContactsEndToEnd, FiveHundredContactsKeepCellsAndPhotosToTheRowsShown)
{
    backend.control(QStringLiteral("add_contacts"), {{"count", 495}, {"photos", true}});
    auto tab = showTab(2, 498);
    UITableView *table = tab->tableView();
    QSet<QString> shown;
    size_t mostVisible = table->visibleCells().size();
    for (int row = 0; row < 498; row += 23) {
        table->scrollToRow({1, row}, UITableView::ScrollPosition::top, false);
        QCoreApplication::processEvents();
        const std::vector<UITableViewCell *> visible = table->visibleCells();
        for (UITableViewCell *cell : visible)
            if (auto *contact = dynamic_cast<ContactsTableViewCell *>(cell); contact && contact->user)
                shown.insert(contact->user->mediaKey().value_or(QString()));
        // The pool keeps the cells of the fullest screen so far, whatever the length of the list.
        mostVisible = std::max(mostVisible, visible.size());
        ASSERT_LE(size_t(table->findChildren<ContactsTableViewCell *>().size()), mostVisible + 4) << "row " << row;
    }
    settle();

    int asked = 0;
    for (const QJsonValue &request : backend.requests()) {
        const QJsonObject entry = request.toObject();
        const QString key = entry.value("fields").toObject().value("media_key").toString();
        if (entry.value("path").toString() != QLatin1String("/media/download_redirect")
            || !key.startsWith(QLatin1String("guest-photo-")))
            continue;
        ++asked;
        EXPECT_TRUE(shown.contains(key)) << "a photo of a row never shown: " << qPrintable(key);
    }
    EXPECT_GT(asked, 0);
    EXPECT_LE(asked, shown.size());
}

// A row opens the person's page with that person; the action row offers what the person and this desktop allow;
// removing pops the page at once and the row goes once the server agreed; a refusal and a dropped connection each
// show their banner and keep the person.
TEST_P(ContactsEndToEnd, APageFromTheTabAndItsRemoval)
{
    auto tab = showTab(2, 3);
    const auto open = [&](qint64 id) {
        // Past the double-tap guard of the previous opening, which reads the one clock: moved on at once, it runs on.
        Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now());
        Platform::DateFormatEnvironment::advance(std::chrono::milliseconds(300));
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        const QList<UserPtr> starred = tab->starred();
        const QList<UserPtr> others = tab->unstarred();
        for (int row = 0; row < starred.size(); ++row)
            if (starred.at(row)->id() == id)
                tab->didSelectRowAt(*tab->tableView(), {0, row});
        for (int row = 0; row < others.size(); ++row)
            if (others.at(row)->id() == id)
                tab->didSelectRowAt(*tab->tableView(), {1, row});
        QCoreApplication::processEvents();
        auto page = std::dynamic_pointer_cast<ContactDetailTableViewController>(navigation->topViewController());
        settle();
        return page;
    };

    auto page = open(tabletUserId);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->user()->id(), tabletUserId) << "the page gets the row's person, not only an id";
    std::unique_ptr<QWidget> header(page->tableView()->delegate()->viewForHeaderInSection(*page->tableView(), 0));
    auto *actions = qobject_cast<ContactDetailSectionHeaderView *>(header.get());
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->videoCallButton->isEnabled()) << "the tablet user takes video calls";
    EXPECT_FALSE(actions->voiceCallButton->isEnabled()) << "no desktop handler for tel: links here";
    EXPECT_FALSE(actions->smsButton->isEnabled());
    header.reset();
    ASSERT_TRUE(waitUntil([&] { return page->header() && !page->header()->weatherTemperatureLabel->isHidden(); }));
    EXPECT_EQ(page->header()->weatherTemperatureLabel->text(), QStringLiteral("56°F"));
    settle();
    TestScreenshots::save(shot("tablet-user-page"));

    // The tablet user's editor is the relative's administrator: the server refuses, after the page has gone.
    page->removeContact(page->user());
    EXPECT_NE(navigation->topViewController(), page) << "the page leaves at once";
    ASSERT_TRUE(waitUntil([] { return TestBanners::texts(true).contains("Cannot remove admin users"); }, 10s));
    EXPECT_TRUE(Store::User::from(tabletUserId));
    TestBanners::drop();

    page = open(secondRelativeId);
    ASSERT_TRUE(page);
    settle();
    TestScreenshots::save(shot("relative-page"));
    backend.control(QStringLiteral("cut_reply"), {{"path", "/user/contact_remove"}});
    page->removeContact(page->user());
    ASSERT_TRUE(waitUntil([] { return TestBanners::texts(true).contains("There was an unexpected error."); }, 10s))
        << "a removal without a reply says so";
    EXPECT_TRUE(Store::User::from(secondRelativeId)) << "the server removed Jonas but said nothing; he stays";
    TestBanners::drop();

    page = open(thirdRelativeId);
    ASSERT_TRUE(page);
    page->removeContact(page->user());
    ASSERT_TRUE(waitUntil([] { return !Store::User::from(thirdRelativeId); }, 10s));
    EXPECT_TRUE(waitUntil([&] { return tab->tableView()->numberOfRows(1) == 2; }));
    EXPECT_TRUE(TestBanners::texts(true).isEmpty());
}

// A page opened by id: a tap on a person's photo in a post, a comment or a notice pushes it onto the stack the
// person sees, a "contact" link opens it in a stack of its own. An id the contacts do not hold is looked up on the
// server; found, the page fills; unknown, the noContact banner, and a pushed page closes itself after three seconds
// while a page in its own stack waits for Done.
TEST_P(ContactsEndToEnd, APageOpenedByIdLooksThePersonUp)
{
    auto tab = showTab(2, 3);
    // A post's author tapped on a screen of the tab's stack.
    auto post = std::make_shared<PhotoTapScreen>();
    navigation->pushViewController(post, false);
    settle();
    Store::User::remove(secondRelativeId);
    post->onTapImage(secondRelativeId);
    settle();
    ASSERT_EQ(navigation->viewControllers().size(), 3u) << "pushed above the screen tapped on";
    auto jonas = std::dynamic_pointer_cast<ContactDetailTableViewController>(navigation->topViewController());
    ASSERT_TRUE(jonas);
    ASSERT_TRUE(waitUntil([&] { return jonas->header() && jonas->user(); }, 10s));
    EXPECT_EQ(jonas->user()->id(), secondRelativeId);
    EXPECT_TRUE(Store::User::from(secondRelativeId)) << "the contacts were stored again";
    EXPECT_FALSE(jonas->navigationItem().leftBarButtonItem()) << "a pushed page goes back, it has no Done";
    navigation->popToRootViewController(false);
    settle();

    // The clock stands still: the three seconds pass when the test moves it on.
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    const auto pushed = [&](qint64 id) {
        ContactPage().showContactPage(Account::current()->ref(), id);
        settle();
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << id;
        return std::dynamic_pointer_cast<ContactDetailTableViewController>(navigation->topViewController());
    };
    auto unknown = pushed(4242);
    ASSERT_TRUE(unknown);
    ASSERT_TRUE(waitUntil(
        [] {
            return TestBanners::texts(true).contains(
                "An error occurred trying to view your contact. Please refresh your contact list and "
                "try again.");
        },
        10s));
    Platform::DateFormatEnvironment::advance(2999ms);
    settle();
    EXPECT_EQ(navigation->topViewController(), unknown);
    Platform::DateFormatEnvironment::advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == tab; }, 10s)) << "closes only itself";
    TestBanners::drop();

    // The link as the router takes it from the running program.
    URLHandleable().handle(QUrl(QStringLiteral("lorvane://nativeopen/contact/4242")), true);
    settle();
    std::shared_ptr<ContactDetailNavigationController> modal;
    for (const auto &shown : UIApplication::shared().windows())
        for (auto at = shown->rootViewController(); at; at = at->presentedViewController())
            if (auto own = std::dynamic_pointer_cast<ContactDetailNavigationController>(at))
                modal = own;
    ASSERT_TRUE(modal);
    ASSERT_TRUE(waitUntil([] { return !TestBanners::texts(true).isEmpty(); }, 10s));
    Platform::DateFormatEnvironment::advance(3300ms);
    settle();
    Platform::DateFormatEnvironment::setNow(std::nullopt);
    EXPECT_EQ(modal->viewControllers().size(), 1u) << "a page of its own stack waits for Done";
    ASSERT_TRUE(modal->topViewController()->navigationItem().leftBarButtonItem());
    modal->onTapDone();
    settle();
}

// Two relatives in turn on one installation, each logged in by their own mailed link as the program receives it.
// Maren's pull on the contacts tab is answered by the server at once, but the reply is held up on the way until she
// has logged out and Jonas has logged in; nothing of her family reaches the store, the profile or the tab he sees.
TEST(ContactsTwoRelatives, AReplyForThePreviousRelativeNeverReachesTheNext)
{
    // The app's own features, taken before quiet ones replace the rest: the shell loads the contacts and the profile
    // after each login. All of them are back when the test ends, however it ends: the tests after it open real pages.
    const AppFeatures real = AppFeatures::shared();
    const auto restore = qScopeGuard([&] { AppFeatures::shared() = real; });
    UIViewAnimation::setAnimationsEnabled(false);
    UIScreen::main().resize(TestScreenshots::screenSize());
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Defaults::clear();
    Store::User::clearMemory();
    QuietFeatures::install(std::make_shared<QuietFeatures>());
    AppFeatures::shared().contacts = real.contacts;
    AppFeatures::shared().profile = real.profile;
    AppFeatures::shared().contactPage = real.contactPage;
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    // Two people only Maren knows.
    backend.control(QStringLiteral("add_contacts"), {{"count", 2}});
    const QString path = QStringLiteral("/user/contacts_with_weather");
    const auto requestsOf = [&](qint64 user) {
        int count = 0;
        for (const QJsonValue &request : backend.requests())
            count += request.toObject().value("path").toString() == path
                     && request.toObject().value("user_id").toInteger() == user;
        return count;
    };
    const auto isCurrent = [](qint64 id) {
        const UserPtr current = Store::User::current();
        return current && current->id() == id;
    };

    NetworkLog log;
    auto delegate = std::make_shared<AppDelegate>();
    UIApplication::shared().launch(delegate, {});
    UIApplication::shared().becomeActive();
    auto *tabs = dynamic_cast<MainTabBarController *>(delegate->window->rootViewController().get());
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(waitUntil([&] { return tabs->presentedViewController() != nullptr; }, 10s)) << "the login opens";
    ASSERT_TRUE(UIApplication::shared().handleOpen(QUrl(backend.loginLink())));
    ASSERT_TRUE(waitUntil([&] { return isCurrent(relativeId) && !tabs->presentedViewController(); }, 30s));
    std::shared_ptr<ContactsTableViewController> tab;
    for (const auto &root : tabs->viewControllers())
        if (auto contacts = std::dynamic_pointer_cast<ContactsNavigationController>(root)) {
            tabs->setSelectedViewController(contacts);
            tab = std::dynamic_pointer_cast<ContactsTableViewController>(contacts->viewControllers().front());
        }
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([&] { return tab->tableView()->numberOfRows(1) == 5; }, 10s)) << "Maren's family";

    // The lists asked for at login are all in before the pull: each one the app sent has reached the backend and
    // come back, and none follows while the screens settle (a reply can make a screen ask again).
    const auto allIn = [&] {
        return log.replies(path) == log.requests(path) && log.requests(path) == requestsOf(relativeId);
    };
    ASSERT_TRUE(waitUntil(allIn, 10s));
    settle();
    ASSERT_TRUE(waitUntil(allIn, 10s));
    const qsizetype repliesBefore = log.replies(path);

    // The pull: the server answers with Maren's family, which then waits on the way.
    backend.holdNext(path);
    const int marenAsked = requestsOf(relativeId);
    tab->refresh();
    ASSERT_TRUE(waitUntil([&] { return requestsOf(relativeId) == marenAsked + 1; }, 10s));

    // Maren logs out as the settings do; Jonas logs in with his own link.
    bool loggedOut = false;
    User::logout([&] {
        loggedOut = true;
        NotificationCenterExt::post(NotificationNameExt::logoutFromModal());
    });
    ASSERT_TRUE(waitUntil([&] { return loggedOut && tabs->presentedViewController() != nullptr; }, 10s));
    ASSERT_TRUE(
        UIApplication::shared().handleOpen(QUrl(backend.server().mintLoginLink(DevBackend::Demo::secondRelativeId))));
    ASSERT_TRUE(waitUntil([&] { return isCurrent(DevBackend::Demo::secondRelativeId); }, 30s));
    // Her account's going cancelled the pull: its reply is never taken in, before Jonas's login or after.
    ASSERT_EQ(log.replies(path), repliesBefore + 1) << "Maren's request ended with her account";
    backend.release(path);

    // Every reply in: Maren's late one and each of Jonas's.
    ASSERT_TRUE(waitUntil([&] { return requestsOf(DevBackend::Demo::secondRelativeId) > 0; }, 10s));
    ASSERT_TRUE(waitUntil(
        [&] { return log.replies(path) >= repliesBefore + 1 + requestsOf(DevBackend::Demo::secondRelativeId); }, 30s));
    settle();
    EXPECT_TRUE(isCurrent(DevBackend::Demo::secondRelativeId));
    EXPECT_TRUE(Keychain::session().has_value()) << "Maren's late reply logs nobody out";
    QList<qint64> stored;
    for (const UserPtr &person : Store::User::list())
        stored << person->id();
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, QList<qint64>({tabletUserId, relativeId, thirdRelativeId, secondTabletUserId, bareRelativeId}))
        << "Jonas's family: Maren in it, Jonas and Maren's own guests not";
    EXPECT_EQ(tab->tableView()->numberOfRows(0), 2);
    EXPECT_EQ(tab->tableView()->numberOfRows(1), 3);
    QStringList shown;
    for (const UserPtr &person : tab->starred() + tab->unstarred())
        shown << person->name();
    EXPECT_EQ(shown,
              QStringList({"Ingrid Halvorsen", "Sigrid Moe", "Maren Halvorsen", "Elsa Brandt", "Petter Nygaard"}));

    UIApplication::shared().terminate();
    settle();
    for (const auto &window : UIApplication::shared().windows())
        window->setHidden(true);
    QCoreApplication::processEvents();
    QuietFeatures::install(std::make_shared<QuietFeatures>());
}

INSTANTIATE_TEST_SUITE_P(FontScales, ContactsEndToEnd, ::testing::Values(1.0, 2.0));

} // namespace
