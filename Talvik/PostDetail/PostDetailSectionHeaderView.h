#pragma once

#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Feed/UserImageTappable.h"
#include "Talvik/Model/Post.h"

#include <QWidget>

#include <optional>

class ActivityIndicatedImageView;
class StyledLabel;
class UIActivityIndicatorView;
class UIButton;

// Taps on the post's picture and play button, and on its author's photo.
class PostDetailSectionHeaderViewDelegate : public virtual UserImageTappable {
public:
    using UserImageTappable::onTapImage;
    virtual void onTapImage(const Post &post) = 0;
    virtual void onTapPlayVideo(const Post &post) = 0;
    virtual void onTapLoadPreviousComments() = 0;
};

// The post above its comments: picture (a still frame with a play button for video and voice), author, date, text,
// and the control that loads older comments. Made anew for every table reload, so it is configured once.
class PostDetailSectionHeaderView : public QWidget, public Nibbable<PostDetailSectionHeaderView> {
    Q_OBJECT
public:
    PostDetailSectionHeaderView();

    // `canLoadMore` false hides the control even when the server holds more (its last page had no cursor).
    void initialize(const Post &post, PostDetailSectionHeaderViewDelegate *delegate, bool canLoadMore = true);

    void onTapPreviousComments();
    void onTapAuthorImage();
    void onTapPlayVideo();
    void onTapPostImage();

    ActivityIndicatedImageView *postImageView = nullptr;
    UIButton *videoOverlayButton = nullptr;
    ActivityIndicatedImageView *authorImageView = nullptr;
    StyledLabel *nameLabel = nullptr;
    StyledLabel *postedLabel = nullptr;
    StyledLabel *summaryLabel = nullptr;
    QWidget *previousCommentsView = nullptr;
    StyledLabel *previousCommentsLabel = nullptr;
    UIActivityIndicatorView *previousCommentsActivityIndicator = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeOverlay();
    PostDetailSectionHeaderViewDelegate *delegate = nullptr;
    std::optional<Post> post;
};
