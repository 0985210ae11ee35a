/*
 * Shows the current user's header and posts and keeps them up to date. Loading the view asks the
 * account for the profile; handleNilUser asks as well, but also fills the page from the answer.
 * The header is drawn from the stored current user by reloadHeader, on each appearance and on a
 * photo notification, while user and post notifications change the table. Those notifications are
 * held only between viewDidAppear and viewDidDisappear. Work on the views after a reply goes
 * through the main queue, guarded so that it is dropped once the page is gone.
 */
#include "Talvik/Settings/Profile/ProfileTableViewController.h"

#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UITableView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Contacts/ContactsStoryboard.h"
#include "Talvik/Contacts/ProfileModel.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Feed/FeedSupportViews.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/PostDetailStoryboard.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Settings/Profile/EditProfilePhotoViewController.h"

#include <QEvent>

#include <algorithm>

namespace {

// A profile request's refusal goes to the screen's delegate reaction; a failure without one is dropped.
template <typename Screen>
void handleProfileFailure(Screen *screen, const Platform::RequestError &failure)
{
    if (const auto code = RequestFailure::refusalCode(failure))
        UserProfileWithWeatherError(*code).handle(screen);
}

} // namespace

ProfileTableViewController::ProfileTableViewController() = default;

void ProfileTableViewController::viewDidLoad()
{
    UserPostsTableViewController::viewDidLoad();
    log(AnalyticsEvent::profileView());
    createEditProfileBarButtonItem();
    UITableView *table = tableView();
    // The posts start below the header: this far until the header has been measured.
    QMargins inset = table->contentInset();
    // Raises the top inset but never lowers it: 0 becomes 300, while 340 would stay 340.
    inset.setTop(std::max(inset.top(), headerInset));
    table->setContentInset(inset);
    table->setEstimatedSectionHeaderHeight(40);
    table->setSectionHeaderHeight(UITableView::automaticDimension);
    table->setSeparatorColor(Qt::transparent);
    if (auto *shown = header(); shown && shown->weatherConditionImageView)
        shown->weatherConditionImageView->setHidden(true);

    // This callback looks only at a failure. The person in a successful answer is not used here,
    // since reloadHeader takes the user from the store.
    if (Account *owner = account.get())
        owner->profile().load(
            Platform::guarded(weak_from_this(), [this](Platform::Result<UserPtr, Platform::RequestError> r) {
                if (!r)
                    handleProfileFailure(this, r.error());
            }));
}

void ProfileTableViewController::handleNilUser()
{
    // Without an account there is no one to ask, and the page stays as it is.
    Account *owner = account.get();
    if (!owner)
        return;
    owner->profile().load(
        Platform::guarded(weak_from_this(), [this](Platform::Result<UserPtr, Platform::RequestError> r) {
            if (!r) {
                handleProfileFailure(this, r.error());
                return;
            }
            // A successful answer can still carry no person; nothing is changed then.
            const UserPtr person = r.value();
            if (!person)
                return;
            // The person and the id are set at once, ahead of the queued view work, so that
            // whatever runs in between already sees the new user. The page may go away before the
            // queue gets to it, hence the second guard.
            setUser(person);
            userID = person->id();
            MainQueue::async(Platform::guarded(weak_from_this(), [this, person] {
                // The profile has just come from the server: the header need not ask again.
                initalizeHeaderView(person, true);
                // The stored posts only fill an empty list; posts that are already there are kept.
                if (posts().isEmpty())
                    posts() = Store::Post::fromAuthorID(person->id());
                tableView()->reloadData();
            }));
        }));
}

void ProfileTableViewController::createEditProfileBarButtonItem()
{
    editButton = new UIButton;
    editButton->setTitle(LocalizedString::EditProfile::title());
    editButton->setTitleColor(UIColor::navBarTintGray());
    editButton->setTitleColor(UIColor::textGrayLightest(), UIButton::State::highlighted);
    editButton->setTitleFont(UIFont::preferredFont(UIFont::TextStyle::body));
    editButton->setCursor(Qt::PointingHandCursor);
    UILayer::of(editButton)->setBorderColor(UIColor::navBarTintGray());
    UILayer::of(editButton)->setBorderWidth(1);
    UILayer::of(editButton)->setCornerRadius(18);
    // The title has its own colour for the highlighted state, but the layer's border does not
    // follow the button's state, so pressing and releasing switch it by hand.
    connect(editButton, &UIButton::pressed, this,
            [this] { UILayer::of(editButton)->setBorderColor(UIColor::textGrayLightest()); });
    connect(editButton, &UIButton::released, this,
            [this] { UILayer::of(editButton)->setBorderColor(UIColor::navBarTintGray()); });
    connect(editButton, &UIButton::clicked, this, [this] { onTapEditProfile(); });
    // The button is added to the items already in the bar; setting a list with only this one would
    // remove the others.
    auto items = navigationItem().rightBarButtonItems();
    items.push_back(std::make_shared<UIBarButtonItem>(editButton));
    navigationItem().setRightBarButtonItems(std::move(items));
}

void ProfileTableViewController::onTapEditProfile()
{
    log(AnalyticsEvent::profileEdit());
    // The editor gets the account and whoever is the stored user at the moment of the tap, which
    // may be null.
    performGuardedSegue<UserInfoViewController>(*this, UserInfoInput{account, Store::User::current()});
}

void ProfileTableViewController::viewWillAppear(bool animated)
{
    UserPostsTableViewController::viewWillAppear(animated);
    // Photo notifications are not received while the page is off display, so the header is brought
    // up to date on each return.
    reloadHeader();
}

void ProfileTableViewController::viewDidAppear(bool animated)
{
    // Each registration made here has its counterpart in viewDidDisappear; one added to only one
    // of the two would outlive the display or be lost after it.
    UserPostsTableViewController::viewDidAppear(animated);
    registerFor(NotificationNameExt::userUpdate(), [this](const UserPtr &person) { userWasUpdated(person); });
    registerFor(NotificationNameExt::reloadProfilePhoto(), [this] { reloadHeader(); });
    registerForPostUpdateNotifications();
}

void ProfileTableViewController::viewDidDisappear(bool animated)
{
    UserPostsTableViewController::viewDidDisappear(animated);
    unregisterFrom(NotificationNameExt::userUpdate());
    unregisterFrom(NotificationNameExt::reloadProfilePhoto());
    unregisterFromPostUpdateNotifications();
}

void ProfileTableViewController::reloadHeader()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        // Read when the queued block runs, not when the reload was asked for, so the header shows
        // the latest stored user. With none stored, the old header stays and the case is logged.
        const UserPtr current = Store::User::current();
        if (!current) {
            Log::error(QStringLiteral("Store.User.current returned with nil"));
            return;
        }
        if (auto *shown = header())
            shown->initialize(current, this, account);
    }));
}

void ProfileTableViewController::userWasUpdated(const UserPtr &person)
{
    if (!person)
        return;
    // Unlike reloadHeader, this takes the person from the notification and does not read the
    // store; only the table reload waits for the main queue.
    setUser(person);
    userID = person->id();
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { tableView()->reloadData(); }));
}

void ProfileTableViewController::postWasUpdated(const Post &post)
{
    if (!hasPostList())
        return;
    QList<Post> &shown = posts();
    // Posts are matched by id. One that is not in the list is ignored, so an update replaces a row
    // but never adds one.
    const auto at = std::find_if(shown.begin(), shown.end(), [&](const Post &p) { return p.id == post.id; });
    if (at == shown.end())
        return;
    *at = post;
    // The distance from the start is the row: a post found third is at distance 2 and reloads row
    // 2 of section 0, without animation.
    tableView()->reloadRows({IndexPath{0, int(at - shown.begin())}}, UITableView::RowAnimation::none);
}

QWidget *ProfileTableViewController::viewForHeaderInSection(UITableView &, int section)
{
    // Only the first section has a title, and only when there are posts under it; null means no
    // header.
    if (section != 0 || !hasPostList() || posts().isEmpty())
        return nullptr;
    auto *title = PostTableViewSectionTitle::root();
    title->initialize(LocalizedString::Post::photoByYou());
    return title;
}

std::shared_ptr<UIStoryboard> ProfileStoryboard::makeStoryboard()
{
    // The profile page is the root of the navigation controller, which is why viewWillPresent
    // there finds it on top. The segue to UserInfoViewController is the one onTapEditProfile
    // performs.
    return UIStoryboard::Builder(name())
        .scene<ProfileNavigationController>()
        .scene<ProfileTableViewController>()
        .scene<EditProfilePhotoViewController>()
        .root<ProfileNavigationController, ProfileTableViewController>()
        .initial<ProfileNavigationController>()
        .segue(ContactsStoryboard::segueTo<ProfileTableViewController, UserInfoViewController>())
        .segue(PostDetailStoryboard::segueTo<ProfileTableViewController, PostDetailViewController>())
        .segue(PostDetailStoryboard::segueTo<ProfileTableViewController, MediaPageViewController>())
        .build();
}
