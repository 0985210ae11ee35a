#include "Core/API/Context/APIEnvironment.h"
#include "Core/Model/Enum/Affiliate.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UINavigationController.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/Notifications/PushRouting.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/Banners.h"
#include "tests/support/RecordedPages.h"
#include "tests/support/TestServer.h"
#include "tests/support/UITest.h"
#include "tests/support/Users.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QJsonObject ada{{"id", 5}, {"firstname", "Ada"}, {"lastname", "Lind"}};
const QJsonObject bo{{"id", 6}, {"firstname", "Bo"}, {"lastname", "Ek"}};

QJsonObject entry(qint64 id, bool opened, const QString &subject = QStringLiteral("notify__feed_comment_mypost"))
{
    const QJsonObject data{{"post", QJsonObject{{"id", 100 + id}, {"author", bo}}},
                           {"comment", QJsonObject{{"id", id}, {"author", id % 2 ? ada : bo}}},
                           {"users", QJsonArray{ada}}};
    return QJsonObject{
        {"id", id},
        {"tag", QStringLiteral("t%1").arg(id)},
        {"is_opened", opened},
        {"subject", subject},
        {"text", "fallback"},
        {"created",
         QDateTime::currentDateTimeUtc().addSecs(-3600 * id).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))},
        {"data", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}};
}

QByteArray page(const QJsonArray &notifications)
{
    return QJsonDocument(QJsonObject{{"result", 1000}, {"notifications", notifications}, {"countUnread", 3}})
        .toJson(QJsonDocument::Compact);
}

// Whether the widget, as painted, shows the colour somewhere (text is antialiased, so some pixel is exact).
bool paints(QWidget *widget, const QColor &colour, const QRect &part = QRect(QPoint(0, 0), QSize(-1, -1)))
{
    const QImage image = widget->grab(part).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

// Taps "Close" on every in-app alert that is up, so that none outlives its test.
void closeAlerts()
{
    for (const auto &window : UIApplication::shared().windows())
        for (UIViewController *at = window->rootViewController().get(); at; at = at->presentedViewController().get())
            if (auto *alert = dynamic_cast<UIAlertController *>(at)) {
                for (const auto &action : alert->actions())
                    if (action->style() == UIAlertAction::Style::cancel) {
                        alert->tap(action);
                        break;
                    }
                break;
            }
    settle();
}

// The in-app alert of a notice while the app is in use.
class ActiveReceiver : public PushSubjectNotifyHandleable {
protected:
    bool isApplicationActive() const override { return true; }
};

class NotificationListScreen : public ScaledUITest {
protected:
    void SetUp() override
    {
        ScaledUITest::SetUp();
        EnvConfig::setLocalPortOverride(server.port());
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
        (void)Store::current().removeAllObjects();
        Store::Notification::clearMemory();
        Store::User::clearMemory();
        answerList({});
        answerDismissals(200);
    }
    void TearDown() override
    {
        closeAlerts();
        screen.reset();
        ScaledUITest::TearDown();
        RecordedPages::restore();
        Defaults::setAffiliate(std::nullopt);
        EnvConfig::setLocalPortOverride(0);
        APIEnvironment::setSessionTokenSource({});
    }
    void showScreen()
    {
        screen = std::make_shared<NotificationsTableViewController>();
        Account *account = Account::current();
        ASSERT_TRUE(account);
        screen->receive(account->ref());
        show(std::make_shared<UINavigationController>(screen));
        ASSERT_TRUE(waitUntil([this] { return !server.requests("/notification/list").isEmpty(); }));
        waitUntil([this] { return !screen->refreshControl()->isRefreshing(); });
        settle();
    }
    QString shot(const QString &name) const
    {
        return QStringLiteral("notifications-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }
    NotificationsTableViewSectionTitle *newHeader() const
    {
        return dynamic_cast<NotificationsTableViewSectionTitle *>(screen->tableView()->headerView(0));
    }
    // Every row shown is tall enough for its text and its age: nothing is cut off at the top or the bottom.
    void expectRowsFitTheirText() const
    {
        for (UITableViewCell *visible : screen->tableView()->visibleCells()) {
            auto *cell = dynamic_cast<NotificationsTableViewCell *>(visible);
            ASSERT_TRUE(cell);
            EXPECT_GE(cell->height(), cell->heightForWidth(cell->width()));
            const QWidget *text = cell->textContentLabel;
            EXPECT_GE(text->height(), text->heightForWidth(text->width()));
            EXPECT_LE(cell->createdLabel->geometry().bottom(), cell->contentView()->height());
        }
    }

    // The server answers from its own thread: routes hold copies of the replies, never the fixture's state.
    void answerList(const QByteArray &body) { server.on("/notification/list", TestServer::Reply{200, body}); }
    void answerDismissals(int status) { server.on("/notification/dismissed", TestServer::Reply{status}); }

    TestServer server;
    std::shared_ptr<NotificationsTableViewController> screen;
};

} // namespace

// New and Seen from the first page, a dismissed row moving to Seen, a refused dismissal coming back, and the
// count badge, round for one digit and "99" with its plus sign from 100 on.
TEST_P(NotificationListScreen, NewSeenDismissAndTheCountHeader)
{
    answerList(page({entry(1, false), entry(2, false), entry(3, false, "notify__contacts_birthdays"), entry(4, true),
                     entry(5, true), entry(6, false, "notify__feed_post_added")}));
    showScreen();
    EXPECT_EQ(screen->newNotifications().size(), 3) << "new posts are never listed";
    EXPECT_EQ(screen->seenNotifications().size(), 2);
    expectRowsFitTheirText();
    auto *header = newHeader();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->countLabel->text(), "3");
    EXPECT_TRUE(header->plusLabel->isHidden());
    QWidget *badge = header->countView;
    EXPECT_GE(badge->width(), badge->height()) << "one digit sits in a circle";
    EXPECT_DOUBLE_EQ(UIViewExt::cornerRadius(badge), badge->height() / 2.0);
    EXPECT_TRUE(paints(badge, Qt::white, header->countLabel->geometry())) << "white digits on the badge";
    saveScreenshot(shot("1-new-and-seen"));
    TestScreenshots::save(shot("badge-3"), header);

    screen->dismiss({0, 0});
    EXPECT_EQ(screen->newNotifications().size(), 2);
    EXPECT_EQ(screen->seenNotifications().first().id, 1);
    ASSERT_TRUE(waitUntil([this] { return !server.requests("/notification/dismissed").isEmpty(); }));
    saveScreenshot(shot("2-dismissed-row"));

    answerDismissals(500);
    screen->dismiss({0, 0});
    EXPECT_EQ(screen->newNotifications().size(), 1);
    ASSERT_TRUE(waitUntil([this] { return screen->newNotifications().size() == 2; }))
        << "a refused dismissal brings the notice back";

    QJsonArray many;
    for (int i = 1; i <= 100; ++i)
        many.append(entry(i, false));
    answerList(page(many));
    screen->refresh();
    ASSERT_TRUE(waitUntil([this] { return screen->newNotifications().size() == 100; }));
    waitUntil([this] { return !screen->refreshControl()->isRefreshing(); });
    settle();
    header = newHeader();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->countLabel->text(), "99");
    EXPECT_FALSE(header->plusLabel->isHidden());
    EXPECT_DOUBLE_EQ(UIViewExt::cornerRadius(header->countView), header->countView->height() / 2.0);
    saveScreenshot(shot("3-99-plus-header"));
    TestScreenshots::save(shot("badge-99-plus"), header);

    // An empty first page leaves nothing of the old list.
    answerList(page({}));
    screen->refresh();
    ASSERT_TRUE(waitUntil([this] { return screen->newNotifications().isEmpty(); }));
    EXPECT_TRUE(Store::Notification::list().isEmpty());
    // Nothing to dismiss: the bar's Dismiss All shows itself disabled.
    waitUntil([this] { return !screen->refreshControl()->isRefreshing(); });
    settle();
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem()->isEnabled());
    saveScreenshot(shot("7-nothing-left"));
}

// Read further down the list, a refresh that brings three newer notices above leaves the notice at the top of the
// view where it was on screen: by its index another notice stood there.
TEST_P(NotificationListScreen, NewerNoticesAboveLeaveTheOneBeingReadInPlace)
{
    QJsonArray older;
    for (int id = 10; id < 40; ++id)
        older.append(entry(id, false));
    answerList(page(older));
    showScreen();
    UITableView *list = screen->tableView();
    list->scrollToRow({0, 12}, UITableView::ScrollPosition::top, false);
    list->setContentOffset(list->contentOffset() + QPointF(0, 10));
    settle();
    // Where the notice stands in the view, when it has a row there.
    const auto shownAt = [this, list](qint64 id) -> std::optional<int> {
        const QList<Notification> shown = screen->newNotifications();
        for (int row = 0; row < shown.size(); ++row)
            if (shown.at(row).id == id)
                if (UITableViewCell *cell = list->cellForRow({0, row}))
                    return cell->mapTo(list->viewport(), QPoint()).y();
        return std::nullopt;
    };
    const qint64 reading = screen->newNotifications().at(12).id;
    const auto place = shownAt(reading);
    ASSERT_TRUE(place);
    ASSERT_LT(*place, 0) << "part way out of view";

    QJsonArray newer{entry(1, false), entry(2, false), entry(3, false)};
    for (const QJsonValue &notice : older)
        newer.append(notice);
    answerList(page(newer));
    screen->refresh();
    ASSERT_TRUE(waitUntil([this] { return screen->newNotifications().size() == 33; }));
    waitUntil([this] { return !screen->refreshControl()->isRefreshing(); });
    settle();
    EXPECT_EQ(screen->newNotifications().first().id, 1) << "the newer notices came first";
    EXPECT_EQ(shownAt(reading), place);
}

TEST_P(NotificationListScreen, InAppAlertOverTheList)
{
    answerList(page({entry(4, true), entry(2, true)}));
    showScreen();
    expectRowsFitTheirText();
    Notification notice = JSONDecoder::apiDecoder().decode<Notification>(QJsonValue(entry(7, false))).value();
    ActiveReceiver receiver;
    receiver.handle(notice, PushSubject::Notify::newCommentMyPost);
    saveScreenshot(shot("4-in-app-alert"));
    expectRowsFitTheirText();
}

// The photo is the stored contact's; a tap opens the person by the notification's own id, the relative's own
// photo opens the profile, and a row opens what it is about.
TEST_P(NotificationListScreen, PhotoTapsAndRowsOpenThePerson)
{
    Store::User::setList({user(R"({"id":5,"firstname":"Ada","lastname":"Lind","media_key":"ada-photo"})")});
    Store::User::setCurrent(user(R"({"id":6,"firstname":"Bo","lastname":"Ek"})"));
    QStringList &opened = RecordedPages::install()->opened;
    QJsonObject noUser = entry(9, true, "notify__contacts_new_invite");
    noUser["data"] = QStringLiteral("{}");
    answerList(page({entry(1, true), entry(2, true), entry(3, false, "notify__contacts_birthdays"), noUser}));
    showScreen();
    ASSERT_EQ(screen->seenNotifications().size(), 3);
    auto cell = [this](int section, int row) {
        screen->tableView()->scrollToRow({section, row}, UITableView::ScrollPosition::none, false);
        settle();
        return dynamic_cast<NotificationsTableViewCell *>(screen->tableView()->cellForRow({section, row}));
    };
    ASSERT_TRUE(cell(1, 0) && cell(1, 1) && cell(1, 2));
    EXPECT_EQ(cell(1, 0)->profileImageView->mediaKey(), "ada-photo") << "a stored contact's photo";
    EXPECT_EQ(cell(1, 1)->profileImageView->mediaKey(), std::nullopt) << "no stored contact: the default photo";

    struct Case {
        IndexPath row;
        QStringList opens;
    };
    const QList<Case> taps = {
        {{1, 0}, {"ContactDetail 5"}}, // Ada, a stored contact
        {{1, 1}, {"Profile"}},         // Bo, the relative
        {{1, 2}, {}},                  // nobody to open
        {{0, 0}, {"ContactDetail 5"}}, // a birthday's first person
    };
    for (const Case &c : taps) {
        opened.clear();
        cell(c.row.section, c.row.row)->onTapProfileImage();
        EXPECT_EQ(opened, c.opens) << c.row.section << "/" << c.row.row;
    }

    opened.clear();
    screen->tableView()->delegate()->didSelectRowAt(*screen->tableView(), {0, 0});
    EXPECT_EQ(opened, QStringList{"ContactDetail 5"});
    EXPECT_TRUE(screen->newNotifications().isEmpty()) << "the opened birthday moves to Seen";
    ASSERT_TRUE(waitUntil([this] { return !server.requests("/notification/opened").isEmpty(); }));
    EXPECT_EQ(server.requests("/notification/opened").first().field("notify_id"), "3");
}

// Older pages follow the oldest notification the server has sent, not a push listed since: a push is stamped with
// the moment it arrived, so paging from it would fetch the newest page again and never reach the older ones.
TEST_P(NotificationListScreen, PagingAfterAPushReachesOlderNotifications)
{
    // Thirty notifications a page (more than the window shows), an hour apart, the newest first, each page older than
    // its "before".
    server.on("/notification/list", [](const TestServer::Request &request) {
        const QString before = request.field("before");
        const QDateTime limit = before.isEmpty() ? QDateTime::currentDateTimeUtc().addSecs(60)
                                                 : QDateTime::fromString(before.left(19), Qt::ISODate);
        QJsonArray notifications;
        for (int id = 1; id <= 40 && notifications.size() < 30; ++id)
            if (QDateTime::currentDateTimeUtc().addSecs(-3600 * id) < limit.addSecs(-1))
                notifications.append(entry(id, true));
        return TestServer::Reply{200, page(notifications)};
    });
    showScreen();
    ASSERT_EQ(screen->seenNotifications().size(), 30);

    Notification push = JSONDecoder::apiDecoder().decode<Notification>(QJsonValue(entry(50, false))).value();
    push.created = QDateTime::currentDateTimeUtc();
    Store::Notification::insert(push);
    // The push shows when the person comes back to the list.
    screen->navigationController()->pushViewController(std::make_shared<UIViewController>(), false);
    settle();
    screen->navigationController()->popViewController(false);
    settle();
    ASSERT_EQ(screen->newNotifications().size(), 1);

    // One new row: the fifth row from the end asks for the next page.
    for (UITableViewCell *cell : screen->tableView()->visibleCells()) {
        screen->tableView()->delegate()->willDisplayCell(*screen->tableView(), *cell, {1, 31 - 6});
        break;
    }
    EXPECT_TRUE(waitUntil([this] { return screen->seenNotifications().size() == 40; }, std::chrono::seconds(5)))
        << "the older notifications were never loaded";
    settle();
    expectRowsFitTheirText();
    saveScreenshot(shot("6-push-and-older-page"));
}

// A server that answers an older page with what the list holds already (it ignores "before", or its entries are not
// older) ends paging: the list asks once, not again each time its bottom rows are drawn.
TEST_P(NotificationListScreen, AnOlderPageWithNothingNewEndsPaging)
{
    QJsonArray same;
    for (int id = 1; id <= 30; ++id)
        same.append(entry(id, true));
    answerList(page(same));
    showScreen();
    ASSERT_EQ(screen->seenNotifications().size(), 30);
    const qsizetype first = server.requests("/notification/list").size();

    screen->tableView()->scrollToRow({1, 29}, UITableView::ScrollPosition::bottom, false);
    for (UITableViewCell *cell : screen->tableView()->visibleCells()) {
        screen->tableView()->delegate()->willDisplayCell(*screen->tableView(), *cell, {1, 30 - 5});
        break;
    }
    waitUntil([] { return false; }, std::chrono::milliseconds(1500));
    screen->tableView()->reloadData();
    settle();
    EXPECT_LE(server.requests("/notification/list").size() - first, 1);
    EXPECT_EQ(screen->seenNotifications().size(), 30) << "nothing listed twice";
}

// A refused session hands the refusal to the feed beneath, then shows the failure as any failed load does; the
// list stays as it was.
TEST_P(NotificationListScreen, RefusedSessionGoesToTheFeed)
{
    answerList(page({entry(1, false)}));
    showScreen();
    std::optional<qint64> code;
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::notAuthorized(), [&](const Platform::Notification &n) {
            if (const auto *error = std::any_cast<DefaultAPIResultError>(&n.object))
                code = error->code();
        });
    answerList(R"({"result":1001})");
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return TestBanners::texts(true).contains("Unable to refresh your notifications."); }));
    Platform::NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(screen->newNotifications().size(), 1);
    EXPECT_FALSE(screen->refreshControl()->isRefreshing());
}

// The corvana edition paints the count badge, its plus sign and the Dismiss action in its accessible colour; the
// other editions keep the layout's purple.
// A list keeps to the account it was opened for: once that account has ended, a refresh asks nothing, also when the
// next account is logged in; a list opened then lists the next account's notifications.
TEST_P(NotificationListScreen, AListKeepsToTheAccountItWasOpenedFor)
{
    showScreen();
    const std::shared_ptr<NotificationsTableViewController> opened = screen;
    Account::end();
    server.clearRequests();
    opened->refresh();
    EXPECT_FALSE(opened->refreshControl()->isRefreshing());

    showScreen();
    ASSERT_NE(screen, opened);
    EXPECT_EQ(server.requests("/notification/list").size(), 1) << "only the next account's list asked";
}

TEST_P(NotificationListScreen, BrandedColours)
{
    QJsonArray many;
    for (int i = 1; i <= 100; ++i)
        many.append(entry(i, false));
    answerList(page(many));
    struct Case {
        std::optional<Affiliate> affiliate;
        QColor colour;
    };
    for (const Case &c : QList<Case>{{std::nullopt, UIColor::buttonPurple()},
                                     {Affiliate::vesk, UIColor::buttonPurple()},
                                     {Affiliate::corvana, QColor()}}) {
        Defaults::setAffiliate(c.affiliate);
        const QColor expected = c.colour.isValid() ? c.colour : UIColor::brandAccessible();
        if (!screen)
            showScreen();
        screen->tableView()->reloadData();
        settle();
        auto *header = newHeader();
        ASSERT_TRUE(header);
        EXPECT_EQ(UILayer::of(header->countView)->backgroundColor(), expected);
        EXPECT_TRUE(paints(header->plusLabel, expected));
        const auto swipe =
            screen->tableView()->delegate()->trailingSwipeActionsConfigurationForRowAt(*screen->tableView(), {0, 0});
        ASSERT_TRUE(swipe && swipe->actions.size() == 1);
        EXPECT_EQ(swipe->actions.front().backgroundColor, expected);
        if (c.affiliate == Affiliate::corvana)
            TestScreenshots::save(shot("badge-corvana"), header);
    }
}

INSTANTIATE_TEST_SUITE_P(FontScales, NotificationListScreen, ::testing::Values(1.0, 2.0));
