/*
 * Shows one person's posts in a table whose background is that person's header. Loading the view
 * looks the person up, seeds the loader with cached posts and sets up the header, which also
 * starts the first fetch; when nobody is known, handleNilUser() leaves it to a subclass to supply
 * one. Rows, paging, removal and the media pager all work on the loader's list. Resize, layout and
 * redraw events set the table's top inset, and that inset is in turn the scale by which scrolling
 * fades the header.
 */
#include "Talvik/Feed/UserPostsTableViewController.h"

#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UIView.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

UserPostsTableViewController::UserPostsTableViewController() = default;

UserPostsTableViewController::~UserPostsTableViewController()
{
    unregisterFrom(NotificationNameExt::updateForRemovedPost());
}

std::shared_ptr<User> UserPostsTableViewController::user()
{
    // The optional tells "not looked up yet" from "looked up and not found": a null result is kept
    // too, so the lookup runs once until setUser() or initalizeHeaderView() puts a person in its
    // place.
    if (!knownUser)
        knownUser = Store::User::from(userID);
    return *knownUser;
}

void UserPostsTableViewController::setUser(std::shared_ptr<User> person)
{
    knownUser = std::move(person);
}

UIScrollView *UserPostsTableViewController::scrollView()
{
    return tableView();
}

void UserPostsTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    tableView()->registerCell<PostCell>();
    tableView()->setEstimatedRowHeight(420);
    tableView()->setRowHeight(UITableView::automaticDimension);
    registerFor(NotificationNameExt::updateForRemovedPost(), [this](const qint64 &id) { removePost(id); });
    connect(tableView(), &UIScrollView::didScroll, this, [this] { scrollViewDidScroll(*tableView()); });
    watchedViewport = tableView()->viewport();
    watchedViewport->installEventFilter(this);
    if (const auto person = user()) {
        loader = std::make_unique<PostListLoader>(PostListLoader::Options{person->id(), false});
        // Filled before the header is set up, because initalizeHeaderView() takes the paging
        // position from the last post in this list.
        loader->posts = Store::Post::fromAuthorID(person->id());
        initalizeHeaderView(person);
    } else {
        handleNilUser();
    }
}

void UserPostsTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    makeBarTransparent();
}

void UserPostsTableViewController::viewDidAppear(bool animated)
{
    UITableViewController::viewDidAppear(animated);
    tableView()->reloadData();
}

void UserPostsTableViewController::viewWillDisappear(bool animated)
{
    UITableViewController::viewWillDisappear(animated);
    revertBar();
}

void UserPostsTableViewController::viewDidDisappear(bool animated)
{
    UITableViewController::viewDidDisappear(animated);
    if (auto *shown = header())
        shown->cleanUp();
}

void UserPostsTableViewController::willDisplayHeaderView(UITableView &, QWidget &, int)
{
    makeBarTransparent();
}

void UserPostsTableViewController::didEndDisplayingHeaderView(UITableView &, QWidget &, int)
{
    revertBar();
}

void UserPostsTableViewController::makeBarTransparent()
{
    if (auto *navigation = navigationController()) {
        navigation->navigationBar()->setEmptyBackgroundImage(true);
        navigation->navigationBar()->setShowsShadowLine(false);
    }
}

void UserPostsTableViewController::revertBar()
{
    if (auto *navigation = navigationController())
        UINavigationBarExt::revert(navigation->navigationBar());
}

ContactDetailHeaderView *UserPostsTableViewController::header()
{
    return qobject_cast<ContactDetailHeaderView *>(tableView()->backgroundView());
}

// The rows start right below the person's header, as high as it is at the width it is shown at: larger text makes it
// taller, and a scroll bar narrows it.
void UserPostsTableViewController::keepHeaderInView()
{
    // While the header is being set up for the first time it is not the table's background yet, so
    // a redraw told of that early ends here.
    ContactDetailHeaderView *shown = header();
    if (!shown)
        return;
    UITableView *table = tableView();
    // During a refresh the top inset also holds the height of the refresh bar; without it,
    // measuring the header in the middle of a load would take that room away.
    const int spinner = isRefreshing() ? UIRefreshControl::barHeight : 0;
    const int needed = shown->preferredHeight(table->viewport()->width()) + spinner;
    QMargins inset = table->contentInset();
    // Layout events come often; an unchanged height leaves the inset alone.
    if (inset.top() == needed)
        return;
    inset.setTop(needed);
    table->setContentInset(inset);
}

bool UserPostsTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The header is measured again when the table's width changes and when its own layout does: its texts take
    // their fonts, and wrap, only once it shows. The event is looked at first: the table's widgets may be going, and
    // telling of it, when another screen takes the table's view tree down.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize && watched == watchedViewport)
        || (type == QEvent::LayoutRequest && watched == watchedHeader))
        keepHeaderInView();
    // The event is only observed here, so it still goes on to the base class.
    return UITableViewController::eventFilter(watched, event);
}

void UserPostsTableViewController::scrollViewDidScroll(UIScrollView &scrollView)
{
    const double y = scrollView.contentOffset().y();
    if (y >= 0)
        return;
    QWidget *background = tableView()->backgroundView();
    // The header's first direct child is what fades, not the background widget itself.
    QWidget *first =
        background ? background->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0, nullptr) : nullptr;
    if (!first)
        return;
    // The rows rest at the top inset below the bar (the bar does not lie over the table here), so the header shows
    // fully there and fades as the rows move up over it.
    const double span = scrollView.contentInset().top();
    if (span <= 0)
        return;
    // The offset is negative while the header shows: r is 1 at rest and nears 0 as the rows cover
    // it. With an inset of 300, an offset of -300 gives 1, -150 gives 0.5 to the power 2.5, about
    // 0.18, and -360 gives about 2.3, which is clamped to 1.
    const double r = -y / span;
    UIViewExt::setAlpha(first, std::clamp(std::pow(r, 3 * r + 1), 0.0, 1.0));
}

void UserPostsTableViewController::initalizeHeaderView(const std::shared_ptr<User> &person, bool fresh)
{
    if (!person)
        return;
    knownUser = person;
    // There is no loader yet when the person was not known as the view loaded; the list then
    // starts empty, without cached posts.
    if (!loader)
        loader = std::make_unique<PostListLoader>(PostListLoader::Options{person->id(), false});
    // Paging starts at the time of the last post in the list, or at no time when the list is
    // empty.
    loader->paging =
        std::make_shared<Paging>(loader->posts.isEmpty() ? std::nullopt : std::optional(loader->posts.last().posted));
    auto *shown = ContactDetailHeaderView::root();
    connect(shown, &ContactDetailHeaderView::redrawn, this, [this] { keepHeaderInView(); });
    // Replaces the header watched before, so layout events of an older one no longer measure
    // anything.
    watchedHeader = shown;
    shown->installEventFilter(this);
    shown->initialize(person, this, account, fresh);
    tableView()->setBackgroundView(shown);
    addRefreshControl();
    reload(std::nullopt);
}

// Without a date this asks for the first page, with one for the posts before it. The spinner
// starts before the request and must be ended on each path: in the completion, whether it
// succeeded or not, or here when nothing was sent.
void UserPostsTableViewController::reload(const std::optional<QDateTime> &before)
{
    if (!loader)
        return;
    beginRefreshing();
    // Needs the screen to be owned by a shared_ptr. The delegate pointer shares that ownership
    // while pointing at the delegate base; the completion holds only a weak reference, so it does
    // not keep a closed screen alive and does nothing once the screen is gone.
    auto self = std::static_pointer_cast<UserPostsTableViewController>(shared_from_this());
    std::weak_ptr<UserPostsTableViewController> weak = self;
    const bool sent = loader->reload(before, std::shared_ptr<FeedRecentErrorDelegate>(self, this), [weak](bool ok) {
        const auto screen = weak.lock();
        if (!screen)
            return;
        // A failed load leaves the rows as they are.
        if (ok)
            screen->tableView()->reloadData();
        screen->endRefreshing();
    });
    if (!sent)
        endRefreshing();
}

void UserPostsTableViewController::refresh()
{
    reload(std::nullopt);
}

void UserPostsTableViewController::removePost(qint64 id)
{
    if (!loader)
        return;
    loader->remove(id);
    tableView()->reloadData();
}

int UserPostsTableViewController::numberOfRowsInSection(UITableView &, int)
{
    // No rows until there is a loader, which is why cellForRowAt() can use it unchecked.
    return loader ? int(loader->posts.size()) : 0;
}

UITableViewCell *UserPostsTableViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    auto *cell = dequeue<PostCell>(indexPath);
    cell->initialize(loader->posts.value(indexPath.row), this);
    return cell;
}

QString UserPostsTableViewController::identityForRowAt(UITableView &, const IndexPath &indexPath)
{
    return loader && indexPath.row < loader->posts.size() ? QString::number(loader->posts.at(indexPath.row).id)
                                                          : QString();
}

void UserPostsTableViewController::willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath)
{
    // Showing the last row asks for the next older page: with 20 posts that is row 19. Earlier
    // rows ask for nothing, and canLoadMore() can hold the request back.
    if (loader && indexPath.row == loader->posts.size() - 1 && loader->canLoadMore())
        reload(loader->paging->last());
}

void UserPostsTableViewController::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    // The row is checked against the list again, as posts can be removed while the table is on
    // screen.
    if (loader && indexPath.row < loader->posts.size())
        performGuardedSegue<PostDetailViewController>(*this,
                                                      PostDetailData::of(loader->posts.at(indexPath.row), account));
}

void UserPostsTableViewController::onTapImage(const Post &post)
{
    // A tap on the picture starts playback only for a video; a photo opens still.
    openPager(post, post.media.type == MediaType::video);
}

void UserPostsTableViewController::onTapPlayVideo(const Post &post)
{
    openPager(post, true);
}

void UserPostsTableViewController::openPager(const Post &post, bool play)
{
    // The pager goes through this person's posts, not the whole feed.
    const auto person = user();
    if (!person || !loader)
        return;
    performGuardedSegue<MediaPageViewController>(*this,
                                                 MediaPageInput{post, play, person->id(), loader->posts, account});
}

void UserPostsTableViewController::onTapComment(const Post &post)
{
    performGuardedSegue<PostDetailViewController>(*this, PostDetailData{post.id, true, std::nullopt, post, account});
}

void UserPostsTableViewController::present(std::shared_ptr<UIViewController> controller)
{
    // The base must be named: the one-argument present() of this class hides the base's version
    // that takes the animation flag.
    UIViewController::present(controller, true);
}

void UserPostsTableViewController::onTapShare(const Post &post, QWidget *anchor)
{
    // Logged for each tap on share, even when the post is not a photo and the person only gets the
    // "unavailable" alert.
    log(AnalyticsEvent::mediaShareExternal(AnalyticsEvent::MediaShareExternalPath::feed));
    PostShareable::onTapShare(post, anchor);
}
