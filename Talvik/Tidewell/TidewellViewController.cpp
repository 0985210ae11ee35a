/*
 * Runs the daily activity screen: a header for the selected tablet user, a date selector and a
 * pager with one page per day. A list reply passes through loadGrandmas() to applyList(), which
 * settles `selected` and hands it to the pages according to the kind of reply. Day changes go the
 * other way: the pager moves first, then loadDate() copies the page's day into `active` and
 * updates the label and arrow. A one-second timer keeps the local time and the change of day
 * current. Logout empties all of this but leaves the screen in place.
 */
#include "Talvik/Tidewell/TidewellViewController.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/DateTime.h"
#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Services/Chart/ChartView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Compose/ComposeController.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Tidewell/DateSummaryViewController.h"
#include "Talvik/UI/Extension/UIImageViewExt.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Utility/PhoneLink.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// One way of reaching the tablet user: an icon over its caption; the whole item is the tap target.
QWidget *contactItem(QWidget *parent, const QString &image, StyledLabel **label, std::function<void()> action)
{
    // The label is handed back through `label` so that viewDidLoad() can set its text later. The
    // action is connected with the item as its context, so the connection ends with the item.
    auto *item = new QWidget(parent);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(2, 6, 2, 6);
    column->setSpacing(4);
    auto *button = new UIButton(item);
    button->setImage(UIImage::named(image));
    button->setFixedSize(40, 40);
    *label = new StyledLabel(QString(), item);
    (*label)->setTextStyle(QStringLiteral("Caption1"));
    (*label)->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    (*label)->setNumberOfLines(0);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addWidget(*label);
    QObject::connect(button, &UIButton::clicked, item, std::move(action));
    return item;
}

// Disabled items are faded and take no clicks, their button included.
void setItemEnabled(QWidget *item, bool enabled)
{
    UIViewExt::set(item, enabled);
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

TidewellViewController::TidewellViewController()
    : active(Platform::DateFormatEnvironment::now().toTimeZone(TimeZoneExt::current()).date())
{
}

TidewellViewController::~TidewellViewController()
{
    // The timer and both registrations hold callbacks that capture `this`, so they are ended
    // before the members go.
    timer.cancel();
    unregisterFrom(NotificationNameExt::logout());
    unregisterFrom(NotificationNameExt::showTabTidewell());
}

QDate TidewellViewController::today() const
{
    // Read from the clock and the device's time zone at each call and never cached, so a change of
    // day or zone shows at the next call.
    return Platform::DateFormatEnvironment::now().toTimeZone(TimeZoneExt::current()).date();
}

void TidewellViewController::setSelectedGrandma(ConnectGrandmaPtr grandma)
{
    selected = std::move(grandma);
    // The id is stored so that a later first load or refresh can find the same tablet user again;
    // a null selection clears the stored id.
    Defaults::setLastSelectedTidewellGrandmaID(selected ? std::optional<qint64>(selected->id()) : std::nullopt);
}

DateSummaryViewController *TidewellViewController::currentPage() const
{
    // The result is null before the pager is embedded, when it holds no page, or when its page is
    // not a day page. Callers check for that.
    if (!pager)
        return nullptr;
    const auto pages = pager->viewControllers();
    return pages.empty() ? nullptr : dynamic_cast<DateSummaryViewController *>(pages.front().get());
}

void TidewellViewController::loadView()
{
    UIViewController::loadView();
    QWidget *root = view();
    UILayer::of(root)->setBackgroundColor(QColor(0xF2, 0xF2, 0xF7));
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    headerView = new QWidget(root);
    UILayer::of(headerView)->setBackgroundColor(Qt::white);
    auto *header = new QVBoxLayout(headerView);
    header->setContentsMargins(16, 12, 16, 8);
    header->setSpacing(8);
    tidewellLabel = new StyledLabel(QString(), headerView);
    tidewellLabel->setTextStyle(QStringLiteral("Title1"));
    header->addWidget(tidewellLabel);

    nameView = new QWidget(headerView);
    auto *nameRow = new QHBoxLayout(nameView);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(12);
    profilePhoto = new ActivityIndicatedImageView(nameView);
    profilePhoto->setFixedSize(56, 56);
    profilePhoto->setCornerRadius(28);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLabel = new StyledLabel(QString(), nameView);
    nameLabel->setTextStyle(QStringLiteral("Title3"));
    nameLabel->setShowsWholeText(true);
    chevronImageView = new UIImageView(UIImage::named(QStringLiteral("ic_chevron_down")), nameView);
    // As large beside the name as the name is large.
    chevronImageView->setFixedSize(UIFont::scaledLength(20), UIFont::scaledLength(20));
    chevronImageView->setHidden(true);
    nameLine->addWidget(nameLabel, 0);
    nameLine->addWidget(chevronImageView, 0, Qt::AlignVCenter);
    nameLine->addStretch(1);
    timeLabel = new StyledLabel(QString(), nameView);
    timeLabel->setTextStyle(QStringLiteral("Subheadline"));
    timeLabel->setTextColor(UIColor::textGrayDark());
    timeLabel->setNumberOfLines(0);
    names->addLayout(nameLine);
    names->addWidget(timeLabel);
    nameRow->addWidget(profilePhoto, 0, Qt::AlignVCenter);
    nameRow->addLayout(names, 1);
    // The whole name row is the target, not just the chevron; onTapUser() ignores the tap when
    // there is no one else to choose.
    auto *tap = new UITapGestureRecognizer([this](UIGestureRecognizer &) { onTapUser(); });
    tap->attach(nameView);
    header->addWidget(nameView);

    contactView = new QWidget(headerView);
    auto *contacts = new QGridLayout(contactView);
    contacts->setContentsMargins(0, 0, 0, 0);
    contacts->setSpacing(4);
    videoCallView =
        contactItem(contactView, QStringLiteral("ic_call_video_on"), &videoCallLabel, [this] { onTapVideoCall(); });
    voiceCallView =
        contactItem(contactView, QStringLiteral("ic_contact_phone"), &voiceCallLabel, [this] { onTapCall(); });
    emailView = contactItem(contactView, QStringLiteral("ic_tidewell_email"), &emailLabel, [this] { onTapEmail(); });
    smsView = contactItem(contactView, QStringLiteral("ic_tidewell_sms"), &smsLabel, [this] { onTapTextMessage(); });
    header->addWidget(contactView);
    column->addWidget(headerView);
    // This first call also places the four contact items in the grid, which until now are only
    // children of contactView. It therefore has to follow the creation of the title, the photo and
    // all four items.
    setCompactHeader(false);

    dateSelectorView = new QWidget(root);
    auto *selector = new QHBoxLayout(dateSelectorView);
    selector->setContentsMargins(8, 6, 8, 6);
    leftDateSelectorBtn = new UIButton(dateSelectorView);
    leftDateSelectorBtn->setImage(UIImage::named(QStringLiteral("ic_arrow_left")));
    leftDateSelectorBtn->setAccessibilityLabel(LocalizedString::DateTime::yesterday());
    leftDateSelectorBtn->setFixedSize(40, 40);
    rightDateSelectorBtn = new UIButton(dateSelectorView);
    rightDateSelectorBtn->setImage(UIImage::named(QStringLiteral("ic_arrow_right")));
    rightDateSelectorBtn->setFixedSize(40, 40);
    dateLabel = new StyledLabel(QString(), dateSelectorView);
    dateLabel->setTextStyle(QStringLiteral("Headline"));
    dateLabel->setTextAlignment(Qt::AlignCenter);
    dateLabel->setNumberOfLines(0);
    dateLabel->setCursor(Qt::PointingHandCursor);
    selector->addWidget(leftDateSelectorBtn);
    selector->addWidget(dateLabel, 1);
    selector->addWidget(rightDateSelectorBtn);
    // The arrow on the left goes one day back, the one on the right one day on.
    connect(leftDateSelectorBtn, &UIButton::clicked, this, [this] { onTapRightSelector(); });
    connect(rightDateSelectorBtn, &UIButton::clicked, this, [this] { onTapLeftSelector(); });
    auto *dateTap = new UITapGestureRecognizer([this](UIGestureRecognizer &) { onTapDate(); });
    dateTap->attach(dateLabel);
    column->addWidget(dateSelectorView);

    pageView = new QWidget(root);
    // The page area and the empty text below both have stretch 1. Only one of them shows at a
    // time, and it takes the whole remaining height.
    column->addWidget(pageView, 1);
    emptyLabel = new StyledLabel(QString(), root);
    emptyLabel->setTextStyle(QStringLiteral("Body"));
    emptyLabel->setTextColor(UIColor::textGrayDark());
    emptyLabel->setTextAlignment(Qt::AlignCenter);
    emptyLabel->setNumberOfLines(0);
    emptyLabel->setHidden(true);
    column->addWidget(emptyLabel, 1);
    retryButton = new UIButton(root);
    retryButton->setTitle(LocalizedString::retry());
    retryButton->setTitleColor(UIColor::brandAccessible());
    retryButton->setHidden(true);
    // The retry asks as a refresh, which also picks a tablet user when none is selected yet.
    connect(retryButton, &UIButton::clicked, this, [this] { refresh(); });
    column->addWidget(retryButton, 0, Qt::AlignHCenter);
    column->addSpacing(24);
}

void TidewellViewController::setCompactHeader(bool compact)
{
    compactHeader = compact;
    // The title moves up into the bar above, which is there anyway; the header keeps the room it took.
    tidewellLabel->setHidden(compact);
    // Leaving the compact form clears the bar's title again, so the title never stands in both
    // places.
    navigationItem().setTitle(compact ? tidewellLabel->text() : QString());
    // The name takes the photo's room rather than breaking inside a word.
    profilePhoto->setHidden(compact);
    // Large text puts the four items with their captions in two rows, so that no caption is broken inside a word;
    // where the header must be short too each caption stands beside its icon rather than under it.
    auto *contacts = static_cast<QGridLayout *>(contactView->layout());
    // A font scale of 1.4 gives one row of four, a scale of 1.5 or more two rows of two.
    const int columns = UIFont::fontScale() < 1.5 ? 4 : 2;
    const bool beside = compact && columns == 2;
    int index = 0;
    for (QWidget *item : {videoCallView, voiceCallView, emailView, smsView}) {
        auto *itemLayout = static_cast<QBoxLayout *>(item->layout());
        itemLayout->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        if (auto *caption = item->findChild<StyledLabel *>())
            caption->setTextAlignment(beside ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignTop);
        if (auto *button = item->findChild<UIButton *>())
            itemLayout->setAlignment(button, beside ? Qt::AlignVCenter : Qt::AlignHCenter);
        // The item is taken out of its old cell before it gets the new one. With two columns,
        // index 2 goes to row 2 / 2 = 1, column 2 % 2 = 0; with four columns it goes to row 0,
        // column 2.
        contacts->removeWidget(item);
        contacts->addWidget(item, index / columns, index % columns);
        ++index;
    }
    // All four columns are set, not just those in use: after a change from four to two, columns 2
    // and 3 would otherwise keep their stretch and leave half the width empty.
    for (int column = 0; column < 4; ++column)
        contacts->setColumnStretch(column, column < columns ? 1 : 0);
}

void TidewellViewController::fitHeaderToHeight()
{
    // Before the first real layout there is no height to compare with, and any header would seem
    // too tall.
    QWidget *root = view();
    if (!root || root->height() <= 0)
        return;
    // The day's cards keep most of the room: a header that would take more than two fifths of the screen (large
    // text, a short window) shows its title in the bar, the name without the photo and each way of reaching with its
    // caption beside the icon. A new size measures the whole header again.
    if (compactHeader && compactSize != root->size())
        setCompactHeader(false);
    // Both sides are multiplied out to stay in whole numbers. On a screen 800 high the limit is
    // 320: a header of 320 gives 1600 against 1600 and stays, one of 321 gives 1605 and is made
    // compact.
    if (!compactHeader && headerView->heightForWidth(root->width()) * 5 > root->height() * 2) {
        // The size is remembered so that later layout passes at the same size leave the header
        // compact. Without it each pass would expand the header, measure it and fold it again.
        compactSize = root->size();
        setCompactHeader(true);
    }
}

void TidewellViewController::viewWillLayoutSubviews()
{
    UIViewController::viewWillLayoutSubviews();
    // Runs at each layout pass, so a rotated or resized window is measured again without a
    // separate size handler.
    fitHeaderToHeight();
}

void TidewellViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // The day pages' charts draw through the chart module: loaded once, here, rather than at start-up.
    Platform::ChartView::preload();
    tidewellLabel->setText(LocalizedString::Tidewell::title());
    voiceCallLabel->setText(LocalizedString::voiceCall());
    videoCallLabel->setText(LocalizedString::Videochat::title());
    emailLabel->setText(LocalizedString::email());
    smsLabel->setText(LocalizedString::sms());
    // The buttons show only an icon, so each takes its caption as the text for assistive
    // technology. This has to follow the setting of the captions above.
    for (auto [item, caption] : {std::pair{videoCallView, videoCallLabel}, std::pair{voiceCallView, voiceCallLabel},
                                 std::pair{emailView, emailLabel}, std::pair{smsView, smsLabel}})
        if (auto *button = item->findChild<UIButton *>())
            button->setAccessibilityLabel(caption->text());
    // No tablet user is selected yet, so this starts all four contact items disabled.
    initContactButtons();
    dateLabel->setText(formatForSelector(active));
    settledToday = today();
    // The first page is the day the screen was made on, so the arrow to the following day starts
    // invisible and disabled; loadDate() brings it back for an earlier day.
    UIViewExt::set(rightDateSelectorBtn, false, 0.0);
    rightDateSelectorBtn->setEnabled(false);
    registerFor(NotificationNameExt::logout(), [this] { clearForLogout(); });
    // The people the buttons name follow the stored contacts while the screen shows.
    Account::observe(this, [this](Account &account) {
        // loadGrandmas() takes the account from here and does nothing while there is none.
        following = account.ref();
        connect(&account.contacts(), &ContactsLoader::loaded, this, [this] {
            // Contacts that load while the screen is hidden are skipped; the refresh in
            // viewWillAppear() sets the buttons once its list arrives.
            if (isOnScreen())
                onContactsLoaded();
        });
    });
    // Embedding comes last because prepare(), which handles this segue, starts the first load and
    // so needs the views and the account set up above.
    embed(UIViewControllerExt::identifierForSegueTo<UIPageViewController>(*this), pageView);
}

void TidewellViewController::prepare(UIStoryboardSegue &segue)
{
    UIViewController::prepare(segue);
    auto destination = std::dynamic_pointer_cast<UIPageViewController>(segue.destinationPtr());
    // Other segues need no preparation here; only the embedded pager is picked up.
    if (!destination || segue.identifier() != UIViewControllerExt::identifierForSegueTo<UIPageViewController>(*this))
        return;
    pager = destination;
    pager->setDataSource(this);
    pager->setDelegate(this);
    auto page = DateSummaryViewController::instantiate(active);
    if (!page)
        return;
    // The page is shown before its tablet user is known. It travels with the request as firstPage,
    // and applyList() gives it the selection when the list arrives.
    pager->setViewControllers({page}, UIPageViewController::NavigationDirection::forward, false);
    loadGrandmas(Reply::first, page);
}

void TidewellViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // On the first appearance this may supersede the first load while that is still under way. A
    // refresh covers the case: it selects someone when no one is selected and hands the selection
    // to the pages in the pager.
    refresh();
    registerFor(NotificationNameExt::showTabTidewell(),
                [this](const std::optional<qint64> &id) { updateSelectedGrandma(id); });
}

void TidewellViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    // The request to show a certain tablet user is listened for only between viewWillAppear() and
    // here, whereas the logout registration lasts as long as the screen.
    unregisterFrom(NotificationNameExt::showTabTidewell());
}

void TidewellViewController::reload()
{
    loadGrandmas(Reply::reload);
}

void TidewellViewController::refresh()
{
    loadGrandmas(Reply::refresh);
}

void TidewellViewController::loadGrandmas(Reply reply, std::shared_ptr<DateSummaryViewController> firstPage)
{
    // Without an account nothing is asked and what shows stays as it is.
    Account *account = following.get();
    if (!account)
        return;
    // The list is the account's: its answer goes no further than this screen.
    account->dailyActivity().load(Platform::guarded(
        weak_from_this(),
        [this, reply, firstPage = std::move(firstPage)](std::optional<QList<ConnectGrandmaPtr>> grandmas) {
            // A failure keeps what shows (its code was logged); with nothing to show it offers a retry.
            if (grandmas) {
                // Hidden before the list is applied, since hideEmptyState() does not touch this
                // button.
                retryButton->setHidden(true);
                applyList(reply, std::move(*grandmas), firstPage);
            } else if (list.isEmpty()) {
                // The order matters: showEmptyState() writes its own "no data" text, which the
                // error text then replaces.
                showEmptyState();
                emptyLabel->setText(LocalizedString::Error::generic());
                retryButton->setHidden(false);
            }
        }));
}

void TidewellViewController::applyList(Reply reply, QList<ConnectGrandmaPtr> grandmas,
                                       const std::shared_ptr<DateSummaryViewController> &firstPage)
{
    // The new list is stored first because both the empty state and the lookup below work on it.
    list = std::move(grandmas);
    toggleEmptyState(list.isEmpty());
    const auto find = [this](std::optional<qint64> id) -> ConnectGrandmaPtr {
        if (id)
            for (const auto &grandma : list)
                if (grandma->id() == *id)
                    return grandma;
        return nullptr;
    };
    // A reload looks only for a requested tablet user and otherwise keeps the selection, so the
    // stored id cannot undo a choice. The other replies prefer the request to the stored id: with
    // 7 requested and 3 stored, 7 is looked up, and 3 is not tried even if 7 is absent.
    const auto candidate = reply == Reply::reload
                               ? requestedGrandmaId
                               : (requestedGrandmaId ? requestedGrandmaId : Defaults::lastSelectedTidewellGrandmaID());
    if (const auto found = find(candidate)) {
        // Selecting the entry from the new list also replaces an older object with the same id.
        // The request is cleared only once it is met; one that is not in this list waits for a
        // later reply.
        setSelectedGrandma(found);
        requestedGrandmaId.reset();
    } else if (reply == Reply::first) {
        setSelectedGrandma(list.isEmpty() ? nullptr : list.first());
    } else if (reply == Reply::refresh && !(selected && find(selected->id()))) {
        // A refresh keeps the present selection as long as the list still has it. If that tablet
        // user is gone, the first entry takes over, or no one when the list is empty.
        setSelectedGrandma(list.isEmpty() ? nullptr : list.first());
    }
    if (!selected)
        return;
    initContactButtons();
    initUserSelector();
    switch (reply) {
    case Reply::first:
        if (firstPage)
            firstPage->setGrandma(selected);
        break;
    case Reply::refresh:
        // The pages stay on their days and only receive the selection, so a refresh does not move
        // the reader to another day.
        for (const auto &page : pager ? pager->viewControllers() : std::vector<UIViewController::Ptr>{})
            if (auto *day = dynamic_cast<DateSummaryViewController *>(page.get()))
                day->setGrandma(selected);
        break;
    case Reply::reload:
        // After a change of tablet user the page is replaced by a new one for the same day,
        // without animation, rather than given new content.
        if (auto page = getNewDateSummary(active); page && pager)
            pager->setViewControllers({page}, UIPageViewController::NavigationDirection::forward, false);
        break;
    }
}

void TidewellViewController::updateSelectedGrandma(const std::optional<qint64> &id)
{
    if (!id)
        return;
    // Only the list at hand is searched: an id that is not in it changes nothing and starts no
    // request.
    for (const auto &grandma : list) {
        if (grandma->id() == *id) {
            // The selection comes before the reload, which keeps it unless requestedGrandmaId
            // names someone in the new list.
            setSelectedGrandma(grandma);
            reload();
            return;
        }
    }
}

std::shared_ptr<DateSummaryViewController> TidewellViewController::getNewDateSummary(const QDate &date)
{
    auto page = DateSummaryViewController::instantiate(date);
    if (page)
        page->setGrandma(selected);
    return page;
}

UIViewController::Ptr TidewellViewController::viewControllerBefore(UIPageViewController &, UIViewController &page)
{
    const auto *day = dynamic_cast<DateSummaryViewController *>(&page);
    // There is no first day: the pager can go back without limit, while viewControllerAfter()
    // stops at today.
    return day ? getNewDateSummary(day->day().addDays(-1)) : nullptr;
}

UIViewController::Ptr TidewellViewController::viewControllerAfter(UIPageViewController &, UIViewController &page)
{
    const auto *day = dynamic_cast<DateSummaryViewController *>(&page);
    // The pager ends at the device's today, read at every turn.
    if (!day || day->day() >= today())
        return nullptr;
    return getNewDateSummary(day->day().addDays(1));
}

void TidewellViewController::didFinishAnimating(UIPageViewController &, bool,
                                                const std::vector<UIViewController::Ptr> &, bool)
{
    log(AnalyticsEvent::tidewellSwipeDate());
    // Whether the swipe was completed is not asked. The page now in front is read again, so a
    // swipe that springs back just sets the same day once more.
    loadDate(currentPage());
}

void TidewellViewController::onTapRightSelector()
{
    log(AnalyticsEvent::tidewellMoveDateRight());
    DateSummaryViewController *current = currentPage();
    if (!current)
        return;
    // This serves the left arrow, so from the 10th it goes to the 9th.
    auto page = getNewDateSummary(current->day().addDays(-1));
    if (!page)
        return;
    // `active` and the label change only in the completion, when the pager has settled, and are
    // then read from the page actually in front.
    pager->setViewControllers({page}, UIPageViewController::NavigationDirection::reverse, true,
                              Platform::guarded(weak_from_this(), [this](bool) { loadDate(currentPage()); }));
}

void TidewellViewController::onTapLeftSelector()
{
    log(AnalyticsEvent::tidewellMoveDateLeft());
    DateSummaryViewController *current = currentPage();
    // Checked here as well as through the arrow's state, because the arrow is disabled only after
    // its fade has ended and may still be clicked meanwhile.
    if (!current || current->day() >= today())
        return;
    auto page = getNewDateSummary(current->day().addDays(1));
    if (!page)
        return;
    pager->setViewControllers({page}, UIPageViewController::NavigationDirection::forward, true,
                              Platform::guarded(weak_from_this(), [this](bool) { loadDate(currentPage()); }));
}

void TidewellViewController::loadDate(DateSummaryViewController *page)
{
    if (!page)
        return;
    active = page->day();
    // showLocalTime() compares this with the clock at every tick. If it were not updated here,
    // each tick after midnight would load the date again.
    settledToday = today();
    dateLabel->setText(formatForSelector(active));
    // "At or after" rather than "equal" matters when the device's day moves back, for instance
    // after a change of time zone: a page for the 10th with today now the 9th still has no
    // following day to offer.
    const bool onToday = active >= settledToday;
    UIViewAnimation::animate(
        0.5, [this, onToday](UIAnimator &animator) { animator.setAlpha(rightDateSelectorBtn, onToday ? 0 : 1.0); },
        Platform::guarded(weak_from_this(), [this](bool) {
            // Judged again when the half-second fade ends, because another day may have been
            // chosen or midnight passed since it began.
            const bool stillToday = active >= today();
            // A button at alpha 0 is still in its place, so its input has to be switched off
            // separately.
            rightDateSelectorBtn->setAttribute(Qt::WA_TransparentForMouseEvents, stillToday);
            rightDateSelectorBtn->setEnabled(!stillToday);
        }));
}

QString TidewellViewController::formatForSelector(const QDate &date)
{
    // Noon stands for the day because midnight may not exist where the clocks change at that hour,
    // while noon stays well inside the same calendar day.
    return LocalizedString::Tidewell::detail::relativeDay(QDateTime(date, QTime(12, 0), TimeZoneExt::current()),
                                                          Platform::DateFormatEnvironment::now());
}

void TidewellViewController::onTapDate()
{
    log(AnalyticsEvent::tidewellSelectDate());
    const DateSummaryViewController *current = currentPage();
    const QDateTime now = Platform::DateFormatEnvironment::now();
    // The picker opens on the day that shows, or on the present moment when there is no page.
    const QDateTime shown = current ? QDateTime(current->day(), QTime(12, 0), TimeZoneExt::current()) : now;
    auto sheet = std::make_shared<UIAlertController>(QString(), QString(), UIAlertController::Style::actionSheet);
    UIAlertControllerExt::addDatePicker(*sheet, std::dynamic_pointer_cast<DatePickerViewDelegate>(shared_from_this()),
                                        UIDatePicker::Mode::date, shown, std::nullopt, now);
    sheetShown = sheet;
    TopLevelPresentable::present(sheet, true, true);
}

void TidewellViewController::datePickerViewDidConfirm(const QDateTime &date)
{
    const DateSummaryViewController *current = currentPage();
    // Days are compared by the device's calendar, whatever time of day the picker hands back.
    const QDate picked = std::min(date.toTimeZone(TimeZoneExt::current()).date(), today());
    // If today is the 10th, a pick of the 12th has become the 10th by now, so with the 10th
    // already in front nothing is replaced.
    if (!current || current->day() == picked)
        return;
    auto page = getNewDateSummary(picked);
    if (!page)
        return;
    // The jump may span many days in either direction, so it is made without animation; loadDate()
    // then brings the label and arrow into line.
    pager->setViewControllers({page}, UIPageViewController::NavigationDirection::forward, false,
                              Platform::guarded(weak_from_this(), [this](bool) { loadDate(currentPage()); }));
}

void TidewellViewController::showLocalTime()
{
    // Midnight with the screen open: "Today" and the arrow follow at this tick.
    if (today() != settledToday)
        loadDate(currentPage());
    // Without a known time zone the line shows its text without a time rather than the relative's
    // own.
    if (!selected || !selected->timezone) {
        timeLabel->setText(LocalizedString::Tidewell::localTime(std::nullopt));
        return;
    }
    // A zone name that Qt does not know gives an invalid QTimeZone; the device's zone is used
    // then.
    const QTimeZone named(selected->timezone->toUtf8());
    const QString time = DateExt::friendlyString(
        Platform::DateFormatEnvironment::now(), Platform::DateFormatter::Style::noStyle,
        Platform::DateFormatter::Style::shortStyle, named.isValid() ? named : TimeZoneExt::current());
    const QString text = LocalizedString::Tidewell::localTime(time);
    // The timer fires each second but the shown time changes once a minute, so the label is left
    // alone in between.
    if (timeLabel->text() != text)
        timeLabel->setText(text);
}

void TidewellViewController::initUserSelector()
{
    // The chevron shows from two tablet users on, the same limit at which onTapUser() opens the
    // sheet.
    chevronImageView->setHidden(list.size() < 2);
    nameLabel->setText(selected ? selected->name() : QString());
    // Called once directly so that the time does not stay blank until the timer's first tick.
    showLocalTime();
    // This runs after each list that leaves someone selected, so the running timer is ended before
    // another starts.
    timer.cancel();
    timer = Platform::DateFormatEnvironment::repeating(1s, view(), [this] { showLocalTime(); });
    // A tablet user without a photo shows the default photo, never the one shown before.
    profilePhoto->loadImage(selected ? selected->mediaKey() : std::nullopt, QStringLiteral("192s.jpg"));
}

void TidewellViewController::initContactButtons()
{
    Log::info(QStringLiteral("initContactButtons()"));
    // The tablet user is refreshed before its fields are read, so that the states below follow its
    // present contact data.
    if (selected)
        selected->refresh();
    const auto grandma = selected;
    setItemEnabled(videoCallView, grandma && grandma->videochatMode() == VideochatMode::opentok);
    // A way of reaching someone needs both sides: contact data of the tablet user and a device
    // able to use it. A phone number on a device without telephony leaves the item disabled.
    setItemEnabled(voiceCallView, grandma && hasText(grandma->phone()) && Device::supportsTelephony());
    setItemEnabled(emailView, grandma && hasText(grandma->email()) && MailComposeController::canSendMail());
    setItemEnabled(smsView, grandma && hasText(grandma->phoneSms()) && Device::supportsSMS());
}

void TidewellViewController::onContactsLoaded()
{
    initContactButtons();
}

void TidewellViewController::onTapUser()
{
    if (list.size() < 2)
        return;
    log(AnalyticsEvent::tidewellSelectGrandma());
    auto sheet = std::make_shared<UIAlertController>(LocalizedString::Tidewell::selectUser(), QString(),
                                                     UIAlertController::Style::actionSheet);
    // The sheet's entries hold the screen weakly, so an open sheet does not keep it alive and a
    // late tap finds it gone.
    const auto weak = weak_from_this();
    for (const auto &grandma : list) {
        auto action = UIAlertAction::make(grandma->name(), UIAlertAction::Style::defaultStyle,
                                          Platform::guarded(weak, [this, grandma](UIAlertAction &) {
                                              // Choosing the one already selected changes nothing
                                              // and saves a reload.
                                              if (selected && selected->id() == grandma->id())
                                                  return;
                                              setSelectedGrandma(grandma);
                                              reload();
                                          }));
        if (selected && selected->id() == grandma->id())
            action->setImage(UIImage::named(QStringLiteral("check")));
        sheet->addAction(action);
    }
    sheet->addAction(
        UIAlertActionExt::cancel(Device::isPhone() ? UIAlertAction::Style::cancel : UIAlertAction::Style::destructive));
    // However the sheet goes away (an entry, cancel, Escape), the chevron turns back.
    connect(sheet.get(), &UIViewController::didDisappear, this, [this] { rotateChevron(false); });
    sheetShown = sheet;
    rotateChevron(true);
    TopLevelPresentable::present(sheet, true, true);
}

void TidewellViewController::rotateChevron(bool open)
{
    // Open is 0.999 of a half turn, 179.82 degrees, and closed is 0. Exactly 180 degrees would be
    // equally far in both directions; just below it one way back is shorter.
    UIImageViewExt::rotateBy(chevronImageView, open ? 0.999 * M_PI : 0, 0.5);
}

void TidewellViewController::onTapCall()
{
    log(AnalyticsEvent::contactCall(AnalyticsEvent::ContactPath::tidewell));
    // The item is disabled without a number, but the number is checked again at the tap; when no
    // link results, the banner says why nothing opens.
    if (const auto link = PhoneLink::call(selected ? selected->phone() : std::nullopt)) {
        UIApplication::shared().open(*link);
        return;
    }
    (new Banner(LocalizedString::Contact::Error::noPhoneNumber()))->present(nullptr);
}

void TidewellViewController::onTapTextMessage()
{
    log(AnalyticsEvent::contactSMS(AnalyticsEvent::ContactPath::tidewell));
    // Messages go to phoneSms(), a separate field from the phone() used for calls, so one can be
    // present without the other.
    if (const auto link = PhoneLink::message(selected ? selected->phoneSms() : std::nullopt)) {
        UIApplication::shared().open(*link);
        return;
    }
    (new Banner(LocalizedString::Contact::Error::noPhoneNumber()))->present(nullptr);
}

void TidewellViewController::onTapEmail()
{
    log(AnalyticsEvent::contactEmail(AnalyticsEvent::ContactPath::tidewell));
    // This check also protects the dereference of the optional address below.
    if (!selected || !hasText(selected->email())) {
        (new Banner(LocalizedString::Contact::Error::noEmail()))->present(nullptr);
        return;
    }
    auto composer = std::make_shared<MailComposeController>(QStringList{*selected->email()});
    composer->present(true, false);
}

void TidewellViewController::onTapVideoCall()
{
    log(AnalyticsEvent::contactVideochat(AnalyticsEvent::ContactPath::tidewell));
    // The call gets this screen only as a weak reference, so starting one does not keep the screen
    // alive.
    if (selected)
        AppFeatures::shared().videochat->startVideochat(*selected, weak_from_this());
}

void TidewellViewController::toggleEmptyState(bool enable)
{
    if (enable)
        showEmptyState();
    else
        hideEmptyState();
}

void TidewellViewController::showEmptyState()
{
    // Set before the early return so that a list that arrives empty after a failure replaces the
    // error text, although the empty state is already showing.
    emptyLabel->setText(LocalizedString::Tidewell::noDataAvailable());
    if (emptyShown)
        return;
    emptyShown = true;
    // The title is not among these parts and stays visible above the empty text.
    for (QWidget *part : {contactView, nameView, dateSelectorView, pageView})
        part->setHidden(true);
    emptyLabel->setText(LocalizedString::Tidewell::noDataAvailable());
    emptyLabel->setHidden(false);
}

void TidewellViewController::hideEmptyState()
{
    // Returns early when the parts already show, so an ordinary refresh does not touch their
    // visibility.
    if (!emptyShown)
        return;
    emptyShown = false;
    emptyLabel->setHidden(true);
    for (QWidget *part : {contactView, nameView, dateSelectorView, pageView})
        part->setHidden(false);
}

void TidewellViewController::clearForLogout()
{
    // Nothing of this relative's tablet users may show to the next one, also when their first list fails.
    timer.cancel();
    // An empty list also makes the next failed load show the error and the retry button, since
    // loadGrandmas() keeps the old content only when there is some.
    list.clear();
    // Reset directly and not through setSelectedGrandma(), so the stored last id is left as it is.
    selected.reset();
    requestedGrandmaId.reset();
    nameLabel->setText(QString());
    timeLabel->setText(QString());
    profilePhoto->loadImage(std::nullopt, QStringLiteral("192s.jpg"), false, false);
    // With no selection this disables all four contact items.
    initContactButtons();
    // The old page still holds the former tablet user's day, so a new one without a tablet user
    // takes its place.
    if (pager)
        if (auto page = DateSummaryViewController::instantiate(active))
            pager->setViewControllers({page}, UIPageViewController::NavigationDirection::forward, false);
    showEmptyState();
}
