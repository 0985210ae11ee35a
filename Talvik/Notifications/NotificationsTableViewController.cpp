#include "Talvik/Notifications/NotificationsTableViewController.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Notification.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/Enum/Affiliate.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

NotificationsTableViewCell::NotificationsTableViewCell()
{
    auto *content = contentView();
    profileImageView = new ActivityIndicatedImageView(content);
    profileImageView->setFixedSize(48, 48);
    profileImageView->setCornerRadius(24);
    UILayer::of(profileImageView)->setMasksToBounds(true);
    profileImageView->setCursor(Qt::PointingHandCursor);
    profileImageView->installEventFilter(this);
    textContentLabel = new StyledLabel(QString(), content);
    textContentLabel->setTextStyle(QStringLiteral("Body"));
    textContentLabel->setShowsWholeText(true);
    createdLabel = new StyledLabel(QString(), content);
    createdLabel->setTextStyle(QStringLiteral("Footnote"));
    createdLabel->setTextColor(UIColor::textGrayDark());
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    row->addWidget(profileImageView, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(textContentLabel);
    column->addWidget(createdLabel);
    row->addLayout(column, 1);
}

void NotificationsTableViewCell::initialize(const Notification &shown, NotificationsTableViewCellDelegate *newDelegate)
{
    notification = shown;
    const auto user = shown.user();
    const auto contact = Store::User::from(user ? std::optional(user->id()) : std::nullopt);
    profileImageView->loadImage(contact ? contact->mediaKey() : std::nullopt, QStringLiteral("96s.jpg"));
    textContentLabel->setText(shown.localizedText().value_or(QString()));
    createdLabel->setText(DateExt::contextual(shown.created));
    delegate = newDelegate;
    // The table asks the row's height right after this: no layout may answer from the previous texts.
    for (QLayout *layout : findChildren<QLayout *>())
        layout->invalidate();
    if (layout())
        layout()->invalidate();
    updateGeometry();
}

void NotificationsTableViewCell::onTapProfileImage()
{
    // The person is opened by the notification's own id, also when they are not among the stored contacts.
    const auto user = notification ? notification->user() : nullptr;
    if (user && delegate)
        delegate->onTapImage(user->id());
}

bool NotificationsTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == profileImageView && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        onTapProfileImage();
        return true;
    }
    return UITableViewCell::eventFilter(watched, event);
}

void NotificationsTableViewCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    notification.reset();
    delegate = nullptr;
    textContentLabel->clear();
    createdLabel->clear();
}

namespace {

// The count badge: round for one digit, a pill for more, at every text size.
class CountBadgeView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        UIViewExt::roundCorners(this);
    }
};

} // namespace

NotificationsTableViewSectionTitle::NotificationsTableViewSectionTitle()
{
    label = new StyledLabel(QString(), this);
    label->setTextStyle(QStringLiteral("Title3"));
    countView = new CountBadgeView(this);
    UILayer::of(countView)->setBackgroundColor(UIColor::buttonPurple());
    countLabel = new StyledLabel(QString(), countView);
    countLabel->setTextStyle(QStringLiteral("Footnote"));
    countLabel->setTextColor(Qt::white);
    countLabel->setAlignment(Qt::AlignCenter);
    auto *badge = new QHBoxLayout(countView);
    badge->setContentsMargins(6, 2, 6, 2);
    badge->addWidget(countLabel);
    plusLabel = new StyledLabel(QStringLiteral("+"), this);
    plusLabel->setTextStyle(QStringLiteral("Title3"));
    plusLabel->setTextColor(UIColor::buttonPurple());
    plusLabel->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(0);
    row->addWidget(label);
    row->addSpacing(8);
    row->addWidget(countView, 0, Qt::AlignVCenter);
    row->addSpacing(2);
    row->addWidget(plusLabel, 0, Qt::AlignVCenter);
    row->addStretch();
}

void NotificationsTableViewSectionTitle::initialize(int section)
{
    if (section != 0) {
        label->setText(LocalizedString::Notification::seen());
        countView->hide();
        plusLabel->hide();
        return;
    }
    label->setText(LocalizedString::Notification::new_());
    qsizetype count = 0;
    for (const Notification &n :
         Notification::filter(Store::Notification::list(), NotificationsTableViewController::subjectWhitelist()))
        if (!n.isOpened)
            ++count;
    countLabel->setText(count >= 100 ? QStringLiteral("99") : QString::number(count));
    plusLabel->setVisible(count >= 100);
    countView->show();
    // Never narrower than tall, so that one digit sits in a circle.
    countView->setMinimumWidth(countView->sizeHint().height());
    if (Defaults::affiliate() == Affiliate::corvana) {
        UILayer::of(countView)->setBackgroundColor(UIColor::brandAccessible());
        plusLabel->setTextColor(UIColor::brandAccessible());
    }
}

const QList<PushSubject::Notify> &NotificationsTableViewController::subjectWhitelist()
{
    using N = PushSubject::Notify;
    static const QList<N> list{N::newCommentMyPost, N::newCommentSibling, N::newCommentByGrandma, N::contactsBirthdays,
                               N::contactsNewInvite};
    return list;
}

NotificationsTableViewController::NotificationsTableViewController()
    : filteredNotifications(Notification::filter(Store::Notification::list(), subjectWhitelist()))
{
}

QList<Notification> NotificationsTableViewController::newNotifications() const
{
    QList<Notification> out;
    for (const Notification &n : filteredNotifications)
        if (!n.isOpened)
            out.append(n);
    return out;
}

QList<Notification> NotificationsTableViewController::seenNotifications() const
{
    QList<Notification> out;
    for (const Notification &n : filteredNotifications)
        if (n.isOpened)
            out.append(n);
    return out;
}

void NotificationsTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    setTitle(LocalizedString::Notification::notifications());
    dismissAllItem = std::make_shared<UIBarButtonItem>(LocalizedString::Notification::dismissAll(),
                                                       UIBarButtonItem::Style::plain, [this] { onTapDismissAll(); });
    navigationItem().setRightBarButtonItem(dismissAllItem);
    log(AnalyticsEvent::notificationsView());
    setRefreshControl(new UIRefreshControl);
    connect(refreshControl(), &UIRefreshControl::valueChanged, this, [this] { refresh(); });
    tableView()->registerCell<NotificationsTableViewCell>();
    reload(std::nullopt);
}

void NotificationsTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    setFilteredNotificationsAndReloadTable();
}

void NotificationsTableViewController::refresh()
{
    log(AnalyticsEvent::notificationsRefresh());
    reload(std::nullopt);
}

void NotificationsTableViewController::reload(const std::optional<QDateTime> &before)
{
    NotificationListLoader *list = loader();
    if (!list)
        return;
    if (refreshControl())
        refreshControl()->beginRefreshing();
    // The list is the account's and may outlive this screen: what it tells of goes no further than the screen.
    list->reload(before, std::static_pointer_cast<NotificationsTableViewController>(shared_from_this()),
                 Platform::guarded(weak_from_this(), [this](NotificationListLoader::Outcome outcome) {
                     if (outcome == NotificationListLoader::Outcome::failed)
                         (new Banner(LocalizedString::Notification::Error::refresh()))->present(nullptr);
                     else if (outcome == NotificationListLoader::Outcome::changed)
                         setFilteredNotificationsAndReloadTable();
                     refreshControl()->endRefreshing();
                 }));
}

NotificationListLoader *NotificationsTableViewController::loader() const
{
    return account ? &account->notifications() : nullptr;
}

void NotificationsTableViewController::setFilteredNotificationsAndReloadTable()
{
    filteredNotifications = Notification::filter(Store::Notification::list(), subjectWhitelist());
    tableView()->reloadData();
}

std::optional<Notification> NotificationsTableViewController::notification(const IndexPath &indexPath) const
{
    const QList<Notification> list = indexPath.section == 0 ? newNotifications() : seenNotifications();
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return std::nullopt;
    return list.at(indexPath.row);
}

int NotificationsTableViewController::numberOfRowsInSection(UITableView &, int section)
{
    if (section == 0) {
        const int count = int(newNotifications().size());
        if (dismissAllItem)
            dismissAllItem->setEnabled(count != 0);
        return count;
    }
    return int(seenNotifications().size());
}

UITableViewCell *NotificationsTableViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    auto *cell = dequeue<NotificationsTableViewCell>(indexPath);
    if (const auto n = notification(indexPath))
        cell->initialize(*n, this);
    return cell;
}

QString NotificationsTableViewController::identityForRowAt(UITableView &, const IndexPath &indexPath)
{
    const auto n = notification(indexPath);
    return n ? QString::number(n->id) : QString();
}

QString NotificationsTableViewController::titleForHeaderInSection(UITableView &, int section)
{
    return section == 0 ? LocalizedString::Notification::new_() : LocalizedString::Notification::seen();
}

QWidget *NotificationsTableViewController::viewForHeaderInSection(UITableView &, int section)
{
    auto *title = new NotificationsTableViewSectionTitle();
    title->initialize(section);
    return title;
}

std::optional<int> NotificationsTableViewController::heightForHeaderInSection(UITableView &, int section)
{
    if (section == 0 && newNotifications().isEmpty())
        return 0;
    return int(NotificationsTableViewSectionTitle::height * UIFont::fontScale());
}

void NotificationsTableViewController::dismiss(const IndexPath &indexPath)
{
    log(AnalyticsEvent::notificationDismiss());
    if (const auto n = notification(indexPath); n && loader())
        loader()->dismiss(n->id,
                          Platform::guarded(weak_from_this(), [this] { setFilteredNotificationsAndReloadTable(); }));
    setFilteredNotificationsAndReloadTable();
}

std::optional<UISwipeActionsConfiguration>
NotificationsTableViewController::trailingSwipeActionsConfigurationForRowAt(UITableView &, const IndexPath &indexPath)
{
    if (indexPath.section != 0)
        return std::nullopt;
    UIContextualAction action;
    action.title = LocalizedString::dismiss();
    action.backgroundColor =
        Defaults::affiliate() == Affiliate::corvana ? UIColor::brandAccessible() : UIColor::buttonPurple();
    action.handler = [this, indexPath](UIContextualAction &, QWidget *, std::function<void(bool)> done) {
        dismiss(indexPath);
        if (done)
            done(true);
    };
    return UISwipeActionsConfiguration{{action}, true};
}

void NotificationsTableViewController::onTapDismissAll()
{
    log(AnalyticsEvent::notificationsDismissAll());
    if (NotificationListLoader *list = loader())
        list->dismissAll();
    setFilteredNotificationsAndReloadTable();
}

void NotificationsTableViewController::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    const auto n = notification(indexPath);
    if (!n) {
        tableView()->reloadData();
        return;
    }
    log(AnalyticsEvent::notificationOpen(AnalyticsEvent::NotificationOpenPath::list,
                                         AnalyticsEvent::notificationOpenType(n->notifySubject())));
    if (NotificationListLoader *list = loader(); list && !n->isOpened)
        list->markOpened(n->id);
    const auto kind = n->notifySubject();
    using N = PushSubject::Notify;
    bool segued = false;
    if ((kind == N::newCommentMyPost || kind == N::newCommentSibling || kind == N::newCommentByGrandma) && n->post()) {
        const auto comment = n->comment();
        segued = performGuardedSegue<PostDetailViewController>(
            *this, PostDetailData{n->post()->id, false, comment ? std::optional(comment->id) : std::nullopt,
                                  std::nullopt, account});
    } else if ((kind == N::contactsBirthdays || kind == N::contactsNewInvite) && n->user()) {
        AppFeatures::shared().contactPage->showContactPage(account, n->user()->id());
    }
    // A screen pushed over the list rebuilds it when the person comes back; otherwise the row moves to Seen now.
    if (!segued)
        setFilteredNotificationsAndReloadTable();
}

void NotificationsTableViewController::didReceiveAPIUnauthorized(const DefaultAPIResultError &error)
{
    NotificationCenterExt::post(NotificationNameExt::notAuthorized(), error);
}

void NotificationsTableViewController::willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath)
{
    NotificationListLoader *list = loader();
    if (!list || !list->canLoadMore() || filteredNotifications.isEmpty())
        return;
    const qsizetype newCount = newNotifications().size();
    const qsizetype k = newCount % 100 == 0 ? 0 : newCount;
    if (indexPath.row != filteredNotifications.size() - (k + 5))
        return;
    log(AnalyticsEvent::notificationPageDown());
    reload(list->pageCursor().value_or(filteredNotifications.last().created));
}
