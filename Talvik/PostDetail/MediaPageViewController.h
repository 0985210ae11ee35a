#pragma once

#include "Core/API/TargetType/FeedAPI.h"
#include "Platform/UI/UIPageViewController.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Feed/PostListLoader.h"
#include "Talvik/Model/Post.h"
#include "Talvik/PostDetail/MediaPageRoute.h"
#include "Talvik/PostDetail/MediaViewController.h"

#include <memory>
#include <optional>

class CascadingImagesView;
class MediaPageViewController;
class QLabel;
class StyledLabel;
class UIAnimator;
class UIButton;

// One page of the media pager: the post's photo or video with a panel that opens its comments. Zooming in turns
// the pager's paging off until the photo is back at its smallest.
class PagingMediaViewController : public MediaViewController {
    Q_OBJECT
public:
    PagingMediaViewController() = default;

    MediaPageViewController *pageViewController() const;
    QWidget *commentsView() const { return panel; }
    CascadingImagesView *commentersView() const { return commenters; }
    UIButton *shareButton() const { return shareBtn; }
    void onTapComments();
    void onTapShare();
    // The bar and the comment panel shown or faded out, the panel sliding down out of view; recorded into
    // `animator` when one is given, else at once.
    void performViewChanges(bool visible, UIAnimator *animator = nullptr);
    void onTapMedia() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int visibleBottom = 24;
    static constexpr int hiddenBottom = -200;

    QRect panelFrame();
    QWidget *panel = nullptr;
    CascadingImagesView *commenters = nullptr;
    StyledLabel *commentsBtn = nullptr;
    UIButton *shareBtn = nullptr;
    // The panel's distance above the bottom edge.
    int panelBottom = visibleBottom;
};

// The family's photos and videos full screen, one post a page from newer to older. The posts come from the list's
// loader, the feed's or one author's, which loads the next older page when the last one is reached.
class MediaPageViewController : public UIPageViewController,
                                public UIPageViewControllerDataSource,
                                public FeedAPIConsumer,
                                public FeedRecentErrorDelegate,
                                public UIRouteDestination<MediaPageViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override;

    // The account the pager was opened for.
    AccountRef account;
    std::optional<Post> startingPost;
    bool play = false;
    std::shared_ptr<PagingMediaViewController> tempController;
    bool isContentVisible = true;

    void initializeForFeed(const std::optional<Post> &startingPost, bool play = false);
    void initializeForAuthor(qint64 authorID, const std::optional<Post> &startingPost, const QList<Post> &posts,
                             bool play = false);

    // The posts paged through, newer to older.
    QList<Post> posts() const;
    void resetDataSource();
    void enablePaging();
    void disablePaging();
    bool isPagingEnabled() const { return pagingOn; }
    bool isLoading() const { return loader && loader->isLoading(); }
    QLabel *emptyStateLabel() const { return emptyState; }
    std::shared_ptr<PagingMediaViewController> currentPage() const;

    UIViewController::Ptr viewControllerBefore(UIPageViewController &, UIViewController &page) override;
    UIViewController::Ptr viewControllerAfter(UIPageViewController &, UIViewController &page) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<PagingMediaViewController> makePage(const Post &post) const;
    // Starts from the posts shown already; the next page is the one older than the last of them.
    void startFrom(PostListLoader::Options options, const QList<Post> &shown);
    void loadOlder();
    std::unique_ptr<PostListLoader> loader;
    bool pagingOn = true;
    QLabel *emptyState = nullptr;
};
