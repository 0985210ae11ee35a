#include "Talvik/Feed/UserPostsTableViewController.h"

#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Feed/FeedSegues.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

namespace {

// The person above their posts: face and name.
QWidget *personHeader(const User &user)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(8);
    auto *face = new ActivityIndicatedImageView(view);
    face->setFixedSize(96, 96);
    face->setCornerRadius(48);
    UILayer::of(face)->setMasksToBounds(true);
    face->loadImage(user.mediaKey(), QStringLiteral("96s.jpg"));
    column->addWidget(face, 0, Qt::AlignHCenter);
    auto *name = new StyledLabel(user.name(), view);
    name->setTextStyle(QStringLiteral("Title2"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    column->addWidget(name);
    return view;
}

} // namespace

UserPostsTableViewController::UserPostsTableViewController() = default;

UserPostsTableViewController::~UserPostsTableViewController()
{
    unregisterFrom(NotificationNameExt::updateForRemovedPost());
}

std::shared_ptr<User> UserPostsTableViewController::user()
{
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
    registerFor(NotificationNameExt::updateForRemovedPost(), [this](const std::any &object) { removePost(object); });
    if (const auto person = user()) {
        loader = std::make_unique<PostListLoader>(PostListLoader::Options{person->id(), false});
        loader->posts = Store::Post::fromAuthorID(person->id());
        initalizeHeaderView(person);
    } else {
        handleNilUser();
    }
}

void UserPostsTableViewController::viewDidAppear(bool animated)
{
    UITableViewController::viewDidAppear(animated);
    tableView()->reloadData();
}

void UserPostsTableViewController::initalizeHeaderView(const std::shared_ptr<User> &person)
{
    if (!person)
        return;
    knownUser = person;
    if (!loader)
        loader = std::make_unique<PostListLoader>(PostListLoader::Options{person->id(), false});
    loader->paging =
        std::make_shared<Paging>(loader->posts.isEmpty() ? std::nullopt : std::optional(loader->posts.last().posted));
    tableView()->setTableHeaderView(personHeader(*person));
    addRefreshControl();
    reload(std::nullopt);
}

void UserPostsTableViewController::reload(const std::optional<QDateTime> &before)
{
    if (!loader)
        return;
    beginRefreshing();
    auto self = std::static_pointer_cast<UserPostsTableViewController>(shared_from_this());
    std::weak_ptr<UserPostsTableViewController> weak = self;
    const bool sent = loader->reload(before, std::shared_ptr<FeedRecentErrorDelegate>(self, this), [weak](bool ok) {
        const auto screen = weak.lock();
        if (!screen)
            return;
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

void UserPostsTableViewController::removePost(const std::any &object)
{
    const qint64 *id = std::any_cast<qint64>(&object);
    if (!id || !loader)
        return;
    loader->posts = Post::removeFromList(loader->posts, *id);
    tableView()->reloadData();
}

int UserPostsTableViewController::numberOfRowsInSection(UITableView &, int)
{
    return loader ? int(loader->posts.size()) : 0;
}

UITableViewCell *UserPostsTableViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    auto *cell = dequeue<PostCell>(indexPath);
    cell->initialize(loader->posts.value(indexPath.row), this);
    return cell;
}

void UserPostsTableViewController::willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath)
{
    if (loader && indexPath.row == loader->posts.size() - 1 && loader->canLoadMore())
        reload(loader->paging->last());
}

void UserPostsTableViewController::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    if (loader && indexPath.row < loader->posts.size())
        FeedSegues::performIfDefined(*this, QStringLiteral("PostDetailViewController"),
                                     loader->posts.at(indexPath.row));
}

void UserPostsTableViewController::onTapImage(const Post &post)
{
    FeedSegues::performIfDefined(*this, QStringLiteral("MediaPageViewController"),
                                 std::make_pair(post, post.media.type == MediaType::video));
}

void UserPostsTableViewController::onTapPlayVideo(const Post &post)
{
    FeedSegues::performIfDefined(*this, QStringLiteral("MediaPageViewController"), std::make_pair(post, true));
}

void UserPostsTableViewController::onTapComment(const Post &post)
{
    FeedSegues::performIfDefined(*this, QStringLiteral("PostDetailViewController"), post);
}

void UserPostsTableViewController::present(std::shared_ptr<UIViewController> controller)
{
    UIViewController::present(controller, true);
}

void UserPostsTableViewController::onTapShare(const Post &post, QWidget *anchor)
{
    PostShareable::onTapShare(post, anchor);
}
