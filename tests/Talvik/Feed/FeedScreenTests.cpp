#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/Localization/Categories/Dashboard.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Usage.h"
#include "Core/Model/PendingPost.h"
#include "Core/Model/User.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/FeatureHighlightOverlay.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Contacts/ContactDetailHeaderView.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Feed/FeedSupportViews.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/PostActionAlertable.h"
#include "Talvik/Feed/PostCell.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Feed/UserPostsTableViewController.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/ImageView/CascadingImagesView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Upload/UploadTableHeaderReplaceableView.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Ids.h"
#include "tests/support/LoggedEvents.h"
#include "tests/support/NoAccount.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/RecordedPages.h"
#include "tests/support/RouteTables.h"
#include "tests/support/Screenshots.h"
#include "tests/support/UITest.h"
#include "tests/support/UnnamedButtons.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWheelEvent>

using namespace std::chrono_literals;

namespace {

std::shared_ptr<User> person(qint64 id, const QString &firstName)
{
    return JSONDecoder::apiDecoder()
        .decode<std::shared_ptr<User>>(QJsonValue(QJsonObject{{"id", id}, {"firstname", firstName}}))
        .value();
}

void screenshot(const QString &name, double scale)
{
    settle();
    TestScreenshots::save(QStringLiteral("feed-%1-%2").arg(name).arg(scale, 0, 'f', 1));
}

// The single-post screen of the post actions, as the post detail screens will adopt them.
class SinglePostScreen : public UIViewController, public PostActionAlertable {
public:
    explicit SinglePostScreen(std::optional<Post> post)
        : post(std::move(post))
    {
    }
    std::optional<Post> post;
    std::optional<qint64> postID() const override { return post ? std::optional(post->id) : std::nullopt; }
    std::optional<Post> optionalPost() const override { return post; }
    std::shared_ptr<UIViewController> postActionScreen() override { return shared_from_this(); }
};

// Maren, logged in, edits a tablet's settings: the feed offers her usage and admin tools buttons.
void signInAsATabletsEditor()
{
    Keychain::setSession(QStringLiteral("no-server"));
    Store::User::setCurrent(person(DevBackend::Demo::relativeId, QStringLiteral("Maren")));
    const auto tablet = JSONDecoder::apiDecoder()
                            .decode<std::shared_ptr<User>>(QJsonValue(
                                QJsonObject{{"id", 7}, {"firstname", "Tablet"}, {"role", "grandma"}, {"editor", "1"}}))
                            .value();
    Store::User::setList({tablet});
}

// The games dashboard and the admin tools, counted instead of opened.
struct Openings : QuietFeatures {
    int games = 0;
    int adminTools = 0;
    Account *adminToolsFor = nullptr;
    void openGameCenter() override { ++games; }
    void openAdminTools(const AccountRef &account) override
    {
        ++adminTools;
        adminToolsFor = account.get();
    }
};

FeatureHighlightOverlay *shownHighlight()
{
    for (auto *overlay : UIScreen::main().widget()->findChildren<FeatureHighlightOverlay *>())
        if (overlay->isVisible())
            return overlay;
    return nullptr;
}

struct NoFeedNeighbours : QuietFeatures {
    std::shared_ptr<UIBarButtonItem> makeBarButtonItem(UIViewController &) override { return nullptr; }
    QWidget *makeUploadHeader(FeedTableViewController &) override { return nullptr; }
    std::shared_ptr<UIBarButtonItem> makeAdminBarButtonItem(std::function<void()>) override { return nullptr; }
};

// A clean installation with the feed in its navigation controller on the test screen.
// Every picture on the screen has arrived (or failed): no spinner turns.
bool picturesSettled(QWidget *root)
{
    QCoreApplication::processEvents();
    for (const auto *view : root->findChildren<ActivityIndicatedImageView *>())
        if (view->isVisible() && view->activityIndicator() && view->activityIndicator()->isAnimating())
            return false;
    return true;
}

class FeedScreen : public ScaledUITest {
protected:
    void SetUp() override
    {
        ScaledUITest::SetUp();
        forgetTheAccount();
        PendingPostStore::setAll({});
        // No bell, admin button or upload header unless a test puts the app's own back (from `app`).
        app = AppFeatures::shared();
        const auto none = std::make_shared<NoFeedNeighbours>();
        AppFeatures::shared().notifications = none;
        AppFeatures::shared().pendingPosts = none;
        AppFeatures::shared().settings = none;
    }
    void TearDown() override
    {
        feed.reset();
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        AppFeatures::shared().games = app.games;
        AppFeatures::shared().notifications = app.notifications;
        AppFeatures::shared().pendingPosts = app.pendingPosts;
        AppFeatures::shared().settings = app.settings;
        ScaledUITest::TearDown();
    }

    void showFeed()
    {
        feed = std::make_shared<FeedTableViewController>();
        navigation = std::make_shared<UINavigationController>(feed);
        show(navigation);
        QCoreApplication::processEvents();
    }

    // The demo relative, signed in against the backend.
    static void signIn(E2EBackend &backend)
    {
        Keychain::setSession(backend.session());
        Store::User::setCurrent(person(DevBackend::Demo::relativeId, QStringLiteral("Maren")));
    }

    // The feed is the account's: none once it has gone.
    static bool feedLoading()
    {
        Account *account = Account::current();
        return account && account->feed().isLoading();
    }

    bool waitForLoad() const
    {
        return waitUntil([] { return !feedLoading(); }, 30s);
    }

    // Until the feed's pictures in view are in, or 30 s.
    void waitForPictures() const
    {
        waitUntil([this] { return picturesSettled(feed->tableView()); }, 30s);
    }

    std::shared_ptr<FeedTableViewController> feed;
    AppFeatures app;
    std::shared_ptr<UINavigationController> navigation;
};

} // namespace

// The whole road against the local backend: the cache first, the first page, the next page at row N-4, refresh,
// hide and delete through the post actions, and a refused session that leaves nothing of the account.
TEST_P(FeedScreen, AgainstTheLocalBackend)
{
    // Pulling to refresh reloads only while the network is up.
    const RouteTables online{true};
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    signIn(backend);
    // More posts than one page, one of them the relative's own, newest.
    for (int i = 0; i < 24; ++i)
        backend.postAs(DevBackend::Demo::secondRelativeId, QStringLiteral("Garden, day %1").arg(i));
    const qint64 own = backend.postAs(DevBackend::Demo::relativeId, QStringLiteral("Mine"));

    Post cached;
    cached.id = 999999;
    cached.summary = QStringLiteral("from the cache");
    cached.posted = QDateTime::currentDateTimeUtc();
    Store::Post::setRecentPosts({cached});

    // The first page's reply is held, so that the cached page is seen before it.
    backend.holdNext("/feed/recent");
    showFeed();
    EXPECT_EQ(ids(feed->posts()), QList<qint64>{999999}) << "the cached page shows before any reply";
    backend.release("/feed/recent");
    ASSERT_TRUE(waitForLoad());
    ASSERT_EQ(feed->posts().size(), 20);
    EXPECT_EQ(feed->posts().first().id, own);
    EXPECT_EQ(ids(Store::Post::recentPosts()), ids(feed->posts()));
    EXPECT_TRUE(feed->initialLoadComplete());

    // Row N-4 asks for the page before the oldest cursor; it is appended and not cached.
    LoggedEvents pagedDown;
    feed->tableView()->scrollToRow({0, 16}, UITableView::ScrollPosition::bottom, false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([this] { return feed->posts().size() > 20 && !feedLoading(); }, 10s));
    EXPECT_EQ(Store::Post::recentPosts().size(), 20);
    int olderPages = 0;
    for (const auto &request : backend.requests())
        if (request.toObject().value("path").toString() == "/feed/recent"
            && request.toObject().value("fields").toObject().contains("before"))
            ++olderPages;
    EXPECT_EQ(olderPages, 1);
    EXPECT_EQ(pagedDown.all(), QStringList{"feed_page_down"});

    // F5 runs the first page again: the list is the first page once more.
    LoggedEvents refreshed;
    QTest::keyClick(feed->tableView(), Qt::Key_F5);
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(feed->posts().size(), 20);
    EXPECT_EQ(refreshed.all(), QStringList{"feed_refresh"});

    // A change of the linked accounts reloads the feed while it is on screen, not while another screen covers it.
    NotificationCenterExt::post(NotificationNameExt::refreshIntegrations());
    EXPECT_TRUE(feedLoading());
    ASSERT_TRUE(waitForLoad());
    navigation->pushViewController(std::make_shared<UIViewController>(), false);
    settle();
    NotificationCenterExt::post(NotificationNameExt::refreshIntegrations());
    EXPECT_FALSE(feedLoading());
    navigation->popViewController(false);
    settle();
    ASSERT_TRUE(waitForLoad());

    // Someone else's post: Hide only. The own post: Hide and Delete. Both leave list and cache once accepted.
    const Post others = feed->posts().at(3);
    auto otherScreen = std::make_shared<SinglePostScreen>(others);
    navigation->pushViewController(otherScreen, false);
    auto sheet = otherScreen->makePostActionSheet();
    ASSERT_EQ(sheet->actions().size(), 2u);
    auto hideAlert = otherScreen->makePostActionAlert(false);
    hideAlert->tap(hideAlert->preferredAction());
    EXPECT_EQ(navigation->topViewController(), feed) << "the screen leaves before the answer";
    ASSERT_TRUE(waitUntil([&] { return !Store::Post::getPostIndex(others.id); }, 10s));
    EXPECT_FALSE(Account::current()->feed().posts.contains(others));

    auto ownScreen = std::make_shared<SinglePostScreen>(feed->posts().first());
    navigation->pushViewController(ownScreen, false);
    auto ownSheet = ownScreen->makePostActionSheet();
    ASSERT_EQ(ownSheet->actions().size(), 3u);
    auto deleteAlert = ownScreen->makePostActionAlert(true);
    deleteAlert->tap(deleteAlert->preferredAction());
    ASSERT_TRUE(waitUntil([&] { return !Store::Post::getPostIndex(own); }, 10s));
    EXPECT_NE(feed->posts().first().id, own);
    feed->refresh();
    ASSERT_TRUE(waitForLoad());
    EXPECT_FALSE(ids(feed->posts()).contains(own)) << "the server deleted it";
    EXPECT_FALSE(ids(feed->posts()).contains(others.id)) << "the server hid it";

    // Sharing a row is logged with the feed as its path before the share menu is built.
    LoggedEvents events;
    feed->onTapShare(feed->posts().first(), feed->tableView());
    EXPECT_EQ(events.all(), QStringList{"media_share_external path=feed"});

    // Result 1001 on a page: logged out, nothing of the account left, in the store or in memory.
    backend.failNext("/feed/recent", 1, 200, 1001);
    feed->refresh();
    // The keyring and the store are cleared off the main thread; the feed shows its loading look until they are.
    ASSERT_TRUE(waitUntil([&] { return !Keychain::session() && !feed->isRefreshing(); }, 10s));
    ASSERT_TRUE(waitForLoad());
    EXPECT_TRUE(feed->posts().isEmpty());
    EXPECT_TRUE(Store::Post::recentPosts().isEmpty());
    EXPECT_EQ(Store::User::current(), nullptr);
}

namespace {

// Every text the cell shows fits the room it was given: wrapped texts all their lines, one-line texts their width.
void expectTextsWhole(QWidget *cell)
{
    ASSERT_TRUE(cell);
    for (const StyledLabel *label : cell->findChildren<StyledLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
        else
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString();
    }
}

} // namespace

// The demo family's feed as a relative sees it: photos, the video post with its play overlay, comment previews with
// faces and a voice comment, and the post action sheet over it.
TEST_P(FeedScreen, SeededFeedAsARelativeSeesIt)
{
    const double scale = GetParam();
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    signIn(backend);
    showFeed();
    ASSERT_TRUE(waitForLoad());
    ASSERT_FALSE(feed->posts().isEmpty());
    waitForPictures();
    screenshot(QStringLiteral("1-first-page"), scale);
    // The newest post's end: its faces, comment line and previews, and its buttons.
    feed->tableView()->scrollToRow({0, 0}, UITableView::ScrollPosition::bottom, false);
    QCoreApplication::processEvents();
    waitForPictures();
    screenshot(QStringLiteral("1-first-post-comments"), scale);
    expectTextsWhole(feed->tableView()->cellForRow({0, 0}));
    // And in the least window.
    UIScreen::main().resize(UIScreenFit::minimumSize());
    settle();
    feed->tableView()->scrollToRow({0, 0}, UITableView::ScrollPosition::bottom, false);
    QCoreApplication::processEvents();
    screenshot(QStringLiteral("1-first-post-comments-least"), scale);
    expectTextsWhole(feed->tableView()->cellForRow({0, 0}));
    UIScreen::main().resize(TestScreenshots::screenSize());
    settle();

    // The prompt under the greeting scrolls away with it: pinned, it stayed drawn over the posts.
    feed->tableView()->scrollToRow({0, 1}, UITableView::ScrollPosition::top, false);
    QCoreApplication::processEvents();
    const QWidget *prompt = feed->tableView()->headerView(0);
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isHidden()
                || prompt->mapTo(feed->tableView()->viewport(), QPoint()).y() + prompt->height() <= 0);

    qsizetype video = -1;
    for (qsizetype i = 0; i < feed->posts().size(); ++i)
        if (feed->posts().at(i).media.type == MediaType::video)
            video = i;
    if (video >= 0) {
        feed->tableView()->scrollToRow({0, int(video)}, UITableView::ScrollPosition::top, false);
        QCoreApplication::processEvents();
        waitForPictures();
        screenshot(QStringLiteral("2-video-post"), scale);
    }

    auto single = std::make_shared<SinglePostScreen>(feed->posts().first());
    auto sheet = single->makePostActionSheet();
    feed->present(sheet);
    screenshot(QStringLiteral("3-post-action-sheet"), scale);
    sheet->dismiss(false);
}

// ↻ offline: the red notice slides down over the seeded feed, stays, and slides back up, the list's top following
// its bottom edge all the way, so that the posts glide back up instead of jumping by the notice's height. The
// screenshot shows it half way out.
TEST_P(FeedScreen, TheOfflineNoticeSlidesAwayAndThePostsGlideBackUp)
{
    const double scale = GetParam();
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    signIn(backend);
    showFeed();
    ASSERT_TRUE(waitForLoad());
    waitForPictures();
    settle();
    UITableView *list = feed->tableView();
    const auto listTop = [list] { return list->viewport()->geometry().top(); };
    ASSERT_EQ(listTop(), 0);

    const RouteTables offline{false};
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    UIViewAnimation::setAnimationsEnabled(true);
    const auto animationsOff = qScopeGuard([] { UIViewAnimation::setAnimationsEnabled(false); });
    const auto advance = [](std::chrono::milliseconds interval) {
        Platform::DateFormatEnvironment::advance(interval);
        settle();
    };
    feed->refresh();
    settle();
    QPointer<Banner> notice = list->findChild<Banner *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->label()->text(), QStringLiteral("Your device is offline. Please try again later."));
    const int height = notice->height();
    advance(128ms);
    EXPECT_GT(notice->y(), -height);
    EXPECT_LT(notice->y(), 0) << "on its way in";
    EXPECT_EQ(listTop(), notice->geometry().bottom() + 1);
    advance(128ms);
    EXPECT_EQ(notice->y(), 0);
    EXPECT_EQ(listTop(), height);

    // Its five seconds from the end of its slide in, then half way out.
    advance(5000ms - 6ms + 128ms);
    ASSERT_TRUE(notice);
    EXPECT_GT(notice->y(), -height);
    EXPECT_LT(notice->y(), 0) << "on its way out";
    EXPECT_GT(listTop(), 0);
    EXPECT_LT(listTop(), height);
    EXPECT_EQ(listTop(), notice->geometry().bottom() + 1);
    screenshot(QStringLiteral("banner-leaving"), scale);
    advance(250ms);
    EXPECT_TRUE(notice.isNull());
    EXPECT_EQ(listTop(), 0);
}

namespace {

// The contact page's inset: its rows start below the person's header. It is set before the first load, whose
// refresh control adds its own height to the inset while it spins.
class ContactPostsScreen : public UserPostsTableViewController {
public:
    std::optional<PostDetailData> opened;
    void prepare(UIStoryboardSegue &segue) override
    {
        if (auto *detail = segue.destinationAs<PostDetailViewController>())
            opened = detail->data;
        UserPostsTableViewController::prepare(segue);
    }

protected:
    void viewDidLoad() override
    {
        tableView()->setContentInset(QMargins(0, 300, 0, 0));
        UserPostsTableViewController::viewDidLoad();
    }
};

} // namespace

// One person's list under their header, as the family's contacts give the person: that person's posts only; the
// header shows through the bar made see-through and fades as the rows move up over it; leaving stops its clock and
// restores the bar.
TEST_P(FeedScreen, UserPostsShowOnePersonsPostsUnderTheirHeader)
{
    const double scale = GetParam();
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    signIn(backend);
    QList<std::shared_ptr<User>> contacts;
    const auto reply = backend.post(QStringLiteral("/user/contacts_with_weather"), {}, backend.session());
    for (const QJsonValue &json : reply.json.value(QStringLiteral("contacts")).toArray())
        contacts << JSONDecoder::apiDecoder().decode<std::shared_ptr<User>>(json).value();
    Store::User::setList(contacts);
    Defaults::setHelpfulResourcesEnabled(true);

    auto screen = std::make_shared<ContactPostsScreen>();
    screen->userID = DevBackend::Demo::tabletUserId;
    navigation = std::make_shared<UINavigationController>(screen);
    show(navigation);
    ASSERT_TRUE(waitUntil([&] { return screen->paging() && !screen->posts().isEmpty(); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return !screen->refreshControl() || !screen->isRefreshing(); }, 10s));
    for (const Post &post : screen->posts())
        EXPECT_EQ(post.authorID, DevBackend::Demo::tabletUserId);
    ContactDetailHeaderView *header = screen->header();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->isClockRunning());
    EXPECT_TRUE(navigation->navigationBar()->hasEmptyBackgroundImage());
    waitUntil([&] { return picturesSettled(screen->tableView()) && header->gradient(); }, 30s);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(header->contentView), 1.0);
    EXPECT_GE(screen->tableView()->contentInset().top(),
              header->preferredHeight(screen->tableView()->viewport()->width()))
        << "the rows start below the header, also with large text";
    screenshot(QStringLiteral("4-user-posts"), scale);

    screen->tableView()->setContentOffset(QPointF(0, -90));
    EXPECT_LT(UIViewExt::alpha(header->contentView), 0.15);
    waitUntil([&] { return picturesSettled(screen->tableView()); }, 30s);
    screenshot(QStringLiteral("4-user-posts-faded"), scale);

    navigation->pushViewController(std::make_shared<UIViewController>(), false);
    EXPECT_FALSE(header->isClockRunning());
    EXPECT_FALSE(navigation->navigationBar()->hasEmptyBackgroundImage());
    navigation->popToRootViewController(false);

    // A row opens the post; its comment button opens it ready for a comment.
    UIStoryboard::Segue detail;
    detail.identifier = QStringLiteral("ContactPostsScreen->PostDetailViewController");
    detail.destinationFactory = [] { return std::make_shared<PostDetailViewController>(); };
    UIStoryboard::Segue pagerSegue;
    pagerSegue.identifier = QStringLiteral("ContactPostsScreen->MediaPageViewController");
    pagerSegue.destinationFactory = [] { return std::make_shared<MediaPageViewController>(); };
    screen->setStoryboard(UIStoryboard::Builder(QStringLiteral("Contact")).segue(detail).segue(pagerSegue).build());
    const Post first = screen->posts().first();
    screen->didSelectRowAt(*screen->tableView(), {0, 0});
    ASSERT_TRUE(screen->opened);
    EXPECT_EQ(screen->opened->postID, first.id);
    EXPECT_FALSE(screen->opened->startsNewComment);
    navigation->popToRootViewController(false);
    // Later than a double tap's second click.
    screen->setLastSegueMillis(0);
    screen->onTapComment(first);
    EXPECT_TRUE(screen->opened->startsNewComment);
    navigation->popToRootViewController(false);

    // A click on a post's photo pages through this person's posts, also past the last one shown, and never through
    // the feed's, which here holds someone else's post.
    Post someoneElses = first;
    someoneElses.id = first.id + 100000;
    someoneElses.authorID = DevBackend::Demo::relativeId;
    Store::Post::setRecentPosts({someoneElses});
    screen->setLastSegueMillis(0);
    auto *cell = qobject_cast<PostCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    QTest::mouseClick(cell->postImageView, Qt::LeftButton);
    auto pager = std::dynamic_pointer_cast<MediaPageViewController>(navigation->topViewController());
    ASSERT_TRUE(pager);
    settle();
    ASSERT_TRUE(pager->currentPage());
    EXPECT_EQ(pager->currentPage()->post()->id, first.id);
    EXPECT_EQ(ids(pager->posts()), ids(screen->posts()));
    const int requestsBefore = int(backend.requests().size());
    for (auto page = pager->currentPage(); page;) {
        auto next = std::dynamic_pointer_cast<PagingMediaViewController>(pager->viewControllerAfter(*pager, *page));
        if (!next) {
            ASSERT_TRUE(waitUntil([&] { return !pager->isLoading(); }, 10s));
            settle();
            next = std::dynamic_pointer_cast<PagingMediaViewController>(pager->viewControllerAfter(*pager, *page));
        }
        page = next;
    }
    EXPECT_GT(backend.requests().size(), requestsBefore) << "the end of the list asks for older posts";
    ASSERT_FALSE(pager->posts().isEmpty());
    for (const Post &post : pager->posts())
        EXPECT_EQ(post.authorID, DevBackend::Demo::tabletUserId) << post.id;
}

namespace {

// A small photo in the app's container, as the sharing screens copy a picked one.
QUrl containerPhoto()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = FileManagerExt::containerURL().toLocalFile() + QStringLiteral("/")
                         + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
    image.save(path, "JPEG");
    return QUrl::fromLocalFile(path);
}

UploadTableHeaderReplaceableView *uploadHeader(FeedTableViewController &feed)
{
    return qobject_cast<UploadTableHeaderReplaceableView *>(feed.tableView()->tableHeaderView());
}

bool showsGreeting(FeedTableViewController &feed)
{
    return qobject_cast<FeedGreetingHeader *>(feed.tableView()->tableHeaderView());
}

} // namespace

// An upload run as the composer starts it, against the local backend: the feed swaps its greeting for the upload
// header, a failed upload leaves the header with Retry, the retry's own start notification updates the same header,
// and the run's end brings the greeting back.
TEST_P(FeedScreen, UploadHeaderFollowsTheUploadRun)
{
    const double scale = GetParam();
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    signIn(backend);
    MediaUploadManager::shared().resume();
    AppFeatures::shared().pendingPosts = app.pendingPosts;
    showFeed();
    ASSERT_TRUE(waitForLoad());
    ASSERT_TRUE(showsGreeting(*feed));

    // The failure is held until the uploading header has been looked at.
    backend.failNext(QStringLiteral("/media/upload"), 1, 200, 7301, true);
    MediaUploadRequest request(APIUserContext::current(), MediaUpload(containerPhoto(), MediaType::image),
                               UploadMediaMode::silent, QStringLiteral("From the upload header"));
    // As the composer hands over its items: each task's end counts one up, then the run is announced.
    MediaUploadTaskManager::post()->enqueueForBatch(
        {BatchPostMediaUploadTask::make(std::move(request), true, std::nullopt, {}, {}, [] {
            NotificationCenterExt::post(NotificationNameExt::mediaUploadIncrement());
        })});
    NotificationCenterExt::post(NotificationNameExt::mediaUploadStart());
    UploadTableHeaderReplaceableView *header = uploadHeader(*feed);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->delegate, static_cast<TableHeaderReplaceable *>(feed.get()));
    EXPECT_EQ(header->label->text(), QStringLiteral("Uploading 1 of 1"));
    screenshot(QStringLiteral("5-upload-header"), scale);
    backend.release(QStringLiteral("/media/upload"));

    ASSERT_TRUE(waitUntil([&] { return uploadHeader(*feed) && uploadHeader(*feed)->failedState; }, 20s));
    EXPECT_EQ(uploadHeader(*feed), header);
    EXPECT_EQ(header->actionBtn->title(), QStringLiteral("Retry"));
    // The failure banners come down over the feed without hiding the header's failure text.
    QWidget *feedView = feed->view();
    const auto banners = [&] { return feedView->findChildren<Banner *>(Qt::FindDirectChildrenOnly); };
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = banners();
        return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](Banner *b) { return b->y() == 0; });
    }));
    const int textTop = header->label->mapTo(feedView, QPoint()).y();
    for (Banner *banner : banners())
        EXPECT_GT(textTop, banner->geometry().bottom()) << qPrintable(banner->label()->text());
    screenshot(QStringLiteral("6-upload-header-failed"), scale);

    // Retry queues the post again; its start notification updates the header shown instead of adding one.
    header->actionBtn->click();
    EXPECT_EQ(uploadHeader(*feed), header);
    ASSERT_TRUE(waitUntil([&] { return showsGreeting(*feed); }, 20s));
    EXPECT_TRUE(PendingPostStore::all().isEmpty());
    EXPECT_EQ(backend.postsWith(QStringLiteral("From the upload header")), 1);
}

// Pending posts found when the app becomes active bring the upload header; a start notification while it shows
// adds no second one; with nothing pending the greeting comes back. A plain replaceable header is ended by finish().
TEST_P(FeedScreen, HeaderFollowsPendingPosts)
{
    Keychain::setSession(QStringLiteral("no-server"));
    Store::User::setCurrent(person(DevBackend::Demo::relativeId, QStringLiteral("Maren")));
    AppFeatures::shared().pendingPosts = app.pendingPosts;
    showFeed();
    ASSERT_TRUE(showsGreeting(*feed));

    PendingPost::create(QStringLiteral("file:///nowhere/photo.jpg"), QStringLiteral("image"), std::nullopt,
                        PendingPostStatus::waiting, QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
    Platform::NotificationCenter::defaultCenter().post(UIApplication::didBecomeActiveNotification());
    EXPECT_TRUE(showsGreeting(*feed)) << "the check runs on a later turn";
    settle();
    UploadTableHeaderReplaceableView *header = uploadHeader(*feed);
    ASSERT_TRUE(header);
    NotificationCenterExt::post(NotificationNameExt::mediaUploadStart());
    EXPECT_EQ(uploadHeader(*feed), header);
    EXPECT_EQ(feed->tableView()->contentView()->findChildren<UploadTableHeaderReplaceableView *>().size(), 1);

    PendingPostStore::setAll({});
    Platform::NotificationCenter::defaultCenter().post(UIApplication::didBecomeActiveNotification());
    settle();
    EXPECT_TRUE(showsGreeting(*feed));

    auto *plain = new FeedTableHeaderViewReplaceable;
    feed->replaceTableHeaderView(plain);
    EXPECT_EQ(feed->tableView()->tableHeaderView(), plain);
    EXPECT_EQ(plain->delegate, static_cast<TableHeaderReplaceable *>(feed.get()));
    plain->finish();
    settle();
    EXPECT_TRUE(showsGreeting(*feed));
}

// Each return to the feed sets the person's picture on the bar again: the pictures it replaces go, and the games
// button keeps its place after it.
TEST_P(FeedScreen, ComingBackKeepsOneProfilePictureOnTheBar)
{
    Keychain::setSession(QStringLiteral("no-server"));
    Store::User::setCurrent(person(DevBackend::Demo::relativeId, QStringLiteral("Maren")));
    Defaults::setGameCenterEnabled(true);
    showFeed();
    for (int i = 0; i < 8; ++i) {
        navigation->pushViewController(std::make_shared<UIViewController>(), false);
        QCoreApplication::processEvents();
        navigation->popViewController(false);
        QCoreApplication::processEvents();
    }
    settle();
    const auto pictures = navigation->navigationBar()->findChildren<ActivityIndicatedImageView *>();
    EXPECT_EQ(pictures.size(), 1);
    const auto items = feed->navigationItem().rightBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.back(), feed->gameCenterBarButton());
    EXPECT_TRUE(pictures.contains(items.front()->customView()));
    Defaults::setGameCenterEnabled(false);
}

// The person's picture on the bar is the way to their profile: a click on what is drawn opens it.
TEST_P(FeedScreen, AClickOnTheProfilePictureOpensTheProfile)
{
    Keychain::setSession(QStringLiteral("no-server"));
    Store::User::setCurrent(person(DevBackend::Demo::relativeId, QStringLiteral("Maren")));
    const auto pages = RecordedPages::install();
    showFeed();
    settle();
    const auto pictures = navigation->navigationBar()->findChildren<ActivityIndicatedImageView *>();
    ASSERT_EQ(pictures.size(), 1);
    ASSERT_TRUE(pictures.front()->isVisible());
    QTest::mouseClick(pictures.front(), Qt::LeftButton, {}, pictures.front()->rect().center());
    RecordedPages::restore();
    EXPECT_EQ(pages->opened, QStringList{QStringLiteral("Profile")});
}

// Refresh, the bell and games show pictures only: each says what it does on hover and to a screen reader.
TEST_P(FeedScreen, PictureButtonsOnTheBarAreNamed)
{
    Keychain::setSession(QStringLiteral("no-server"));
    Store::User::setCurrent(person(DevBackend::Demo::relativeId, QStringLiteral("Maren")));
    Defaults::setGameCenterEnabled(true);
    AppFeatures::shared().notifications = app.notifications;
    showFeed();
    settle();
    EXPECT_EQ(feed->navigationItem().rightBarButtonItems().size(), 3u);
    EXPECT_EQ(unnamedIconButtons(navigation->view()), "");
    Defaults::setGameCenterEnabled(false);
}

// The left buttons of a relative who edits a tablet: usage and the admin tools where the server enables them, then
// refresh; the same each time the feed comes back on screen.
TEST_P(FeedScreen, LeftButtonsFollowTheServerSettings)
{
    signInAsATabletsEditor();
    AppFeatures::shared().settings = app.settings;
    const auto names = [this] {
        QStringList out;
        for (const auto &item : feed->navigationItem().leftBarButtonItems())
            out << (item->customView() ? item->customView()->accessibleName() : item->accessibilityLabel());
        return out;
    };
    const QString refresh =
        std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::refresh)->accessibilityLabel();
    struct Case {
        const char *name;
        bool usage;
        bool admin;
        QStringList shown;
    };
    const Case cases[] = {
        {"both", true, true, {LocalizedString::Usage::title(), LocalizedString::Dashboard::adminTools(), refresh}},
        {"admin tools only", false, true, {LocalizedString::Dashboard::adminTools(), refresh}},
        {"neither", false, false, {refresh}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::setUsageStatsEnabled(c.usage);
        Defaults::setAdminDashboardEnabled(c.admin);
        showFeed();
        settle();
        EXPECT_EQ(names(), c.shown);
        navigation->pushViewController(std::make_shared<UIViewController>(), false);
        settle();
        navigation->popViewController(false);
        settle();
        EXPECT_EQ(names(), c.shown) << "back on screen";
    }
    Defaults::setUsageStatsEnabled(false);
    Defaults::setAdminDashboardEnabled(false);
    Store::User::setList({});
}

// After a logout and a login the contacts may come before the server's settings: usage and the admin tools appear
// as soon as the registration has stored the settings, without the feed having to come on screen again.
TEST_P(FeedScreen, LeftButtonsAppearWhenTheSettingsArriveAfterTheContacts)
{
    Keychain::setSession(QStringLiteral("no-server"));
    Store::User::setCurrent(person(DevBackend::Demo::relativeId, QStringLiteral("Maren")));
    Defaults::setUsageStatsEnabled(false);
    Defaults::setAdminDashboardEnabled(false);
    AppFeatures::shared().settings = app.settings;
    showFeed();
    settle();
    const auto tablet = JSONDecoder::apiDecoder()
                            .decode<std::shared_ptr<User>>(QJsonValue(
                                QJsonObject{{"id", 7}, {"firstname", "Tablet"}, {"role", "grandma"}, {"editor", "1"}}))
                            .value();
    Store::User::setList({tablet});
    ASSERT_TRUE(Account::current());
    emit Account::current()->contacts().loaded({tablet});
    settle();
    EXPECT_EQ(feed->navigationItem().leftBarButtonItems().size(), 1u) << "refresh alone";
    // What the device registration does with its reply.
    Defaults::setUsageStatsEnabled(true);
    Defaults::setAdminDashboardEnabled(true);
    NotificationCenterExt::post(NotificationNameExt::gameCenterConfigReady());
    settle();
    QStringList names;
    for (const auto &item : feed->navigationItem().leftBarButtonItems())
        names << (item->customView() ? item->customView()->accessibleName() : item->accessibilityLabel());
    EXPECT_EQ(names.mid(0, 2),
              (QStringList{LocalizedString::Usage::title(), LocalizedString::Dashboard::adminTools()}));
    Defaults::setUsageStatsEnabled(false);
    Defaults::setAdminDashboardEnabled(false);
    Store::User::setList({});
}

// The games button's highlight: a second after the button came, with the feed on top, once. Another screen on top
// then stores nothing, so the feed's next appearance tries again; a click on the button inside the highlight opens
// the games. While the plan is paused it never shows.
TEST_P(FeedScreen, GamesHighlightShowsOnceOverTheGamesButton)
{
    Keychain::setSession(QStringLiteral("no-server"));
    Store::User::setCurrent(person(DevBackend::Demo::relativeId, QStringLiteral("Maren")));
    Defaults::setGameCenterEnabled(true);
    RouteTables online(true);
    const auto games = std::make_shared<Openings>();
    AppFeatures::shared().games = games;
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    showFeed();
    settle();
    ASSERT_TRUE(feed->gameCenterBarButton());

    navigation->pushViewController(std::make_shared<UIViewController>(), false);
    settle();
    Platform::DateFormatEnvironment::advance(1s);
    settle();
    EXPECT_FALSE(shownHighlight()) << "another screen is on top";
    EXPECT_FALSE(Defaults::lastShownGameDashboardShowcase());

    navigation->popViewController(false);
    settle();
    Platform::DateFormatEnvironment::advance(999ms);
    EXPECT_FALSE(shownHighlight()) << "not before the second is over";
    Platform::DateFormatEnvironment::advance(1ms);
    settle();
    FeatureHighlightOverlay *highlight = shownHighlight();
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->target(), feed->gameCenterBarButton().get());
    EXPECT_EQ(highlight->primaryText(), LocalizedString::Games::Dashboard::Showcase::title());
    EXPECT_EQ(highlight->secondaryText(), LocalizedString::Games::Dashboard::Showcase::subtext());
    EXPECT_TRUE(Defaults::lastShownGameDashboardShowcase());
    screenshot(QStringLiteral("games-highlight"), GetParam());

    QTest::mouseClick(highlight, Qt::LeftButton, {}, highlight->hole().center().toPoint());
    settle();
    EXPECT_FALSE(shownHighlight());
    EXPECT_EQ(games->games, 1) << "the click on the button inside the highlight opens the games";

    const auto comeBackAndWait = [this] {
        navigation->pushViewController(std::make_shared<UIViewController>(), false);
        settle();
        navigation->popViewController(false);
        settle();
        Platform::DateFormatEnvironment::advance(2s);
        settle();
    };
    comeBackAndWait();
    EXPECT_FALSE(shownHighlight()) << "shown once while its date is kept";

    Defaults::setLastShownGameDashboardShowcase(std::nullopt);
    Defaults::setPausedSubscription(true);
    comeBackAndWait();
    EXPECT_FALSE(shownHighlight()) << "the plan is paused";
    Defaults::setPausedSubscription(false);
    Defaults::setGameCenterEnabled(false);
}

// The games and the admin tools open only online (the games logging "game_center_open"), once for a double click;
// offline a click says so with Dismiss and opens nothing.
TEST_P(FeedScreen, GamesAndAdminToolsOpenOnlyOnline)
{
    signInAsATabletsEditor();
    Defaults::setGameCenterEnabled(true);
    Defaults::setAdminDashboardEnabled(true);
    // Shown before: no highlight over the button.
    Defaults::setLastShownGameDashboardShowcase(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    const auto openings = std::make_shared<Openings>();
    AppFeatures::shared().games = openings;
    AppFeatures::shared().settings = openings;
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    showFeed();
    settle();
    ASSERT_TRUE(feed->gameCenterBarButton());
    const auto adminButton = [this]() -> std::shared_ptr<UIBarButtonItem> {
        for (const auto &item : feed->navigationItem().leftBarButtonItems())
            if (item->accessibilityLabel() == QStringLiteral("Admin Tools"))
                return item;
        return nullptr;
    };
    ASSERT_TRUE(adminButton());
    struct Case {
        const char *name;
        std::function<std::shared_ptr<UIBarButtonItem>()> button;
        const int *opened;
        bool online;
        QStringList events;
        QString alert;
    };
    const auto games = [this] { return feed->gameCenterBarButton(); };
    const Case cases[] = {
        {"games online", games, &openings->games, true, {"game_center_open"}, {}},
        {"games offline",
         games,
         &openings->games,
         false,
         {},
         "Your device is offline. Connect to data or wifi to access your game."},
        {"admin tools online", adminButton, &openings->adminTools, true, {}, {}},
        {"admin tools offline",
         adminButton,
         &openings->adminTools,
         false,
         {},
         "Your device is offline. Connect to data or wifi to access Admin Tools."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RouteTables tables(c.online);
        openings->games = openings->adminTools = 0;
        LoggedEvents events;
        Platform::DateFormatEnvironment::advance(1s);
        c.button()->trigger();
        Platform::DateFormatEnvironment::advance(250ms);
        c.button()->trigger();
        settle();
        EXPECT_EQ(*c.opened, c.online ? 1 : 0);
        EXPECT_EQ(openings->games + openings->adminTools, *c.opened) << "only the button's own screen";
        if (openings->adminTools) {
            ASSERT_TRUE(openings->adminToolsFor) << "for the account the feed shows";
            EXPECT_EQ(openings->adminToolsFor, Account::current());
        }
        EXPECT_EQ(events.all(), c.events);
        const auto presented = [this] {
            return feed->presentedViewController() ? feed->presentedViewController()
                                                   : navigation->presentedViewController();
        };
        auto *alert = dynamic_cast<UIAlertController *>(presented().get());
        EXPECT_EQ(alert ? alert->message() : QString(), c.alert);
        if (!alert)
            continue;
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions().front()->title(), QStringLiteral("Dismiss"));
        if (c.button().get() == games().get())
            screenshot(QStringLiteral("games-offline"), GetParam());
        alert->tap(alert->actions().front());
        settle();
        EXPECT_FALSE(presented()) << "one alert for both clicks";
    }
    Defaults::setGameCenterEnabled(false);
    Defaults::setAdminDashboardEnabled(false);
}

namespace {

// Between every two events from its making on: whether a picture of the watched posts' rows in view showed its
// spinner, went blank or faded, or their commenters' faces went, and what the first such thing was.
class PictureWatch : public QObject {
public:
    PictureWatch(UITableView *list, const QSet<qint64> &watched)
        : list(list)
        , watched(watched)
    {
        for (PostCell *cell : cells())
            faces[cell->post->id] = cell->commentersView->imageViews().size();
        qApp->installEventFilter(this);
    }
    ~PictureWatch() override { qApp->removeEventFilter(this); }

    QString seen;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        if (seen.isEmpty())
            seen = look();
        return false;
    }

private:
    std::vector<PostCell *> cells() const
    {
        std::vector<PostCell *> shown;
        for (UITableViewCell *cell : list->visibleCells())
            if (auto *postCell = qobject_cast<PostCell *>(cell);
                postCell && !postCell->isHidden() && postCell->post && watched.contains(postCell->post->id))
                shown.push_back(postCell);
        return shown;
    }

    QString look() const
    {
        for (PostCell *cell : cells()) {
            const QString post = QString::number(cell->post->id);
            for (auto *picture : cell->findChildren<ActivityIndicatedImageView *>()) {
                if (!picture->isVisibleTo(cell))
                    continue;
                if (picture->activityIndicator()->isAnimating())
                    return QStringLiteral("a spinner in post ") + post;
                if (picture->image().isNull())
                    return QStringLiteral("a blank picture in post ") + post;
                if (UIViewExt::alpha(picture) < 1)
                    return QStringLiteral("a picture fading in post ") + post;
            }
            if (cell->commentersView->imageViews().size() < faces.value(cell->post->id))
                return QStringLiteral("faces gone in post ") + post;
        }
        return {};
    }

    UITableView *list;
    QSet<qint64> watched;
    QHash<qint64, size_t> faces;
};

} // namespace

// Read a few wheel notches down the feed, ↻ brings three new posts: the post at the top of the view stays where it
// was on screen (by the index alone another post stood there), and the pictures and faces in view stay as they are,
// with no spinner, blank or fade at the reply.
TEST_P(FeedScreen, NewPostsAboveLeaveThePostBeingReadInPlace)
{
    const double scale = GetParam();
    const RouteTables online{true};
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    signIn(backend);
    // Every post with a commenter's face, wherever the wheel stops.
    for (const QJsonValue &post : backend.stored(QStringLiteral("posts")))
        backend.control(QStringLiteral("comment"), {{"author_id", DevBackend::Demo::secondRelativeId},
                                                    {"post_id", post.toObject().value("id")},
                                                    {"text", "Lovely"}});
    showFeed();
    ASSERT_TRUE(waitForLoad());
    waitForPictures();
    UITableView *list = feed->tableView();
    for (int notch = 0; notch < 12; ++notch) {
        QWheelEvent wheel(QPointF(100, 300), list->viewport()->mapToGlobal(QPointF(100, 300)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &wheel);
    }
    settle();
    waitForPictures();
    ASSERT_GT(list->contentOffset().y(), 0) << "scrolled down";
    // The post at the top edge of the view, where it stands, and the posts in view.
    const auto shownAt = [list](qint64 post) -> std::optional<int> {
        for (UITableViewCell *cell : list->visibleCells())
            if (auto *postCell = qobject_cast<PostCell *>(cell);
                postCell && postCell->post && postCell->post->id == post)
                return postCell->mapTo(list->viewport(), QPoint()).y();
        return std::nullopt;
    };
    std::optional<qint64> reading;
    QSet<qint64> inView;
    for (UITableViewCell *cell : list->visibleCells()) {
        auto *postCell = qobject_cast<PostCell *>(cell);
        if (!postCell || !postCell->post)
            continue;
        inView.insert(postCell->post->id);
        const int top = postCell->mapTo(list->viewport(), QPoint()).y();
        if (top <= 0 && top + postCell->height() > 0)
            reading = postCell->post->id;
    }
    ASSERT_TRUE(reading);
    const std::optional<int> place = shownAt(*reading);
    const auto *readCell = qobject_cast<PostCell *>(list->cellForRow(*list->indexPathsForVisibleRows().begin()));
    ASSERT_TRUE(readCell);
    ASSERT_TRUE(waitUntil([readCell] { return !readCell->commentersView->imageViews().empty(); }, 10s))
        << "faces in view to watch";
    screenshot(QStringLiteral("reload-1-reading"), scale);

    for (int i = 0; i < 3; ++i)
        backend.postAs(DevBackend::Demo::secondRelativeId, QStringLiteral("Just now, %1").arg(i));
    const qsizetype asked = backend.fieldsSentTo("/feed/recent").size();
    backend.holdNext("/feed/recent");
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return backend.fieldsSentTo("/feed/recent").size() > asked; }, 10s));
    ASSERT_TRUE(feedLoading());
    screenshot(QStringLiteral("reload-2-waiting"), scale);
    EXPECT_EQ(shownAt(*reading), place) << "nothing moves before the reply";

    // The screen as it is one turn after the reply is in.
    QObject::connect(&Account::current()->feed(), &PostListLoader::loaded, feed.get(), [scale] {
        QTimer::singleShot(0, [scale] {
            TestScreenshots::save(QStringLiteral("feed-reload-3-at-the-reply-%1").arg(scale, 0, 'f', 1));
        });
    });
    PictureWatch watch(list, inView);
    // A release lets go only a reply that waits already, and the call is logged before its reply waits: it is sent
    // again until the reply is in.
    ASSERT_TRUE(waitUntil(
        [&] {
            backend.release("/feed/recent");
            return !feedLoading();
        },
        30s));
    waitForPictures();
    settle();
    ASSERT_TRUE(feed->posts().size() > 3);
    EXPECT_EQ(feed->posts().at(2).summary, QStringLiteral("Just now, 0")) << "the new posts came, newest first";
    const std::optional<int> now = shownAt(*reading);
    EXPECT_TRUE(now && std::abs(*now - *place) <= 1)
        << "the post being read stands at " << now.value_or(-1) << ", it stood at " << *place;
    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.toStdString();
    screenshot(QStringLiteral("reload-4-after"), scale);
}

// Coming back to a person's posts reloads them: the posts in view keep their pictures and faces as they are, with no
// spinner, blank or fade.
TEST_P(FeedScreen, ComingBackToAPersonsPostsLeavesThePicturesAsTheyAre)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    signIn(backend);
    const QJsonArray family = backend.post(QStringLiteral("/user/contacts_with_weather"), {}, backend.session())
                                  .json.value(QStringLiteral("contacts"))
                                  .toArray();
    QList<std::shared_ptr<User>> contacts;
    for (const QJsonValue &json : family)
        contacts << JSONDecoder::apiDecoder().decode<std::shared_ptr<User>>(json).value();
    Store::User::setList(contacts);
    auto screen = std::make_shared<ContactPostsScreen>();
    screen->userID = DevBackend::Demo::tabletUserId;
    navigation = std::make_shared<UINavigationController>(screen);
    show(navigation);
    ASSERT_TRUE(waitUntil([&] { return screen->paging() && screen->posts().size() > 1 && !screen->isRefreshing(); }));
    // Two posts in view, the end of one and the start of the next.
    UITableView *list = screen->tableView();
    list->scrollToRow({0, 1}, UITableView::ScrollPosition::top, false);
    list->setContentOffset(list->contentOffset() - QPointF(0, 100));
    waitUntil([&] { return picturesSettled(screen->tableView()); }, 30s);
    settle();
    QSet<qint64> inView;
    for (UITableViewCell *cell : screen->tableView()->visibleCells())
        if (auto *postCell = qobject_cast<PostCell *>(cell); postCell && postCell->post)
            inView.insert(postCell->post->id);
    ASSERT_GT(inView.size(), 1);

    PictureWatch watch(screen->tableView(), inView);
    navigation->pushViewController(std::make_shared<UIViewController>(), false);
    settle();
    navigation->popToRootViewController(false);
    settle();
    waitUntil([&] { return picturesSettled(screen->tableView()); }, 30s);
    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scales, FeedScreen, ::testing::Values(1.0, 2.0));
