#pragma once

#include "Core/API/TargetType/FeedAPI.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/TextEntry/TextViewController.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Feed/PostActionAlertable.h"
#include "Talvik/PostDetail/CommentsTableViewCell.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "Talvik/PostDetail/PostDetailModel.h"
#include "Talvik/PostDetail/PostDetailRoute.h"
#include "Talvik/PostDetail/PostDetailSectionHeaderView.h"

#include <optional>

class ActivityIndicatedImageView;
class Button;
class QLabel;
class StyledLabel;
class UIBarButtonItem;

// One post in full above its comments: older comments a page at a time, writing a comment, the post's actions and
// its picture full screen. The opener sets `data` before the view loads.
class PostDetailViewController : public UIViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public PostActionAlertable,
                                 public PostDetailSectionHeaderViewDelegate,
                                 public CommentsTableViewCellDelegate,
                                 public TextViewControllerDelegate,
                                 public FeedItemErrorDelegate,
                                 public FeedCommentsErrorDelegate,
                                 public FeedSubmitCommentErrorDelegate,
                                 public SeguePerformable,
                                 public UIRouteDestination<PostDetailViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { data = input; }
    PostDetailViewController();
    ~PostDetailViewController() override;

    std::optional<PostDetailData> data;
    // The stored post, else the opener's copy, read once; then the last one fetched or changed here.
    const std::optional<Post> &post();
    std::optional<QString> temporaryCommentText;
    bool commentAvailable();
    bool isLoadingComments() const { return model.isLoadingComments(); }
    bool canLoadMoreComments() const { return model.canLoadMoreComments(); }

    UITableView *tableView() const { return table; }
    Button *commentButton() const { return commentButtonView; }
    Button *shareButton() const { return shareButtonView; }
    QWidget *miniDetailView() const { return miniDetail; }
    StyledLabel *emptyStateLabel() const { return emptyState; }
    std::shared_ptr<TextViewController> composer() const { return textViewController; }

    void onTapBack();
    void onTapComment();
    // Shares the post's photo; a post that is no photo is refused with the person told why.
    void onTapShare();
    void onTapMiniDetail();
    // The picture in the small bar: the photo or video full screen.
    void onTapPostImage();
    void showTextViewController(const QString &text = QString());
    void performBack();
    void fetchPost(std::function<void()> onCompletion = {});
    void scrollTo(qint64 commentID);
    void submitComment(const QString &text, const IndexPath &indexPath);

    // UITableViewDataSource, UITableViewDelegate
    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    // The comment's id; the comment still being sent is a row of its own.
    QString identityForRowAt(UITableView &, const IndexPath &indexPath) override;
    QWidget *viewForHeaderInSection(UITableView &, int section) override;
    void willDisplayHeaderView(UITableView &, QWidget &, int section) override;
    void didEndDisplayingHeaderView(UITableView &, QWidget &, int section) override;

    // PostActionAlertable
    std::optional<qint64> postID() const override;
    std::optional<Post> optionalPost() const override { return model.post; }
    std::shared_ptr<UIViewController> postActionScreen() override { return shared_from_this(); }

    // PostDetailSectionHeaderViewDelegate, CommentsTableViewCellDelegate
    void onTapImage(const Post &post) override;
    void onTapPlayVideo(const Post &post) override;
    using UserImageTappable::onTapImage;
    // A person tapped in the post opens for the account the post was opened for.
    AccountRef tappedFor() const override { return data ? data->account : AccountRef(); }
    void onTapLoadPreviousComments() override;

    // TextViewControllerDelegate
    void textViewControllerDidCancel(TextViewController &textViewController) override;
    void textViewControllerDidPostAction(const QString &withText, TextViewController &textViewController) override;
    bool textViewControllerShouldChangeText(UITextView &, int, int, const QString &) override { return true; }

    void handle(const FeedItemError &error) override;
    void handle(const FeedCommentsError &) override { }
    void handle(const FeedSubmitCommentError &) override { }

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupMiniDetail();
    void animateMiniDetail(bool visible);
    void initCommentButton();
    void showUnavailable();
    void offerAgain(const QString &text);
    void commentSent(const QString &text, const PostDetailModel::Outcome &outcome);
    void markNotificationsOpened();

    PostDetailModel model{this};
    bool postRead = false;
    UITableView *table = nullptr;
    Button *commentButtonView = nullptr;
    Button *shareButtonView = nullptr;
    QWidget *miniDetail = nullptr;
    ActivityIndicatedImageView *miniDetailImageView = nullptr;
    StyledLabel *miniDetailNameLabel = nullptr;
    StyledLabel *miniDetailPostedLabel = nullptr;
    StyledLabel *miniDetailDescriptionLabel = nullptr;
    StyledLabel *emptyState = nullptr;
    std::shared_ptr<UIBarButtonItem> backBarButtonItem;
    std::shared_ptr<UIBarButtonItem> actionBarButtonItem;
    std::shared_ptr<TextViewController> textViewController;
};
