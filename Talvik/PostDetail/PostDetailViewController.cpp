#include "Talvik/PostDetail/PostDetailViewController.h"

#include "Core/API/Response/ResponseExt.h"
#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Comment.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Name/PostNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Core/Utility/Device.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Feed/FeedSegues.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/PostDetail/PostDetailSegues.h"
#include "Talvik/Response/Feed/FeedResponses.h"
#include "Talvik/UI/Button/Button.h"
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

// Holds a screen weakly in request completions and queued blocks: a closed screen ignores its replies.
template <class F>
auto weakly(PostDetailViewController *screen, F f)
{
    std::weak_ptr<UIViewController> weak = screen->shared_from_this();
    return [weak, f = std::move(f)](auto &&...args) {
        if (auto alive = std::static_pointer_cast<PostDetailViewController>(weak.lock()))
            f(*alive, std::forward<decltype(args)>(args)...);
    };
}

// The result code of a call the backend carried out; a failure that carries it is a reply that could not be read.
constexpr qint64 acceptedCode = 1000;

void showCommentPosted()
{
    MainQueue::async(
        [] { (new Banner(LocalizedString::Comment::success(), UIColor::bannerGreen()))->present(nullptr); });
}

// The posted comment, by the logged-in person, joins the post unless the post has it already (a fetch may have
// brought it while it was on its way).
void addPostedComment(Post &post, Comment comment)
{
    comment.author = Store::User::current();
    if (!post.comments.contains(comment)) {
        post.comments.append(comment);
        post.totalComments += 1;
    }
}

// The person left before the reply: a refusal is still told, and a posted comment still reaches the feed, on the
// post as it was when sent. Nothing of it once another account (or none) is logged in.
void settledAfterClose(const std::optional<Post> &sentTo, const Store::User::UserPtr &sender,
                       Platform::Result<FeedSubmitCommentResponse, Platform::RequestError> result)
{
    const Store::User::UserPtr user = Store::User::current();
    if (!user || !sender || user->id() != sender->id())
        return;
    if (!result) {
        if (const auto code = ResponseExt::errorCode(result.error()))
            FeedSubmitCommentError(*code).handle(static_cast<FeedSubmitCommentErrorDelegate *>(nullptr));
        return;
    }
    showCommentPosted();
    if (!sentTo)
        return;
    Post post = *sentTo;
    addPostedComment(post, std::move(result).value().comment);
    MainQueue::async([post] { NotificationCenterExt::post(NotificationNameExt::postUpdated(), post); });
}

} // namespace

PostDetailViewController::PostDetailViewController() = default;
// A composer left open would cover the app with buttons that no longer reach anyone.
PostDetailViewController::~PostDetailViewController()
{
    if (textViewController)
        textViewController->dismiss(false);
}

const std::optional<Post> &PostDetailViewController::post()
{
    if (!postRead && data) {
        postRead = true;
        currentPost = Store::Post::from(data->postID);
        if (!currentPost)
            currentPost = data->post;
    }
    return currentPost;
}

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
    miniDetailImageView->installEventFilter(this);
    bar->addWidget(miniDetailImageView);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    miniDetailNameLabel = new StyledLabel(QString(), miniDetail);
    miniDetailNameLabel->setTextStyle(QStringLiteral("SubheadlineSemibold"));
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
    if (!post()) {
        fetchPost(weakly(this, [](PostDetailViewController &screen) {
            MainQueue::async(weakly(&screen, [](PostDetailViewController &s) { s.setupMiniDetail(); }));
        }));
    } else {
        setupMiniDetail();
        if (data->startsNewComment)
            showTextViewController();
        fetchPost();
    }
    feedApiProvider().request<FeedViewedResponse>(FeedAPI::viewed(data->postID));
    markNotificationsOpened();
}

void PostDetailViewController::markNotificationsOpened()
{
    Store::Notification::markNotifications(data->postID, true);
}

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
    feedApiProvider().request<FeedItemResponse>(
        FeedAPI::item(data->postID), nullptr,
        weakly(this, [onCompletion =
                          std::move(onCompletion)](PostDetailViewController &screen,
                                                   Platform::Result<FeedItemResponse, Platform::RequestError> result) {
            if (!result) {
                if (const auto code = ResponseExt::errorCode(result.error()))
                    FeedItemError(*code).handle(&screen);
                else if (!screen.post())
                    screen.showUnavailable();
                return;
            }
            FeedItemResponse response = std::move(result).value();
            // The page of older comments already shown stays in front of the latest ones.
            QList<Comment> older;
            if (screen.currentPost)
                for (const Comment &comment : std::as_const(screen.currentPost->comments))
                    if (!response.post.comments.contains(comment)
                        && (response.post.comments.isEmpty()
                            || comment.posted <= response.post.comments.first().posted))
                        older << comment;
            response.post.comments = older + response.post.comments;
            screen.currentPost = response.post;
            screen.emptyState->hide();
            if (onCompletion)
                onCompletion();
            MainQueue::async(weakly(&screen, [](PostDetailViewController &s) {
                s.table->reloadData();
                s.initCommentButton();
                if (s.data->commentID)
                    s.scrollTo(*s.data->commentID);
            }));
        }));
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
    if (error.code() != 1001)
        performBack();
}

void PostDetailViewController::scrollTo(qint64 commentID)
{
    if (!currentPost)
        return;
    for (qsizetype i = 0; i < currentPost->comments.size(); ++i)
        if (currentPost->comments.at(i).id == commentID) {
            table->scrollToRow({0, int(i)}, UITableView::ScrollPosition::bottom, true);
            return;
        }
}

int PostDetailViewController::numberOfRowsInSection(UITableView &, int)
{
    if (!currentPost)
        return 0;
    return int(currentPost->comments.size()) + (temporaryCommentText ? 1 : 0);
}

UITableViewCell *PostDetailViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    auto *cell = table->dequeueReusableCell<CommentsTableViewCell>(indexPath);
    if (currentPost && indexPath.row < currentPost->comments.size())
        cell->initialize(currentPost->comments.at(indexPath.row), this);
    else if (temporaryCommentText)
        cell->initialize(*temporaryCommentText, this);
    return cell;
}

QWidget *PostDetailViewController::viewForHeaderInSection(UITableView &, int)
{
    if (!currentPost)
        return nullptr;
    auto *header = PostDetailSectionHeaderView::root();
    header->initialize(*currentPost, this, moreComments);
    if (loadingComments) {
        header->previousCommentsLabel->hide();
        header->previousCommentsActivityIndicator->show();
        header->previousCommentsActivityIndicator->startAnimating();
    }
    return header;
}

void PostDetailViewController::willDisplayHeaderView(UITableView &, QWidget &, int section)
{
    if (section == 0)
        animateMiniDetail(false);
}

void PostDetailViewController::didEndDisplayingHeaderView(UITableView &, QWidget &, int section)
{
    if (section == 0 && currentPost)
        animateMiniDetail(true);
}

void PostDetailViewController::setupMiniDetail()
{
    if (!currentPost)
        return;
    UIViewExt::setAlpha(miniDetail, 0.0);
    miniDetailImageView->loadImage(currentPost->media.key, currentPost->media.sizeSpec());
    miniDetailNameLabel->setText(currentPost->author ? currentPost->author->name() : QString());
    miniDetailPostedLabel->setText(DateExt::friendlyString(currentPost->posted));
    miniDetailDescriptionLabel->setText(currentPost->summary);
}

// Slides down and fades in when the post scrolls away; gone at once when it comes back.
void PostDetailViewController::animateMiniDetail(bool visible)
{
    miniDetail->setVisible(visible);
    if (visible)
        miniDetail->raise();
    // As tall as its texts need at large text sizes, and then hidden as far up.
    const int height = qMax(miniDetailHeight, miniDetail->heightForWidth(view()->width()));
    const QRect frame(0, visible ? 0 : qMin(miniDetailHiddenTop, -height), view()->width(), height);
    UIViewAnimation::animate(miniDetailDuration, [this, frame, visible](UIAnimator &animator) {
        animator.setAlpha(miniDetail, visible ? 1.0 : 0.0);
        animator.setFrame(miniDetail, frame);
    });
}

void PostDetailViewController::onTapMiniDetail()
{
    if (currentPost && !currentPost->comments.isEmpty())
        table->scrollToRow({0, 0}, UITableView::ScrollPosition::top, true);
}

void PostDetailViewController::onTapBack()
{
    performBack();
}

void PostDetailViewController::performBack()
{
    if (auto *navigation = navigationController())
        if (UINavigationControllerExt::popToTopViewController<PostDetailPoppable>(*navigation, true))
            return;
    dismiss(true, [] { NotificationCenterExt::post(NotificationNameExt::notificationsUpdate()); });
}

void PostDetailViewController::onTapComment()
{
    if (currentPost)
        showTextViewController();
}

void PostDetailViewController::onTapShare()
{
    log(AnalyticsEvent::mediaShareExternal(AnalyticsEvent::MediaShareExternalPath::postDetail));
    if (currentPost)
        PostShareable::onTapShare(*currentPost, shareButtonView);
}

void PostDetailViewController::onTapImage(const Post &post)
{
    FeedSegues::performIfDefined(*this, QStringLiteral("MediaViewController"),
                                 std::make_pair(std::optional(post), post.media.type == MediaType::video));
}

void PostDetailViewController::onTapPlayVideo(const Post &post)
{
    FeedSegues::performIfDefined(*this, QStringLiteral("MediaViewController"),
                                 std::make_pair(std::optional(post), true));
}

// One page in flight; a page merges into the newest copy of the post without repeating a row, and a reply without
// a cursor means there is nothing older.
void PostDetailViewController::onTapLoadPreviousComments()
{
    if (!currentPost || loadingComments || !moreComments)
        return;
    loadingComments = true;
    std::optional<QDateTime> before;
    if (!currentPost->comments.isEmpty())
        before = currentPost->comments.first().posted;
    feedApiProvider().request<FeedCommentsResponse>(
        FeedAPI::comments(currentPost->id, before),
        std::static_pointer_cast<PostDetailViewController>(shared_from_this()),
        weakly(this, [](PostDetailViewController &screen,
                        Platform::Result<FeedCommentsResponse, Platform::RequestError> result) {
            screen.loadingComments = false;
            if (!result) {
                if (const auto code = ResponseExt::errorCode(result.error()))
                    FeedCommentsError(*code).handle(&screen);
            } else if (screen.currentPost) {
                const FeedCommentsResponse page = std::move(result).value();
                QList<Comment> merged;
                for (const Comment &comment : page.comments)
                    if (!screen.currentPost->comments.contains(comment) && !merged.contains(comment))
                        merged << comment;
                screen.currentPost->comments = merged + screen.currentPost->comments;
                screen.currentPost->totalComments = page.commentsTotal;
                if (!page.paging.next.before || page.comments.isEmpty())
                    screen.moreComments = false;
            }
            MainQueue::async(weakly(&screen, [](PostDetailViewController &s) { s.table->reloadData(); }));
        }));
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
    textViewController.reset();
}

void PostDetailViewController::textViewControllerDidPostAction(const QString &text, TextViewController &composer)
{
    log(AnalyticsEvent::comment());
    if (!Device::hasNetwork()) {
        (new Banner(LocalizedString::Comment::Error::noNetwork()))->present(nullptr);
        return;
    }
    if (temporaryCommentText) {
        (new Banner(LocalizedString::Comment::notYetFinishedPosting(), UIColor::bannerBlue()))->present(nullptr);
        return;
    }
    if (!currentPost)
        return;
    temporaryCommentText = text;
    const IndexPath pending{0, int(currentPost->comments.size())};
    table->insertRows({pending}, UITableView::RowAnimation::none);
    composer.dismiss(true, weakly(this, [text, pending](PostDetailViewController &screen) {
                         screen.textViewController.reset();
                         screen.table->scrollToRow(pending, UITableView::ScrollPosition::bottom, true);
                         if (screen.lostComment && screen.lostComment->text == text)
                             screen.lookForLostComment(text, pending);
                         else
                             screen.submitComment(text, pending);
                     }));
}

// The last try of this text got no reply, so the backend may hold it already: sent again only when the post's
// latest comments do not show it, else taken as posted. Without an answer it stays in the composer.
void PostDetailViewController::lookForLostComment(const QString &text, const IndexPath &pending)
{
    feedApiProvider().request<FeedItemResponse>(
        FeedAPI::item(data->postID), nullptr,
        weakly(this, [text, pending](PostDetailViewController &screen,
                                     Platform::Result<FeedItemResponse, Platform::RequestError> result) {
            if (!result || !screen.lostComment) {
                screen.temporaryCommentText.reset();
                MainQueue::async(weakly(&screen, [text](PostDetailViewController &s) {
                    s.table->reloadData();
                    s.offerAgain(text);
                }));
                return;
            }
            const LostComment lost = *std::exchange(screen.lostComment, std::nullopt);
            const Store::User::UserPtr user = Store::User::current();
            for (const Comment &comment : std::as_const(result.value().post.comments))
                if (user && comment.authorID == user->id() && comment.text == text
                    && !lost.known.contains(comment.id)) {
                    screen.commentPosted(comment);
                    return;
                }
            screen.submitComment(text, pending);
        }));
}

void PostDetailViewController::submitComment(const QString &text, const IndexPath &)
{
    std::weak_ptr<UIViewController> weak = shared_from_this();
    feedApiProvider().request<FeedSubmitCommentResponse>(
        FeedAPI::submitComment(data->postID, text), nullptr,
        [weak, text, sentTo = currentPost,
         sender = Store::User::current()](Platform::Result<FeedSubmitCommentResponse, Platform::RequestError> result) {
            auto screen = std::static_pointer_cast<PostDetailViewController>(weak.lock());
            if (!screen) {
                settledAfterClose(sentTo, sender, std::move(result));
                return;
            }
            screen->temporaryCommentText.reset();
            if (!result || !screen->currentPost) {
                screen->lostComment.reset();
                if (!result) {
                    // A comment accepted by a reply that cannot be read is on the post: looked for as a lost one.
                    if (const auto code = ResponseExt::errorCode(result.error()); code && code != acceptedCode) {
                        FeedSubmitCommentError(*code).handle(screen.get());
                    } else {
                        LostComment lost{text, {}};
                        if (sentTo)
                            for (const Comment &comment : sentTo->comments)
                                lost.known << comment.id;
                        screen->lostComment = std::move(lost);
                    }
                }
                // The text stays for another try.
                MainQueue::async(weakly(screen.get(), [text](PostDetailViewController &s) {
                    s.table->reloadData();
                    s.offerAgain(text);
                }));
                return;
            }
            screen->lostComment.reset();
            screen->commentPosted(std::move(result).value().comment);
        });
}

void PostDetailViewController::commentPosted(Comment comment)
{
    temporaryCommentText.reset();
    showCommentPosted();
    if (!currentPost)
        return;
    // The newest copy: a fetch may have replaced the post while the comment was on its way.
    addPostedComment(*currentPost, std::move(comment));
    MainQueue::async(weakly(this, [](PostDetailViewController &s) {
        s.table->reloadData();
        s.table->scrollToRow({0, s.numberOfRowsInSection(*s.table, 0) - 1}, UITableView::ScrollPosition::bottom, true);
        NotificationCenterExt::post(NotificationNameExt::postUpdated(), *s.currentPost);
    }));
}

void PostDetailViewController::prepare(UIStoryboardSegue &segue, const std::any &sender)
{
    UIViewController::prepare(segue, sender);
    PostDetailSegues::prepare(segue, sender);
}

void PostDetailViewController::onTapPostImage()
{
    if (currentPost)
        onTapImage(*currentPost);
}

bool PostDetailViewController::eventFilter(QObject *watched, QEvent *event)
{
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
