/*
 * Runs the home feed: posts with an optional feedback card among them, a greeting or upload
 * header, and the bar buttons. Until attach() brings an account's loader, the rows come from
 * withoutAccount, the cached posts; afterwards they come from the loader. reload() starts a
 * request, the loader's `loaded` signal redraws the table, and finishLoad() ends the refreshing
 * look. Because of the card, table rows and post indexes can differ, so they are converted through
 * postIndex() and feedbackRow(). Notifications reload the list, change its header or clear it at
 * logout.
 */
#include "Talvik/Feed/FeedTableViewController.h"

#include "Core/Localization/Categories/Videochat.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/PostDetail/PostDetailData.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Context/APIUserContext.h"
#include "Core/Localization/Categories/Dashboard.h"
#include "Core/Localization/Categories/Feed.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Integration.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Feedback/FeedbackUtil.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/App/FeatureHighlight/FeatureHighlight.h"
#include "Talvik/App/Main/MainControllers.h"
#include "Talvik/App/Table/UITableViewExt.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Feed/FeedSupportViews.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Login/LoginEmailViewController.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"
#include "Talvik/Settings/Feedback/FeedbackSubmittedViewController.h"
#include "Talvik/Settings/Integration/IntegrationNotificationNames.h"
#include "Talvik/Settings/Integration/IntegrationViewController.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"
#include "Talvik/Upload/UploadTableHeaderReplaceableView.h"
#include "Talvik/Usage/UsageTableViewController.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>

#include <chrono>
#include <cstdio>

FeedTableViewController::FeedTableViewController()
{
    setTitle(LocalizedString::home());
    addUnwindAction(QStringLiteral("unwindToFeedViewController"), &FeedTableViewController::unwindToFeedViewController);
}

FeedTableViewController::~FeedTableViewController()
{
    unregisterFromPostUpdateNotifications();
}

// Needs a shared_ptr that already owns the controller, so it cannot be used in the constructor or
// the destructor.
std::shared_ptr<FeedTableViewController> FeedTableViewController::self()
{
    return std::static_pointer_cast<FeedTableViewController>(shared_from_this());
}

UIScrollView *FeedTableViewController::scrollView()
{
    return tableView();
}

// tableView() is not const, hence the cast; the controller itself is not changed here.
UITableView *FeedTableViewController::postsTableView() const
{
    return const_cast<FeedTableViewController *>(this)->tableView();
}

bool FeedTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (quitAtFirstPaint && event->type() == QEvent::Paint && !posts().isEmpty()
        && !tableView()->visibleCells().empty()) {
        // Cleared first, so that later paints before the quit do not print a second time.
        quitAtFirstPaint = false;
        // The measurement ends at this paint: what waits for the window's first paint does not start. The moment the
        // paint was done goes to standard output as the start-up bench reads it (wall-clock seconds), since the
        // process's end also counts what quitting costs.
        Platform::FirstPaint::drop();
        // An event filter runs before the viewport gets the event. Queuing the work lets this
        // paint finish first, so the printed time lies after it.
        MainQueue::async([] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first paint at %.6f\n", std::chrono::duration<double>(now).count());
            // Output to a pipe is buffered; the flush hands the line to a waiting reader before
            // the application starts to quit.
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    return UITableViewController::eventFilter(watched, event);
}

// Sets up the table, then the observers, then the content. refreshButton has to exist before the
// first showTopLeftBarButton(), which puts it into the bar, and footer before any finishLoad(),
// which shows or hides it. The request for a fresh first page comes last, when everything its
// outcome touches is in place.
void FeedTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    // Looks at the flag only once, so quitAtFirstPaint has to be set before the view loads.
    if (quitAtFirstPaint)
        tableView()->viewport()->installEventFilter(this);
    addRefreshControl();
    tableView()->registerCell<PostCell>();
    tableView()->registerCell<FeedbackCell>();
    tableView()->setEstimatedRowHeight(420);
    tableView()->setRowHeight(UITableView::automaticDimension);
    tableView()->setEstimatedSectionHeaderHeight(80);
    tableView()->setSectionHeaderHeight(UITableView::automaticDimension);
    // The prompt under the greeting belongs with it: pinned, it stayed at the top over the scrolling posts.
    tableView()->setSectionHeadersPinned(false);
    tableView()->setTableHeaderView(tableHeaderViewDefault());
    footer = FeedFooterView::root();
    footer->hide();
    tableView()->setBackgroundView(footer);

    // F5 and the refresh action do what pulling the list does.
    auto *refreshAction = new QAction(tableView());
    refreshAction->setShortcut(QKeySequence::Refresh);
    refreshAction->setShortcutContext(Qt::WindowShortcut);
    tableView()->addAction(refreshAction);
    connect(refreshAction, &QAction::triggered, this, [this] { refresh(); });
    refreshButton = std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::refresh, [this] { refresh(); });
    showTopLeftBarButton();

    registerForPostUpdateNotifications();
    registerFor(NotificationNameExt::mediaUploadStart(), [this] { mediaUploadStart(); });
    registerFor(NotificationNameExt::mediaUploadFinish(), [this] { replaceTableHeaderViewWithDefault(); });
    registerFor(NotificationNameExt::facebookError(), [this] { showFacebookBanner(); });
    registerFor(NotificationNameExt::logout(), [this] { clearForLogout(); });
    registerFor(NotificationNameExt::logoutFromModal(), [this] { clearForLogoutFromModal(); });
    registerFor(NotificationNameExt::refreshFeed(), [this] { tapToReload(); });
    registerFor(NotificationNameExt::updateForRemovedPost(), [this](const qint64 &id) { removePost(id); });
    registerFor(UIApplication::didBecomeActiveNotification(), [this] { appDidBecomeActive(); });
    registerFor(NotificationNameExt::notAuthorized(),
                [this](const DefaultAPIResultError &error) { unauthorizedErrorLogout(error); });
    // If this calls attach() at once, feed is set by the time it is tested below, and the cached
    // posts are read through the loader instead of into withoutAccount.
    Account::observe(this, [this](Account &made) { attach(made); });
    registerForGameCenterConfig();

    // The cached first page shows at once.
    if (!feed)
        withoutAccount = Store::Post::recentPosts();
    // Holds until the main queue's next turn. A viewWillAppear() within the same turn sees it and
    // skips a needless reload of the table.
    postsJustRead = true;
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { postsJustRead = false; }));
    notificationsButton = AppFeatures::shared().notifications->makeBarButtonItem(*this);
    setProfileImageOnBarButton();
    if (APIUserContext::hasSession())
        reload(std::nullopt);
}

// Moves the screen from the loose cached list to the account's loader. feed points into the
// account, so both are set together, and withoutAccount is emptied because it no longer supplies
// the rows.
void FeedTableViewController::attach(Account &attached)
{
    account = attached.ref();
    // Whether the relative edits a tablet user is known once the contacts are in.
    connect(&attached.contacts(), &ContactsLoader::loaded, this, [this] { showTopLeftBarButton(); });
    feed = &attached.feed();
    withoutAccount.clear();
    // Paging starts from the oldest cached post.
    feed->showCached();
    // A failed load leaves the rows as they are. Both outcomes go through finishLoad(), or the
    // refreshing look would stay after an error.
    connect(feed, &PostListLoader::loaded, this, [this](bool succeeded) {
        if (succeeded) {
            loaded.activate();
            tableView()->reloadData();
        }
        updateShowFeedback();
        finishLoad();
    });
}

void FeedTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    // viewDidDisappear() drops this registration, so each return to the screen has to make it
    // again.
    registerForGameCenterConfig();
    const bool hadFeedback = showFeedback;
    showFeedback = FeedbackUtil::determineShowFeedback();
    // Coming on screen in the turn that read the posts, the table already shows them: building its cells again
    // would only slow the start.
    if (!postsJustRead || hadFeedback != showFeedback)
        tableView()->reloadData();
    refreshHeaderView();
}

// Without a session the method stops at the login, and the header, the buttons and the pending
// invitation wait for the next appearance. With one, it catches up on what may have changed while
// the feed was covered.
void FeedTableViewController::viewDidAppear(bool animated)
{
    UITableViewController::viewDidAppear(animated);
    // A linked account that came or went changes which posts the family sees.
    registerFor(NotificationNameExt::refreshIntegrations(), [this] { tapToReload(); });
    if (!APIUserContext::hasSession()) {
        performUnguardedSegue<LoginEmailViewController>(*this);
        return;
    }
    // Covers a table that is still empty, for instance after the login closes; isLoading() avoids
    // a second request beside the one viewDidLoad() may have started.
    if (tableView()->visibleCells().empty() && !isLoading())
        reload(std::nullopt);
    replaceTableHeaderView();
    setProfileImageOnBarButton();
    showTopLeftBarButton();
    toggleGameCenter();
    // An invitation link that came while nobody was logged in is asked about now.
    AppFeatures::shared().invite->checkPendingInvite();
}

// Rebuilds the whole left side each time, since its conditions become known at different moments:
// with the contacts, with the server's settings or on appearing. Calling it again is harmless, as
// the new list replaces the old one.
void FeedTableViewController::showTopLeftBarButton()
{
    std::vector<std::shared_ptr<UIBarButtonItem>> items;
    if (Store::User::isEditorForGrandma() && Defaults::usageStatsEnabled())
        items.push_back(UIBarButtonItemExt::usage([this] { openUsage(); }));
    if (auto admin = AppFeatures::shared().settings->makeAdminBarButtonItem([this] { openDashboard(); }))
        items.push_back(std::move(admin));
    // The desktop's own refresh button comes last, after what the server enables.
    items.push_back(refreshButton);
    navigationItem().setLeftBarButtonItems(std::move(items));
}

void FeedTableViewController::openUsage()
{
    performGuardedSegue<UsageTableViewController>(*this, account);
}

void FeedTableViewController::viewDidDisappear(bool animated)
{
    UITableViewController::viewDidDisappear(animated);
    unregisterFrom(NotificationNameExt::refreshIntegrations());
    unregisterFrom(NotificationNameExt::gameCenterConfigReady());
}

void FeedTableViewController::registerForGameCenterConfig()
{
    // The registration stores the server's settings first; the games button follows a moment later. Usage and the
    // admin tools follow them at once: after a login they may come after the contacts, which alone left them off.
    registerFor(NotificationNameExt::gameCenterConfigReady(), [this] {
        showTopLeftBarButton();
        MainQueue::asyncAfter(std::optional<std::int64_t>(1000),
                              Platform::guarded(weak_from_this(), [this] { toggleGameCenter(); }));
    });
}

QWidget *FeedTableViewController::tableHeaderViewDefault()
{
    auto *header = FeedGreetingHeader::root();
    header->initialize(greeting());
    return header;
}

// Refreshes the header that is there without changing its kind; replaceTableHeaderView() decides
// which kind belongs there. Any other header is left alone.
void FeedTableViewController::refreshHeaderView()
{
    QWidget *header = tableView()->tableHeaderView();
    if (auto *greetingHeader = qobject_cast<FeedGreetingHeader *>(header))
        greetingHeader->initialize(greeting());
    else if (auto *upload = qobject_cast<UploadTableHeaderReplaceableView *>(header))
        upload->updateViews();
}

// Pending posts call for the upload header, otherwise the greeting comes back. A greeting already
// in place is kept, so repeated calls build no new view.
void FeedTableViewController::replaceTableHeaderView()
{
    if (!PendingPostStore::all().isEmpty())
        mediaUploadStart();
    else if (!qobject_cast<FeedGreetingHeader *>(tableView()->tableHeaderView()))
        replaceTableHeaderViewWithDefault();
}

// Runs for each upload that starts and also from replaceTableHeaderView(), so an upload header
// already in place is only updated, not replaced.
void FeedTableViewController::mediaUploadStart()
{
    if (auto *upload = qobject_cast<UploadTableHeaderReplaceableView *>(tableView()->tableHeaderView())) {
        upload->updateViews();
        return;
    }
    // The cast yields null when the feature makes no replaceable header; the present header then
    // stays.
    if (auto *upload =
            dynamic_cast<TableHeaderViewReplaceable *>(AppFeatures::shared().pendingPosts->makeUploadHeader(*this)))
        replaceTableHeaderView(upload);
}

void FeedTableViewController::appDidBecomeActive()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { replaceTableHeaderView(); }));
}

QString FeedTableViewController::greeting() const
{
    const auto user = Store::User::current();
    return LocalizedString::Feed::greet(user ? user->firstName() : std::nullopt);
}

// Three cases: posts give the usual prompt, an empty list after a successful load gives the "no
// posts" text, and an empty list before that gives nothing, so the screen does not claim too early
// that there are no posts.
QString FeedTableViewController::prompt() const
{
    if (!shown().isEmpty())
        return LocalizedString::Feed::prompt();
    return loaded.value ? LocalizedString::Feed::promptNoPosts() : QString();
}

// No date asks for the first page; a date asks for the posts before it, as willDisplayCell() does
// when paging. When the loader takes no request, finishLoad() is called here, because no `loaded`
// signal would follow to end the refreshing look.
void FeedTableViewController::reload(const std::optional<QDateTime> &before)
{
    beginRefreshing();
    // The outcome comes as the feed's `loaded`; with nobody logged in nothing is asked for.
    if (!feed || !feed->reload(before, self(), {}))
        finishLoad();
}

// The refreshing look outlasts this call while a request still runs, and also during a forced
// logout, whose callback ends it. The footer shows only once a load has succeeded and brought no
// posts; a failed first load leaves it hidden.
void FeedTableViewController::finishLoad()
{
    if (isLoading() || loggingOut)
        return;
    endRefreshing();
    footer->setVisible(loaded.value && posts().isEmpty());
}

// The person's own refresh, by pull, key or button. Pulling has already started the refreshing
// look, so the offline path has to end it as well as show the banner.
void FeedTableViewController::refresh()
{
    log(AnalyticsEvent::feedRefresh());
    if (Device::hasNetwork()) {
        reload(std::nullopt);
        return;
    }
    (new Banner(LocalizedString::Feed::Error::noNetwork()))->present(nullptr);
    endRefreshing();
}

// Serves notifications rather than a pull: it drops the request if a refresh is running, and
// brings the list back to its top without animation.
void FeedTableViewController::tapToReload()
{
    if (isRefreshing())
        return;
    reload(std::nullopt);
    UITableViewExt::scrollToTop(*tableView(), false);
}

// Reloads the table only when the card comes or goes, since this follows every load and a
// successful one has just reloaded it.
void FeedTableViewController::updateShowFeedback()
{
    const bool due = FeedbackUtil::determineShowFeedback();
    if (due == showFeedback)
        return;
    showFeedback = due;
    tableView()->reloadData();
}

// The card's row, or none while it is not due. A list shorter than the card's position puts it at
// the end: were the position 3, two posts would give row 2, right after both.
std::optional<int> FeedTableViewController::feedbackRow() const
{
    if (!showFeedback)
        return std::nullopt;
    return int(std::min<qsizetype>(FeedbackUtil::cellFeedPosition, shown().size()));
}

// Turns a table row into an index in the list of posts. With the card in row 3, row 2 is post 2,
// row 3 is no post, and row 4 is post 3. A row past the end also gives none, so callers must test
// the result before indexing.
std::optional<qsizetype> FeedTableViewController::postIndex(int row) const
{
    const auto card = feedbackRow();
    if (card && row == *card)
        return std::nullopt;
    const qsizetype index = card && row > *card ? row - 1 : row;
    if (index < 0 || index >= shown().size())
        return std::nullopt;
    return index;
}

// Has to count the card exactly when feedbackRow() gives it a row, or the last post would be cut
// off or an empty row added.
int FeedTableViewController::numberOfRowsInSection(UITableView &, int)
{
    return int(posts().size()) + (showFeedback ? 1 : 0);
}

UITableViewCell *FeedTableViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    const auto index = postIndex(indexPath.row);
    if (!index) {
        auto *card = dequeue<FeedbackCell>(indexPath);
        card->initialize(std::static_pointer_cast<FeedbackDelegate>(self()));
        card->setSelectionStyle(UITableViewCell::SelectionStyle::none);
        log(AnalyticsEvent::sentimentFeedbackView());
        return card;
    }
    auto *cell = dequeue<PostCell>(indexPath);
    cell->initialize(posts().value(*index), this);
    return cell;
}

// A post keeps its identity when the card or a removed post shifts its row. The card's word cannot
// clash with an id, which is written in digits.
QString FeedTableViewController::identityForRowAt(UITableView &, const IndexPath &indexPath)
{
    const auto index = postIndex(indexPath.row);
    return index ? QString::number(posts().at(*index).id) : QStringLiteral("feedback");
}

// Asks for older posts shortly before the end comes into view. With 20 posts the row is 16; with
// fewer than four the number is negative and no row matches. canLoadMore() is tested before paging
// is used below.
void FeedTableViewController::willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath)
{
    // The row that is fourth from the end of the posts alone, as counted without the card.
    if (!feed || indexPath.row != feed->posts.size() - 4 || !feed->canLoadMore() || isRefreshing())
        return;
    log(AnalyticsEvent::feedPageDown());
    // reload() starts the refreshing look, so the isRefreshing() test above keeps the same row
    // from asking again while the page is on its way.
    reload(feed->paging->last());
}

// Only posts open a detail screen; a tap on the card's row falls through, as the card handles its
// own controls.
void FeedTableViewController::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    if (const auto index = postIndex(indexPath.row))
        performGuardedSegue<PostDetailViewController>(*this, PostDetailData::of(posts().at(*index), account));
}

bool FeedTableViewController::showsFacebookBanner() const
{
    return Defaults::facebookIntegrationEnabled() && Defaults::facebookHasError()
           && !Defaults::facebookBannerDismissed();
}

// The relink banner and the prompt share the one section header, so while the banner is due the
// prompt is not shown.
QWidget *FeedTableViewController::viewForHeaderInSection(UITableView &, int)
{
    if (showsFacebookBanner()) {
        // Its height follows the text, which takes several lines at large text sizes.
        auto *banner = TableViewSectionTitleBannerResponsive::root();
        banner->initialize(this, LocalizedString::Integration::Facebook::relink());
        return banner;
    }
    auto *title = PostTableViewSectionTitle::root();
    title->initialize(prompt());
    return title;
}

void FeedTableViewController::showFacebookBanner()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { tableView()->reloadSections({0}); }));
}

void FeedTableViewController::onTapBanner(QObject *)
{
    log(AnalyticsEvent::integrationBannerTap(IntegrationService::facebook));
    performGuardedSegue<IntegrationViewController>(*this, IntegrationService::facebook);
}

void FeedTableViewController::onTapClose(QObject *)
{
    log(AnalyticsEvent::integrationBannerClose(IntegrationService::facebook));
    // Stored before the section is reloaded: the reload asks viewForHeaderInSection() again, which
    // then finds the banner dismissed and returns the prompt.
    Defaults::setFacebookBannerDismissed(true);
    tableView()->reloadSections({0});
}

void FeedTableViewController::presentFeedbackForm()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        // The sentiment is read when the queued call runs, so a value set later in the same turn
        // still reaches the form.
        performGuardedSegue<FeedbackFormViewController>(*this, FeedbackFormInput{Feedback::Source::feed, sentiment});
    }));
}

// Hides the card for now; the next viewWillAppear() or finished load asks FeedbackUtil again and
// may bring it back.
void FeedTableViewController::dismissFeedbackCard()
{
    showFeedback = false;
    tableView()->reloadData();
}

void FeedTableViewController::unwindToFeedViewController(UIStoryboardSegue &segue)
{
    if (!dynamic_cast<FeedbackSubmittedViewController *>(segue.source()))
        return;
    // A delighted relative would be asked for a store review here; the desktop has no store to ask for one.
    if (sentiment == Feedback::Sentiment::absolutely)
        sentiment.reset();
}

// Replaces the post in whichever list supplies the rows and redraws only its row. A post that is
// not in the list changes nothing, not even the cache.
void FeedTableViewController::postWasUpdated(const Post &post)
{
    for (qsizetype i = 0; i < posts().size(); ++i) {
        if (posts().at(i).id != post.id)
            continue;
        if (feed)
            feed->update(post);
        else
            withoutAccount[i] = post;
        // The reverse of postIndex(): with the card in row 3, post 2 stays in row 2 while post 3
        // is shown in row 4.
        const auto card = feedbackRow();
        tableView()->reloadRows({{0, int(card && i >= *card ? i + 1 : i)}});
        // The cached copy is found by its id: the list may hold older pages or differ from the cache in order.
        Store::Post::update(post);
        return;
    }
}

// Reloads the whole table, because every row after the removed post moves up and the card may move
// too in a short list.
void FeedTableViewController::removePost(qint64 id)
{
    if (feed)
        feed->remove(id);
    else
        withoutAccount = Post::removeFromList(withoutAccount, id);
    tableView()->reloadData();
}

void FeedTableViewController::clearForLogout()
{
    // Posts opened over the feed belong to the account that has gone.
    if (auto *navigation = navigationController())
        navigation->popToRootViewController(false);
    tableView()->setTableHeaderView(tableHeaderViewDefault());
    setProfileImageOnBarButton();
    removeGameCenterBarButton();
    withoutAccount.clear();
    if (feed)
        feed->reset();
}

// Differs from clearForLogout() in that it pops no screens and leaves the games button, but opens
// the login itself when the session is gone.
void FeedTableViewController::clearForLogoutFromModal()
{
    tableView()->setTableHeaderView(tableHeaderViewDefault());
    setProfileImageOnBarButton();
    withoutAccount.clear();
    if (feed)
        feed->reset();
    if (!APIUserContext::hasSession())
        performUnguardedSegue<LoginEmailViewController>(*this);
}

// Without a session token there is nothing left to log out of, so late refusals are ignored.
// Otherwise the feed is brought to the front first, because the login is opened from this screen.
void FeedTableViewController::unauthorizedErrorLogout(const DefaultAPIResultError &error)
{
    if (!APIEnvironment::sessionToken())
        return;
    if (auto *navigation = navigationController())
        navigation->popToRootViewController(false);
    NotificationCenterExt::post(NotificationNameExt::showTab(), MainControllers::Tab::feed);
    didReceiveAPIUnauthorized(error);
}

void FeedTableViewController::didReceiveAPIUnauthorized(const DefaultAPIResultError &)
{
    // Every request refused until the session is gone asks again: the logout under way opens the login, once.
    if (loggingOut)
        return;
    // The keyring and the store are cleared off the main thread: the feed shows its loading look until the login
    // opens.
    loggingOut = true;
    // With loggingOut set, a load that ends meanwhile cannot stop this look: finishLoad() returns
    // early. The callback below clears the flag and ends the look itself.
    beginRefreshing();
    User::logout(Platform::guarded(weak_from_this(), [this] {
        loggingOut = false;
        endRefreshing();
        performUnguardedSegue<LoginEmailViewController>(*this);
    }));
}

// A tap on a video's picture builds the same input as onTapPlayVideo(); for other media only the
// flag differs.
void FeedTableViewController::onTapImage(const Post &post)
{
    performGuardedSegue<MediaPageViewController>(
        *this, MediaPageInput{post, post.media.type == MediaType::video, std::nullopt, {}, account});
}

void FeedTableViewController::onTapPlayVideo(const Post &post)
{
    performGuardedSegue<MediaPageViewController>(*this, MediaPageInput{post, true, std::nullopt, {}, account});
}

void FeedTableViewController::onTapComment(const Post &post)
{
    performGuardedSegue<PostDetailViewController>(*this, PostDetailData{post.id, true, std::nullopt, post, account});
}

void FeedTableViewController::present(std::shared_ptr<UIViewController> controller)
{
    UIViewController::present(controller, true);
}

void FeedTableViewController::onTapShare(const Post &post, QWidget *anchor)
{
    log(AnalyticsEvent::mediaShareExternal(AnalyticsEvent::MediaShareExternalPath::feed));
    PostShareable::onTapShare(post, anchor);
}

void FeedTableViewController::setProfileImageOnBarButton()
{
    const auto user = Store::User::current();
    // Every appearance sets the picture again: the one button and its view are kept, since the bar keeps the views
    // of the items it showed.
    auto *face = profileButton ? qobject_cast<ActivityIndicatedImageView *>(profileButton->customView()) : nullptr;
    if (!face) {
        face = new ActivityIndicatedImageView;
        UILayer::of(face)->setMasksToBounds(true);
        face->setCursor(Qt::PointingHandCursor);
        face->setToolTip(LocalizedString::Profile::title());
        face->setAccessibleName(LocalizedString::Profile::title());
        profileButton = std::make_shared<UIBarButtonItem>(face);
        profileButton->setAction([this] { openProfile(); });
    }
    // As large as the bar's symbols beside it, at the person's text size.
    const int side = UINavigationBar::itemSideForFontScale(32);
    // Half the side as corner radius makes the picture a circle: a side of 32 gives a radius of
    // 16. Both are set again on each call, since the text size may have changed.
    face->setFixedSize(side, side);
    face->setCornerRadius(float(side) / 2);
    face->loadImage(user ? user->mediaKey() : std::nullopt, QStringLiteral("96s.jpg"));
    applyRightBarButtonItems();
}

// Both branches may run on every appearance: adding does nothing when the button exists, and
// removing does nothing when it does not.
void FeedTableViewController::toggleGameCenter()
{
    if (Defaults::gameCenterEnabled()) {
        addGameCenterBarButton();
        decideShowGameCenterShowcase();
    } else {
        removeGameCenterBarButton();
    }
}

// Only a first check, to avoid a pointless timer; showGameCenterShowcase() tests again, as the
// state can change during the delay.
void FeedTableViewController::decideShowGameCenterShowcase()
{
    if (Defaults::lastShownGameDashboardShowcase() || Defaults::pausedSubscription())
        return;
    MainQueue::asyncAfter(std::optional<std::int64_t>(1000),
                          Platform::guarded(weak_from_this(), [this] { showGameCenterShowcase(); }));
}

void FeedTableViewController::showGameCenterShowcase()
{
    // Every appearance within that second asked too: the first to come shows it.
    if (!games || Defaults::lastShownGameDashboardShowcase() || !FeatureHighlight::canInitForBarButtonItem(*games))
        return;
    // A screen may have opened over the feed during the delay; the highlight appears only while
    // the feed is topmost, since it points at the feed's button.
    const auto window = UIApplication::shared().keyWindow();
    if (!window || !window->rootViewController()
        || !dynamic_cast<FeedTableViewController *>(
            &UIViewControllerExt::topmostViewController(*window->rootViewController())))
        return;
    auto overlay = FeatureHighlight::gameCenter();
    overlay->setTarget(games.get());
    overlay->delegate = self();
    // Taken before the move, which leaves `overlay` empty. The pointer serves as the key under
    // which featureHighlightDidDismiss() finds the action.
    const FeatureHighlightOverlay *shown = overlay.get();
    FeatureHighlight::show(std::move(overlay));
    Defaults::setLastShownGameDashboardShowcase(Platform::DateFormatEnvironment::now());
    showcaseActions.insert(shown, &FeedTableViewController::openGameCenter);
}

void FeedTableViewController::featureHighlightDidDismiss(FeatureHighlightOverlay &overlay, bool tappedTarget)
{
    const auto action = showcaseActions.constFind(&overlay);
    // The map holds pointers to member functions: the iterator is dereferenced first, then the
    // function is called on this controller. A dismissal without a tap on the target runs nothing.
    if (tappedTarget && action != showcaseActions.constEnd())
        (this->**action)();
}

void FeedTableViewController::addGameCenterBarButton()
{
    if (games)
        return;
    games = std::make_shared<UIBarButtonItem>(UIImageExt::gamesIcon().toIcon(), UIBarButtonItem::Style::plain,
                                              [this] { openGameCenter(); });
    games->setTintColor(UIColor::brandAccessible());
    games->setAccessibilityLabel(LocalizedString::Videochat::playTogether());
    applyRightBarButtonItems();
}

void FeedTableViewController::removeGameCenterBarButton()
{
    if (!games)
        return;
    games.reset();
    applyRightBarButtonItems();
}

// The one place that sets the right side, in the order profile, notifications, games. Buttons not
// made yet are skipped, so it can be called before all three exist.
void FeedTableViewController::applyRightBarButtonItems()
{
    std::vector<std::shared_ptr<UIBarButtonItem>> items;
    for (const auto &item : {profileButton, notificationsButton, games})
        if (item)
            items.push_back(item);
    navigationItem().setRightBarButtonItems(std::move(items));
}

void FeedTableViewController::openProfile()
{
    AppFeatures::shared().profile->openProfile(account);
}

void FeedTableViewController::openGameCenter()
{
    // Checked before the network, so a tap during a barred transition shows no offline alert
    // either.
    if (!transitionAllowed())
        return;
    if (Device::hasNetwork()) {
        log(AnalyticsEvent::openGameCenter());
        AppFeatures::shared().games->openGameCenter();
        return;
    }
    showOffline(LocalizedString::Games::Error::noNetwork());
}

// Passes the same two checks as openGameCenter(), in the same order, with an offline text of its
// own.
void FeedTableViewController::openDashboard()
{
    if (!transitionAllowed())
        return;
    if (Device::hasNetwork()) {
        AppFeatures::shared().settings->openAdminTools(account);
        return;
    }
    showOffline(LocalizedString::Dashboard::Error::noNetwork());
}

void FeedTableViewController::showOffline(const QString &message)
{
    UIViewController::present(UIAlertControllerExt::make(std::nullopt, message, LocalizedString::dismiss(), false,
                                                         std::nullopt, false, {}, {}),
                              true);
}
