/*
 * Runs the post screen: a table with the post as its section header and a row for each comment, a
 * line of buttons below, and a small summary bar that slides in when the header scrolls away. The
 * model holds the post; the screen calls it and reloads the table from model.post when replies
 * change it. Those reloads are queued on the main queue behind a weak guard, so they are dropped
 * if the screen has gone. A comment being sent lives in temporaryCommentText as one extra last row
 * until commentSent clears it. `data` has to be set before the view loads.
 */
#include "Talvik/PostDetail/PostDetailViewController.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Comment.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/PostNotificationNames.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/PostDetail/MediaViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int miniDetailHeight = 64;
constexpr int miniDetailHiddenTop = -128;
constexpr double miniDetailDuration = 0.25;

} // namespace

PostDetailViewController::PostDetailViewController() = default;
// A composer left open would cover the app with buttons that no longer reach anyone.
PostDetailViewController::~PostDetailViewController()
{
    if (textViewController)
        textViewController->dismiss(false);
}

// Opens the model on first use, since `data` arrives after construction. postRead is set only once
// `data` is there, so an earlier call leaves the opening to a later one. A second opening would
// put the stored copy back over a fetched one.
const std::optional<Post> &PostDetailViewController::post()
{
    if (!postRead && data) {
        postRead = true;
        model.open(data->postID, data->post);
    }
    return model.post;
}

// False as well when there is no post yet; fetchPost calls initCommentButton again once there is
// one.
bool PostDetailViewController::commentAvailable()
{
    return post() && post()->commentsAllowed;
}

std::optional<qint64> PostDetailViewController::postID() const
{
    return data ? std::optional(data->postID) : std::nullopt;
}

void PostDetailViewController::loadView()
{
    auto *root = new QWidget;
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Grouped: the post scrolls away with its comments instead of staying pinned at the top.
    table = new UITableView(UITableView::Style::grouped, root);
    // A scroll bar that came and went would change the width the rows were measured at, and move a row scrolled to
    // out of place.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(table, 1);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(16, 8, 16, 8);
    commentButtonView = new Button(root);
    actions->addWidget(commentButtonView);
    actions->addStretch(1);
    shareButtonView = new Button(root);
    actions->addWidget(shareButtonView);
    column->addLayout(actions);

    emptyState = new StyledLabel(QString(), table);
    emptyState->setTextStyle(QStringLiteral("Body"));
    emptyState->setWordWrap(true);
    emptyState->setAlignment(Qt::AlignCenter);
    emptyState->hide();

    // Not in the column layout: the bar lies over the table, and animateMiniDetail sets its frame.
    miniDetail = new QWidget(root);
    miniDetail->setAutoFillBackground(true);
    miniDetail->setCursor(Qt::PointingHandCursor);
    miniDetail->installEventFilter(this);
    auto *bar = new QHBoxLayout(miniDetail);
    bar->setContentsMargins(16, 6, 16, 6);
    bar->setSpacing(10);
    miniDetailImageView = new ActivityIndicatedImageView(miniDetail);
    miniDetailImageView->setFixedSize(miniDetailHeight - 12, miniDetailHeight - 12);
    miniDetailImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    // The picture is watched on its own so that a tap on it opens the media, while a tap on the
    // rest of the bar scrolls to the comments.
    miniDetailImageView->installEventFilter(this);
    bar->addWidget(miniDetailImageView);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    miniDetailNameLabel = new StyledLabel(QString(), miniDetail);
    miniDetailNameLabel->setFont(UIFont::subheadlineSemiboldScaled());
    miniDetailPostedLabel = new StyledLabel(QString(), miniDetail);
    miniDetailPostedLabel->setTextStyle(QStringLiteral("Caption1"));
    miniDetailPostedLabel->setTextColor(UIColor::textGrayDark());
    miniDetailDescriptionLabel = new StyledLabel(QString(), miniDetail);
    miniDetailDescriptionLabel->setTextStyle(QStringLiteral("Footnote"));
    for (StyledLabel *label : {miniDetailNameLabel, miniDetailPostedLabel, miniDetailDescriptionLabel}) {
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    bar->addLayout(texts, 1);
    miniDetail->setGeometry(0, miniDetailHiddenTop, 0, miniDetailHeight);
    miniDetail->hide();
    setView(root);
}

void PostDetailViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    log(AnalyticsEvent::postView(AnalyticsEvent::PostViewPath::detail));
    table->registerCell<CommentsTableViewCell>();
    table->setEstimatedSectionHeaderHeight(300);
    table->setEstimatedRowHeight(200);
    table->setRowHeight(UITableView::automaticDimension);
    table->setSectionHeaderHeight(UITableView::automaticDimension);
    table->setAllowsSelection(false);
    table->setDataSource(this);
    table->setDelegate(this);

    backBarButtonItem = std::make_shared<UIBarButtonItem>(LocalizedString::back(), UIBarButtonItem::Style::plain,
                                                          [this] { onTapBack(); });
    actionBarButtonItem =
        std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::action, [this] { showPostActionSheet(); });
    actionBarButtonItem->setAccessibilityLabel(LocalizedString::chooseAction());
    navigationItem().setLeftBarButtonItem(backBarButtonItem);
    // Its own Back stands where the bar's would: Alt+Left goes back too, while the screen shows.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), view()), &QShortcut::activated, this,
            [this] { onTapBack(); });
    navigationItem().setRightBarButtonItem(actionBarButtonItem);
    connect(commentButtonView, &UIButton::clicked, this, [this] { onTapComment(); });
    shareButtonView->setTitle(LocalizedString::Share::share());
    shareButtonView->setAccessibleName(LocalizedString::Share::share());
    shareButtonView->setBackground(Qt::transparent);
    shareButtonView->setTitleText(UIColor::brand());
    shareButtonView->setVisible(Defaults::postShareEnabled());
    connect(shareButtonView, &UIButton::clicked, this, [this] { onTapShare(); });

    initCommentButton();
    miniDetail->hide();
    // With nothing to show yet, the summary bar has to wait for the fetch and startsNewComment is
    // passed over. With a stored or handed-in copy the screen fills at once and the fetch only
    // refreshes it.
    if (!post()) {
        fetchPost([this] { MainQueue::async(Platform::guarded(weak_from_this(), [this] { setupMiniDetail(); })); });
    } else {
        setupMiniDetail();
        if (data->startsNewComment)
            showTextViewController();
        fetchPost();
    }
    // After post() has run: the model needs its id, or it would report post 0.
    model.reportViewed();
    markNotificationsOpened();
}

void PostDetailViewController::markNotificationsOpened()
{
    // The id comes from `data`, so this does not depend on the post being fetched.
    Store::Notification::markNotifications(data->postID, true);
}

// Runs at load and again after a successful fetch, because the first copy may be missing or differ
// from the fetched one in commentsAllowed.
void PostDetailViewController::initCommentButton()
{
    if (!commentAvailable()) {
        commentButtonView->hide();
        return;
    }
    commentButtonView->setTitle(LocalizedString::Post::comment().toUpper());
    commentButtonView->setBackground(Qt::transparent);
    commentButtonView->setTitleText(UIColor::brand());
    commentButtonView->show();
}

void PostDetailViewController::fetchPost(std::function<void()> onCompletion)
{
    // Called for its effect: it opens the model, which gives the fetch its id.
    post();
    model.fetch([this, onCompletion = std::move(onCompletion)](const PostDetailModel::Outcome &outcome) {
        if (!outcome.succeeded) {
            // A code is a refusal and goes to the handler. Without one the request got no answer:
            // a copy already shown stays as it is, and the notice appears only when there is none.
            if (outcome.code)
                FeedItemError(*outcome.code).handle(this);
            else if (!post())
                showUnavailable();
            return;
        }
        emptyState->hide();
        if (onCompletion)
            onCompletion();
        MainQueue::async(Platform::guarded(weak_from_this(), [this] {
            table->reloadData();
            initCommentButton();
            // After the reload, as the row of the comment may not exist before it.
            if (data->commentID)
                scrollTo(*data->commentID);
        }));
    });
}

// Offline, with nothing stored or handed in: say so instead of a blank screen; the back button stays.
void PostDetailViewController::showUnavailable()
{
    (new Banner(LocalizedString::Post::Error::retrieve()))->present(nullptr);
    emptyState->setText(LocalizedString::Post::Error::retrieve());
    emptyState->setGeometry(table->rect().adjusted(24, 0, -24, 0));
    emptyState->show();
}

void PostDetailViewController::handle(const FeedItemError &error)
{
    // 1001 leaves the screen as it is; any other code closes it.
    if (error.code() != 1001)
        performBack();
}

void PostDetailViewController::scrollTo(qint64 commentID)
{
    if (!model.post)
        return;
    // Row numbers are the positions in the comment list, so the index found is the row. A comment
    // that has not been loaded is not found, and the table stays where it is.
    for (qsizetype i = 0; i < model.post->comments.size(); ++i)
        if (model.post->comments.at(i).id == commentID) {
            table->scrollToRow({0, int(i)}, UITableView::ScrollPosition::bottom, true);
            return;
        }
}

int PostDetailViewController::numberOfRowsInSection(UITableView &, int)
{
    if (!model.post)
        return 0;
    // With 12 comments and one being sent there are 13 rows, and row 12 is the one being sent.
    // cellForRowAt and identityForRowAt have to split the rows at the same place.
    return int(model.post->comments.size()) + (temporaryCommentText ? 1 : 0);
}

UITableViewCell *PostDetailViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    auto *cell = table->dequeueReusableCell<CommentsTableViewCell>(indexPath);
    if (model.post && indexPath.row < model.post->comments.size())
        cell->initialize(model.post->comments.at(indexPath.row), this);
    else if (temporaryCommentText)
        cell->initialize(*temporaryCommentText, this);
    return cell;
}

// An older page merged in front moves the rows down, but a comment's id stays with it. One fixed
// name is enough for the row being sent, as textViewControllerDidPostAction lets only one wait at
// a time.
QString PostDetailViewController::identityForRowAt(UITableView &, const IndexPath &indexPath)
{
    if (model.post && indexPath.row < model.post->comments.size())
        return QString::number(model.post->comments.at(indexPath.row).id);
    return QStringLiteral("sending");
}

QWidget *PostDetailViewController::viewForHeaderInSection(UITableView &, int)
{
    if (!model.post)
        return nullptr;
    auto *header = PostDetailSectionHeaderView::root();
    header->initialize(*model.post, this, model.canLoadMoreComments());
    // A reload makes a new header with the label showing, so the spinner of a page on its way has
    // to be put back.
    if (model.isLoadingComments()) {
        header->previousCommentsLabel->hide();
        header->previousCommentsActivityIndicator->show();
        header->previousCommentsActivityIndicator->startAnimating();
    }
    return header;
}

// The header and the summary bar take turns: the bar goes when the post is back in view.
void PostDetailViewController::willDisplayHeaderView(UITableView &, QWidget &, int section)
{
    if (section == 0)
        animateMiniDetail(false);
}

void PostDetailViewController::didEndDisplayingHeaderView(UITableView &, QWidget &, int section)
{
    if (section == 0 && model.post)
        animateMiniDetail(true);
}

void PostDetailViewController::setupMiniDetail()
{
    if (!model.post)
        return;
    UIViewExt::setAlpha(miniDetail, 0.0);
    miniDetailImageView->loadImage(model.post->media.key, model.post->media.sizeSpec());
    miniDetailNameLabel->setText(model.post->author ? model.post->author->name() : QString());
    miniDetailPostedLabel->setText(DateExt::friendlyString(model.post->posted));
    miniDetailDescriptionLabel->setText(model.post->summary);
}

// Slides down and fades in when the post scrolls away; gone at once when it comes back.
void PostDetailViewController::animateMiniDetail(bool visible)
{
    // Hidden before the animation starts, so only the way in is seen; the animation still moves
    // the bar back up for the next time.
    miniDetail->setVisible(visible);
    if (visible)
        miniDetail->raise();
    // As tall as its texts need at large text sizes, and then hidden as far up.
    const int height = qMax(miniDetailHeight, miniDetail->heightForWidth(view()->width()));
    // Texts that need 150 pixels give a bar 150 high that hides at -150; at the usual 64 it hides
    // at -128.
    const QRect frame(0, visible ? 0 : qMin(miniDetailHiddenTop, -height), view()->width(), height);
    UIViewAnimation::animate(miniDetailDuration, [this, frame, visible](UIAnimator &animator) {
        animator.setAlpha(miniDetail, visible ? 1.0 : 0.0);
        animator.setFrame(miniDetail, frame);
    });
}

void PostDetailViewController::onTapMiniDetail()
{
    if (model.post && !model.post->comments.isEmpty())
        table->scrollToRow({0, 0}, UITableView::ScrollPosition::top, true);
}

void PostDetailViewController::onTapBack()
{
    performBack();
}

void PostDetailViewController::performBack()
{
    // popBack comes first; only when it returns false is the screen dismissed, and the
    // notifications update is posted from the completion handed to dismiss.
    if (PostDetailPoppable::popBack(*this))
        return;
    dismiss(true, [] { NotificationCenterExt::post(NotificationNameExt::notificationsUpdate()); });
}

void PostDetailViewController::onTapComment()
{
    if (model.post)
        showTextViewController();
}

void PostDetailViewController::onTapShare()
{
    log(AnalyticsEvent::mediaShareExternal(AnalyticsEvent::MediaShareExternalPath::postDetail));
    if (model.post)
        PostShareable::onTapShare(*model.post, shareButtonView);
}

void PostDetailViewController::onTapImage(const Post &post)
{
    // The pair has to hold an optional post, the type PostDetailSegues::prepare looks for with the
    // media screen. The flag asks for play at once and is true only for a video here;
    // onTapPlayVideo sets it for whatever media the post has.
    performGuardedSegue<MediaViewController>(*this,
                                             std::make_pair(std::optional(post), post.media.type == MediaType::video));
}

void PostDetailViewController::onTapPlayVideo(const Post &post)
{
    performGuardedSegue<MediaViewController>(*this, std::make_pair(std::optional(post), true));
}

void PostDetailViewController::onTapLoadPreviousComments()
{
    model.loadPreviousComments(std::dynamic_pointer_cast<APIUnauthorizedSegueable>(shared_from_this()),
                               [this](const PostDetailModel::Outcome &outcome) {
                                   if (!outcome.succeeded && outcome.code)
                                       FeedCommentsError(*outcome.code).handle(this);
                                   // Reloads after a failure too: the new header shows the label
                                   // again in place of the spinner, so the page can be asked for
                                   // once more.
                                   MainQueue::async(
                                       Platform::guarded(weak_from_this(), [this] { table->reloadData(); }));
                               });
}

void PostDetailViewController::showTextViewController(const QString &text)
{
    textViewController = std::make_shared<TextViewController>(text, LocalizedString::Comment::post(),
                                                              LocalizedString::Comment::newComment());
    textViewController->delegate = std::static_pointer_cast<PostDetailViewController>(shared_from_this());
    TopLevelPresentable::present(textViewController, true);
    if (numberOfRowsInSection(*table, 0) >= 2)
        table->scrollToRow({0, numberOfRowsInSection(*table, 0) - 1}, UITableView::ScrollPosition::bottom, true);
}

// A composer the person opened meanwhile takes the text when it is still empty, and is otherwise left as it is.
void PostDetailViewController::offerAgain(const QString &text)
{
    if (!textViewController) {
        showTextViewController(text);
        return;
    }
    if (textViewController->textView()->toPlainText().isEmpty())
        textViewController->textView()->setPlainText(text);
}

void PostDetailViewController::textViewControllerDidCancel(TextViewController &composer)
{
    composer.dismiss(true);
    // Dropped so that offerAgain does not take the closed composer for an open one.
    textViewController.reset();
}

void PostDetailViewController::textViewControllerDidPostAction(const QString &text, TextViewController &composer)
{
    log(AnalyticsEvent::comment());
    // The composer stays open on this and the next early return, so the text is not lost.
    if (!Device::hasNetwork()) {
        (new Banner(LocalizedString::Comment::Error::noNetwork()))->present(nullptr);
        return;
    }
    // The table has room for just one row being sent, so a second comment has to wait until
    // commentSent has cleared the first.
    if (temporaryCommentText) {
        (new Banner(LocalizedString::Comment::notYetFinishedPosting(), UIColor::bannerBlue()))->present(nullptr);
        return;
    }
    if (!model.post)
        return;
    // Set before the row is inserted, because numberOfRowsInSection counts it. The new row's
    // number is the present comment count, such as 8 after rows 0 to 7.
    temporaryCommentText = text;
    const IndexPath pending{0, int(model.post->comments.size())};
    table->insertRows({pending}, UITableView::RowAnimation::none);
    composer.dismiss(true, Platform::guarded(weak_from_this(), [this, text, pending] {
                         // Cleared before the comment is sent, so that a failure finds no composer
                         // and offerAgain can open a new one with the text.
                         textViewController.reset();
                         table->scrollToRow(pending, UITableView::ScrollPosition::bottom, true);
                         model.sendComment(text, [this, text](const PostDetailModel::Outcome &outcome) {
                             commentSent(text, outcome);
                         });
                     }));
}

void PostDetailViewController::commentSent(const QString &text, const PostDetailModel::Outcome &outcome)
{
    // Cleared first, so that the reload drops the extra row. On success the model has already
    // added the comment: 8 comments and one being sent become 9 comments, still 9 rows.
    temporaryCommentText.reset();
    if (!outcome.succeeded) {
        if (outcome.code)
            FeedSubmitCommentError(*outcome.code).handle(this);
        // The text stays for another try.
        MainQueue::async(Platform::guarded(weak_from_this(), [this, text] {
            table->reloadData();
            offerAgain(text);
        }));
        return;
    }
    PostDetailModel::announcePosted();
    if (!model.post)
        return;
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        table->reloadData();
        table->scrollToRow({0, numberOfRowsInSection(*table, 0) - 1}, UITableView::ScrollPosition::bottom, true);
        // Sends out the post with its new comment for other screens that show it;
        // settledAfterClose does the same when this screen has gone.
        NotificationCenterExt::post(NotificationNameExt::postUpdated(), *model.post);
    }));
}

void PostDetailViewController::onTapPostImage()
{
    if (model.post)
        onTapImage(*model.post);
}

bool PostDetailViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Checked first, and returning true ends the event here; otherwise it could go on to
    // miniDetail, the parent, and scroll the table as well.
    if (watched == miniDetailImageView && event->type() == QEvent::MouseButtonRelease) {
        onTapPostImage();
        return true;
    }
    if (watched == miniDetail && event->type() == QEvent::MouseButtonRelease) {
        onTapMiniDetail();
        return true;
    }
    return UIViewController::eventFilter(watched, event);
}
