/*
 * Shows a person with their posts and takes them out of the contacts on request. receive stores
 * the account with a person or an id; for an id alone, handleNilUser reloads the contacts and then
 * searches the store. viewDidLoad registers the notification handlers and adds the "more" item,
 * which leads through the action sheet and the confirmation alert to removeContact. Work that
 * finishes later is tied to the page weakly, while the reply to a removal needs only the person's
 * id. The navigation controller at the end wraps the same page in a stack of its own.
 */
#include "Talvik/Contacts/ContactDetailTableViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UITableView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Contacts/ContactDetailSectionHeaderView.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Contacts/ContactsStoryboard.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Error/User/UserErrors.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Response/User/UserResponses.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackHandOff.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackNotificationNames.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackViewController.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds notFoundCloseMs{3000};
constexpr std::chrono::milliseconds feedbackBannerDelay{500};

// The "more" item: three dots.
QIcon moreIcon()
{
    // At a ratio of 2 the 44 by 44 pixels are 22 by 22 drawing units. The dots below are centred
    // at x = 5, 11 and 17 and y = 11, so the group sits in the middle. The ratio has to be set
    // before the painter opens, as the painter takes its scale from the image.
    QImage image(QSize(44, 44), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage has uninitialised pixels, so it must be cleared before the dots are drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x33, 0x33, 0x33));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(5 + i * 6, 11), 2.2, 2.2);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

ContactDetailTableViewController::ContactDetailTableViewController() = default;

// The account is replaced each time, but a missing person or id leaves the value the page already
// has.
void ContactDetailTableViewController::receive(const Input &input)
{
    account = input.account;
    if (input.user)
        setUser(input.user);
    if (input.userID)
        userID = input.userID;
}

void ContactDetailTableViewController::viewDidLoad()
{
    UserPostsTableViewController::viewDidLoad();
    log(AnalyticsEvent::contactView());
    registerForPostUpdateNotifications();
    registerFor(NotificationNameExt::unwindFromVideochatViewController(),
                [this](const VideochatFeedbackPrompt &prompt) { handleUnwindFromVideochatViewController(prompt); });
    // The three outcomes can share one handler because the banner itself carries its text and
    // colour.
    for (const auto *event :
         {&NotificationNameExt::videochatFeedbackError(), &NotificationNameExt::videochatFeedbackGoodMsg(),
          &NotificationNameExt::videochatFeedbackMsg()})
        registerFor(*event, [this](const VideochatFeedbackBanner &banner) { handleVideochatFeedback(banner); });
    // The page holds the item, so the handler keeps a plain this; a shared pointer to the page
    // would make the two keep each other alive.
    actionBarButtonItem =
        std::make_shared<UIBarButtonItem>(moreIcon(), UIBarButtonItem::Style::plain, [this] { onTapMore(); });
    actionBarButtonItem->setAccessibilityLabel(LocalizedString::Contact::Delete::options());
    navigationItem().setRightBarButtonItem(actionBarButtonItem);
    // The action row sizes to its captions at the current text size.
    tableView()->setEstimatedSectionHeaderHeight(100);
    tableView()->setSectionHeaderHeight(UITableView::automaticDimension);
}

// The row is set up from the current person whenever the table asks for it, so reloading the table
// after setUser also refreshes the actions. The person may still be null during a lookup, which
// initialize accepts.
QWidget *ContactDetailTableViewController::viewForHeaderInSection(UITableView &, int section)
{
    if (section != 0)
        return nullptr;
    auto *row = ContactDetailSectionHeaderView::root();
    row->initialize(user());
    // Held weakly, since the page's table shows the row and a strong pointer back would keep the
    // page alive.
    row->page = weak_from_this();
    return row;
}

void ContactDetailTableViewController::handleUnwindFromVideochatViewController(const VideochatFeedbackPrompt &prompt)
{
    if (!prompt.isFor(*this))
        return;
    UIViewControllerExt::performSegueTo<VideochatFeedbackNavigationController>(*this, prompt);
}

void ContactDetailTableViewController::handleVideochatFeedback(const VideochatFeedbackBanner &banner)
{
    if (!banner.isFor(*this))
        return;
    // The text and colour are copied because the banner reference is good only during the
    // notification, while the lambda runs half a second later.
    Platform::DateFormatEnvironment::singleShot(feedbackBannerDelay, this, [text = banner.text, color = banner.color] {
        (new Banner(text, color))->present(nullptr);
    });
}

// Asks the account's contacts to reload and looks for the person once they answer. A failed load
// counts as not found, without a look in the store.
void ContactDetailTableViewController::handleNilUser()
{
    // Copied now, so that the answer is matched to the id this lookup began with, even if receive
    // stores another one meanwhile.
    const std::optional<qint64> wanted = userID;
    auto lookUp = Platform::guarded(weak_from_this(), [this, wanted](bool loaded) {
        // The loader writes the new list to the store before it calls back, so this search already
        // sees the reloaded contacts.
        const UserPtr found = loaded ? Store::User::from(wanted) : nullptr;
        if (found) {
            setUser(found);
            // The drawing waits for a later turn of the main queue, and the page may go before
            // then, so this step gets a weak guard of its own.
            MainQueue::async(Platform::guarded(weak_from_this(), [this, found] {
                // The person's posts the feed holds show until the server's
                // first page replaces them.
                initalizeHeaderView(found);
                // Only an empty list is filled, so posts that have already arrived are not
                // overwritten with the feed's copies.
                if (posts().isEmpty())
                    posts() = Store::Post::fromAuthorID(found->id());
                tableView()->reloadData();
            }));
            return;
        }
        // Not among the contacts, or the contacts could not be read: either way
        // the page has nobody to show.
        (new Banner(LocalizedString::Contact::Error::noContact()))->present(nullptr);
        // The stack is examined when the time is up and not now, because in those three seconds
        // the page may have been left or covered by another.
        Platform::DateFormatEnvironment::singleShot(notFoundCloseMs, this, [this] {
            // Only this page, and only while it is the one on top of its
            // pushed stack; a page of its own stack waits for Done.
            auto *navigation = navigationController();
            if (!navigation || navigation->topViewController().get() != this
                || navigation->viewControllers().size() < 2)
                return;
            navigation->popViewController(true);
        });
    });
    // Once the page's account has ended its contacts are none: nobody to show.
    if (Account *owner = account.get())
        owner->contacts().reload(std::move(lookUp));
    else
        lookUp(false);
}

// Swaps the post in place, found by its id, so the order of the rows does not change. A post this
// page does not show is ignored altogether, and the feed's copy is then not touched from here.
void ContactDetailTableViewController::postWasUpdated(const Post &post)
{
    // A page still looking for its person shows no posts yet.
    if (!hasPostList())
        return;
    QList<Post> &shown = posts();
    const auto at = std::find_if(shown.begin(), shown.end(), [&](const Post &p) { return p.id == post.id; });
    if (at == shown.end())
        return;
    *at = post;
    // Posts are the rows of section 0 in list order, so the distance from the start is the row:
    // the third post is row 2.
    tableView()->reloadRows({IndexPath{0, int(at - shown.begin())}}, UITableView::RowAnimation::none);
    if (Store::Post::getPostIndex(post.id))
        Store::Post::update(post);
}

void ContactDetailTableViewController::onTapMore()
{
    log(AnalyticsEvent::contactMore());
    showContactDetailActionSheet();
}

void ContactDetailTableViewController::showContactDetailActionSheet()
{
    auto sheet = std::make_shared<UIAlertController>(LocalizedString::Contact::Delete::options(), QString(),
                                                     Device::isPhone() ? UIAlertController::Style::actionSheet
                                                                       : UIAlertController::Style::alert);
    sheet->addAction(UIAlertActionExt::cancel());
    // The sheet is presented at the top level and not by this page, so the action is guarded in
    // case the page has gone when it is chosen.
    sheet->addAction(UIAlertAction::make(
        LocalizedString::Contact::Delete::remove(), UIAlertAction::Style::destructive,
        Platform::guarded(weak_from_this(), [this](UIAlertAction &) { showDeleteContactAlert(); })));
    TopLevelPresentable::present(sheet);
}

void ContactDetailTableViewController::showDeleteContactAlert()
{
    // The person is fixed when the alert opens, so confirming removes the one the question was
    // about, even if the page is given another meanwhile.
    const UserPtr person = user();
    // While a lookup is still running, or after it found nobody, there is no one to remove and no
    // alert appears.
    if (!person)
        return;
    auto alert = UIAlertControllerExt::make(
        LocalizedString::Contact::Delete::title(), LocalizedString::Contact::Delete::confirmation(),
        LocalizedString::remove().toUpper(), true, LocalizedString::cancel(), true,
        Platform::guarded(weak_from_this(), [this, person](UIAlertAction &) { removeContact(person); }), {});
    TopLevelPresentable::present(alert);
}

// The person must not be null, as the id is read straight away; showDeleteContactAlert checks this
// before it offers the removal.
void ContactDetailTableViewController::removeContact(const UserPtr &person)
{
    log(AnalyticsEvent::contactRemove());
    const qint64 id = person->id();
    // The outcome is told after the page has gone: nothing here refers to it.
    Account::requests().request<UserContactRemoveResponse>(
        userApiProvider(), UserAPI::contactRemove(id), nullptr,
        [id](Platform::Result<UserContactRemoveResponse, Platform::RequestError> result) {
            if (result) {
                // The store is changed before the notifications go out, so that a listener reading
                // it in response no longer finds the person.
                Store::User::remove(id);
                NotificationCenterExt::post(NotificationNameExt::reloadContacts());
                NotificationCenterExt::post(NotificationNameExt::refreshFeed());
                return;
            }
            const auto code = RequestFailure::refusalCode(result.error());
            // The 0 only lets the object be built when the failure has no code. The test of code
            // below sends that case to reportWithoutCode, along with codes that have no banner
            // text.
            const UserContactRemoveError error(code.value_or(0));
            if (code && error.bannerText())
                error.handle();
            else
                RequestFailure::reportWithoutCode(result.error(), LocalizedString::Error::generic());
        });
    leave();
}

// Only a page on top of a longer stack is popped. With no stack, or when covered by another page
// in a longer one, it falls through to its own dismiss.
void ContactDetailTableViewController::leave()
{
    auto *navigation = navigationController();
    if (navigation && navigation->viewControllers().size() > 1 && navigation->topViewController().get() == this) {
        navigation->popViewController(true);
        return;
    }
    // Here the page is the root and cannot be popped, so the whole stack is dismissed with it.
    if (navigation && navigation->viewControllers().size() == 1)
        navigation->dismiss(true);
    else
        dismiss(true);
}

ContactDetailNavigationController::ContactDetailNavigationController()
    : UINavigationController(ContactsStoryboard::storyboard()->instantiate<ContactDetailTableViewController>())
{
}

// The constructor creates the root page without any input, so the account and the person or id
// reach it here, before the stack is shown.
void ContactDetailNavigationController::viewWillPresent(const ContactDetailInput &input)
{
    // A top controller of another type is left as it is, without a Done item or input.
    auto page = std::dynamic_pointer_cast<ContactDetailTableViewController>(topViewController());
    if (!page)
        return;
    page->navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        LocalizedString::done(), UIBarButtonItem::Style::plain, [this] { onTapDone(); }));
    page->receive(input);
}

void ContactDetailNavigationController::onTapDone()
{
    dismiss(true);
}
