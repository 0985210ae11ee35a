/*
 * Pages through posts full screen, building each page only when the page view controller asks for
 * a neighbour. The pager is its own data source: it finds the shown post in the loader's list and
 * makes a page for the post beside it, or loads older posts when there is none after it. Pages
 * reach back to the pager through their parent to switch paging, to share whether the bar and
 * panel are visible, and to pass on the account. receive() or an initializer must run before the
 * view loads, because viewDidLoad() takes the first page from startingPost.
 */
#include "Talvik/PostDetail/MediaPageViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Feed.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Feed/PostCell.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Response/Feed/FeedResponses.h"
#include "Talvik/UI/ImageView/CascadingImagesView.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

MediaPageViewController *PagingMediaViewController::pageViewController() const
{
    // Null when the page stands outside a media pager, so callers check it before use.
    return dynamic_cast<MediaPageViewController *>(parentViewController());
}

void PagingMediaViewController::loadView()
{
    MediaViewController::loadView();
    panel = new QWidget(view());
    panel->setAutoFillBackground(true);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(0, 0, 0, 160));
    panel->setPalette(dark);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 10, 16, 10);
    commenters = new CascadingImagesView(panel);
    commenters->radius = 28;
    commenters->setFixedHeight(28);
    row->addWidget(commenters);
    commentsBtn = new StyledLabel(QString(), panel);
    commentsBtn->setTextStyle(QStringLiteral("SubheadlineSemibold"));
    commentsBtn->setTextColor(Qt::white);
    commentsBtn->setCursor(Qt::PointingHandCursor);
    // The comments label is clicked through eventFilter(), whereas the share button has a clicked
    // signal of its own.
    commentsBtn->installEventFilter(this);
    row->addWidget(commentsBtn);
    row->addStretch(1);
    shareBtn = new UIButton(panel);
    shareBtn->setTitle(LocalizedString::Share::share());
    shareBtn->setAccessibleName(LocalizedString::Share::share());
    shareBtn->setTitleColor(Qt::white);
    shareBtn->setTitleFont(commentsBtn->font());
    row->addWidget(shareBtn);
}

void PagingMediaViewController::viewDidLoad()
{
    MediaViewController::viewDidLoad();
    if (!post())
        return;
    commentsBtn->setText(LocalizedString::Post::comment().toUpper());
    commentsBtn->setVisible(post()->commentsAllowed);
    commenters->cascade(PostCell::commenterKeys(*post()));
    shareBtn->setVisible(Defaults::postShareEnabled());
    connect(shareBtn, &UIButton::clicked, this, [this] { onTapShare(); });
    // Zoomed in, a drag moves the photo, not the pager.
    connect(this, &MediaViewController::zoomChanged, this, [this](double scale) {
        if (auto *pager = pageViewController()) {
            if (scale > scrollView()->minimumZoomScale())
                pager->disablePaging();
            else
                pager->enablePaging();
        }
    });
}

void PagingMediaViewController::viewWillAppear(bool animated)
{
    MediaViewController::viewWillAppear(animated);
    if (auto *pager = pageViewController()) {
        // A new page starts with its panel in the visible position. Taking the pager's state here,
        // without animation, keeps the bar and panel hidden when they were hidden on an earlier
        // page.
        performViewChanges(pager->isContentVisible);
        // The pager's navigation item is the one updated, so the bar's right button follows the
        // page being shown.
        pager->navigationItem().setRightBarButtonItem(navigationItem().rightBarButtonItem());
    }
}

void PagingMediaViewController::onTapMedia()
{
    auto *pager = pageViewController();
    // Without a pager the page's own panelBottom holds the state: 24 means shown and -200 hidden.
    const bool visible = pager ? !pager->isContentVisible : panelBottom != visibleBottom;
    UIViewAnimation::animate(
        barFadeDuration, [this, visible](UIAnimator &animator) { performViewChanges(visible, &animator); },
        // Later pages take the state from the pager.
        Platform::guarded(pager ? pager->weak_from_this() : std::weak_ptr<UIViewController>(),
                          [pager, visible](bool) { pager->isContentVisible = visible; }));
}

void PagingMediaViewController::performViewChanges(bool visible, UIAnimator *animator)
{
    const double alpha = visible ? 1.0 : 0.0;
    // Set before panelFrame() is called below, since the frame is worked out from it; an animator
    // is thus given the final position, not the current one.
    panelBottom = visible ? visibleBottom : hiddenBottom;
    auto apply = [animator](QWidget *widget, double value) {
        if (animator)
            animator->setAlpha(widget, value);
        else
            UIViewExt::setAlpha(widget, value);
    };
    if (auto *navigation = navigationController())
        apply(navigation->navigationBar(), alpha);
    apply(panel, alpha);
    if (animator)
        animator->setFrame(panel, panelFrame());
    else
        panel->setGeometry(panelFrame());
}

QRect PagingMediaViewController::panelFrame()
{
    // In a view 800 high with a panel 48 high, the top lies at 800 - 48 - 24 = 728 when shown and
    // at 800 - 48 + 200 = 952, below the edge, when hidden.
    const int height = panel->sizeHint().height();
    return QRect(0, view()->height() - height - panelBottom, view()->width(), height);
}

void PagingMediaViewController::onTapShare()
{
    log(AnalyticsEvent::mediaShareExternal(AnalyticsEvent::MediaShareExternalPath::media));
    if (const auto shown = post())
        PostShareable::onTapShare(*shown, shareBtn);
}

void PagingMediaViewController::onTapComments()
{
    const auto shown = post();
    auto *navigation = navigationController();
    if (!shown || !navigation)
        return;
    auto detail = std::make_shared<PostDetailViewController>();
    MediaPageViewController *pager = pageViewController();
    // The comments open for the account the pager was opened for; a page without a pager passes an
    // empty reference.
    detail->data = PostDetailData{shown->id, false, std::nullopt, std::nullopt, pager ? pager->account : AccountRef()};
    navigation->pushViewController(detail, true);
}

bool PagingMediaViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == commentsBtn && event->type() == QEvent::MouseButtonRelease) {
        onTapComments();
        return true;
    }
    // The panel has no layout to place it in the view, so each resize computes its frame again. A
    // hidden panel stays hidden, as panelBottom is kept. The pointer is null until loadView() has
    // built the panel.
    if (watched == view() && event->type() == QEvent::Resize && panel) {
        panel->setGeometry(panelFrame());
        panel->raise();
    }
    return MediaViewController::eventFilter(watched, event);
}

void MediaPageViewController::startFrom(PostListLoader::Options options, const QList<Post> &shown)
{
    loader = std::make_unique<PostListLoader>(options);
    loader->posts = shown;
    // The list runs from newer to older, so the last post's time is where the next load goes on
    // from. An empty list gives no starting time.
    loader->paging = std::make_shared<Paging>(shown.isEmpty() ? std::nullopt : std::optional(shown.last().posted));
}

void MediaPageViewController::initializeForFeed(const std::optional<Post> &starting, bool playAtOnce)
{
    startFrom({}, Store::Post::recentPosts());
    play = playAtOnce;
    if (loader->posts.isEmpty())
        qWarning("Error initializing - no posts in feed");
    startingPost =
        starting ? starting : (loader->posts.isEmpty() ? std::nullopt : std::optional(loader->posts.first()));
}

// The input carries a post in every case, so startingPost is set by this route. The fallback to
// the first post of the list serves direct calls to the initializers.
void MediaPageViewController::receive(const Input &input)
{
    account = input.account;
    if (input.authorID)
        initializeForAuthor(*input.authorID, input.post, input.shown, input.play);
    else
        initializeForFeed(input.post, input.play);
}

void MediaPageViewController::initializeForAuthor(qint64 authorID, const std::optional<Post> &starting,
                                                  const QList<Post> &list, bool playAtOnce)
{
    startFrom({authorID, false}, list);
    play = playAtOnce;
    if (list.isEmpty())
        qWarning("Error initializing - no posts by specified author");
    startingPost = starting ? starting : (list.isEmpty() ? std::nullopt : std::optional(list.first()));
}

QList<Post> MediaPageViewController::posts() const
{
    return loader ? loader->posts : QList<Post>();
}

std::shared_ptr<PagingMediaViewController> MediaPageViewController::makePage(const Post &post) const
{
    auto page = std::make_shared<PagingMediaViewController>();
    // Set before the page's view loads, because its viewDidLoad() reads the post to fill the
    // panel.
    page->data = std::make_pair(std::optional(post), false);
    return page;
}

std::shared_ptr<PagingMediaViewController> MediaPageViewController::currentPage() const
{
    const auto pages = viewControllers();
    return pages.empty() ? nullptr : std::dynamic_pointer_cast<PagingMediaViewController>(pages.front());
}

void MediaPageViewController::viewDidLoad()
{
    UIPageViewController::viewDidLoad();
    setDataSource(this);
    // Nothing to page through: say so instead of an empty black screen.
    if (!startingPost) {
        auto *emptyText = new StyledLabel(LocalizedString::Post::Error::retrieve(), view());
        emptyText->setTextStyle(QStringLiteral("Body"));
        emptyText->setTextColor(Qt::white);
        emptyState = emptyText;
        emptyState->setAlignment(Qt::AlignCenter);
        emptyState->setWordWrap(true);
        emptyState->setGeometry(view()->rect().adjusted(24, 0, -24, 0));
        emptyState->show();
        return;
    }
    // Only the starting post is reported here, not the posts paged to later. The pager does not
    // wait for the answer, and a failure without an error code is passed over.
    Account::requests().request<FeedViewedResponse>(feedApiProvider(), FeedAPI::viewed(startingPost->id), nullptr,
                                                    [](Platform::Result<FeedViewedResponse, Platform::RequestError> r) {
                                                        if (!r)
                                                            if (const auto code = ResponseExt::errorCode(r.error()))
                                                                FeedViewedError(*code).handle();
                                                    });
    // Kept so that viewDidAppear() can start this page's video once the screen is up.
    tempController = makePage(*startingPost);
    setViewControllers({tempController}, NavigationDirection::forward, true);
}

void MediaPageViewController::viewWillAppear(bool animated)
{
    UIPageViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        UINavigationBarExt::prepareForMediaController(navigation->navigationBar());
}

void MediaPageViewController::viewDidAppear(bool animated)
{
    UIPageViewController::viewDidAppear(animated);
    if (play && tempController)
        tempController->play();
    // Playing at once happens a single time: coming back from the comments runs this method again,
    // but by then both the page and the flag are cleared.
    tempController.reset();
    play = false;
}

void MediaPageViewController::viewWillDisappear(bool animated)
{
    UIPageViewController::viewWillDisappear(animated);
    if (auto *navigation = navigationController()) {
        UINavigationBarExt::revert(navigation->navigationBar());
        // The bar belongs to the navigation controller and outlives this screen. A page may have
        // faded it to 0, and the next screen would then come up without a visible bar.
        UIViewExt::setAlpha(navigation->navigationBar(), 1.0);
    }
}

UIViewController::Ptr MediaPageViewController::viewControllerBefore(UIPageViewController &, UIViewController &page)
{
    auto *shown = dynamic_cast<PagingMediaViewController *>(&page);
    if (!shown || !shown->post() || !loader)
        return nullptr;
    // Before means newer. The first post (index 0) and a post that is not in the list (index -1)
    // both have no page before them.
    const qsizetype index = loader->posts.indexOf(*shown->post());
    return index >= 1 ? makePage(loader->posts.at(index - 1)) : nullptr;
}

UIViewController::Ptr MediaPageViewController::viewControllerAfter(UIPageViewController &, UIViewController &page)
{
    auto *shown = dynamic_cast<PagingMediaViewController *>(&page);
    if (!shown || !shown->post() || !loader)
        return nullptr;
    // With five posts, index 3 gives the page for index 4, while index 4 starts a load and returns
    // no page for now. A post that is not in the list also leads to a load.
    const qsizetype index = loader->posts.indexOf(*shown->post());
    if (index >= 0 && index < loader->posts.size() - 1)
        return makePage(loader->posts.at(index + 1));
    loadOlder();
    return nullptr;
}

void MediaPageViewController::loadOlder()
{
    if (!loader->canLoadMore())
        return;
    const auto self = std::static_pointer_cast<MediaPageViewController>(shared_from_this());
    // This pointer shares ownership of the whole pager but points to its error delegate base.
    loader->reload(loader->paging->last(), std::shared_ptr<FeedRecentErrorDelegate>(self, this),
                   [this](bool succeeded) {
                       if (succeeded)
                           resetDataSource();
                   });
}

void MediaPageViewController::resetDataSource()
{
    // Runs on a later turn, and only if the pager still exists. The source is taken off and set
    // again so that neighbours can be asked for anew, now that older posts have joined the list.
    // pagingOn is read at that moment: if a photo is zoomed in, the source stays off until
    // enablePaging() sets it.
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        setDataSource(nullptr);
        if (pagingOn)
            setDataSource(this);
    }));
}

void MediaPageViewController::enablePaging()
{
    pagingOn = true;
    setDataSource(this);
}

void MediaPageViewController::disablePaging()
{
    // Remembered apart from the data source, so that a load finishing while the photo is zoomed in
    // does not turn paging back on.
    pagingOn = false;
    setDataSource(nullptr);
}
