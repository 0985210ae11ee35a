#pragma once

#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Model/Post.h"

#include <optional>

class ActivityIndicatedImageView;
class CascadingImagesView;
class QLabel;
class UIButton;
class UIViewController;
class StyledLabel;

// What a screen that shows post pictures answers to a tap on one.
class PostImageTappable {
public:
    virtual ~PostImageTappable() = default;
    virtual void onTapImage(const Post &post) = 0;
    virtual void onTapPlayVideo(const Post &post) = 0;
};

// The screen that hosts post cells.
class PostCellDelegate : public PostImageTappable {
public:
    virtual void onTapComment(const Post &post) = 0;
    virtual void present(std::shared_ptr<UIViewController> controller) = 0;
    // The share button's menu; the cell hands over the post and the button.
    virtual void onTapShare(const Post &post, QWidget *anchor) = 0;
};

// The first two comments of a post, oldest first, each with its author's face, name and text.
class CommentPreviewTableView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumRows = 2;
    explicit CommentPreviewTableView(QWidget *parent = nullptr);
    void initialize(const Post &post);
    void clear();
    int numberOfRows() const { return rows; }

private:
    struct Row {
        QWidget *view;
        ActivityIndicatedImageView *face;
        StyledLabel *name;
        StyledLabel *text;
    };
    std::vector<Row> rowViews;
    int rows = 0;
};

// One family post in a list: picture (with a play overlay for video and voice), author, date, text, the
// view-all-comments line, up to five commenters' faces, two comment previews, and the comment and share buttons.
// Taps go to the delegate; the cell never navigates itself.
class PostCell : public UITableViewCell, public Nibbable<PostCell> {
    Q_OBJECT
public:
    PostCell();

    std::optional<Post> post;

    // A missing post changes nothing, not even the delegate.
    void initialize(const std::optional<Post> &post, PostCellDelegate *delegate);
    void prepareForReuse() override;

    // The layout constants that follow the post: comment area height and the text's minimum height and spacing.
    struct Constraints {
        int moreCommentsViewHeight;
        int summaryLabelMinimumHeight;
        int summaryLabelTop;
        int summaryLabelBottom;
        friend bool operator==(const Constraints &, const Constraints &) = default;
    };
    static Constraints constraintsFor(const Post &post);
    // "View 12 comments ..." or nothing.
    static QString moreCommentsText(qint64 totalComments);
    // The first five distinct commenters' faces, in the order of their first comment.
    static std::vector<QString> commenterKeys(const Post &post);

    ActivityIndicatedImageView *postImageView = nullptr;
    ActivityIndicatedImageView *authorImageView = nullptr;
    UIButton *videoOverlayButton = nullptr;
    StyledLabel *nameLabel = nullptr;
    StyledLabel *postedLabel = nullptr;
    StyledLabel *summaryLabel = nullptr;
    QWidget *moreCommentsView = nullptr;
    CascadingImagesView *commentersView = nullptr;
    StyledLabel *moreCommentsLabel = nullptr;
    CommentPreviewTableView *commentsTableView = nullptr;
    UIButton *commentButton = nullptr;
    UIButton *shareButton = nullptr;

    bool commentAvailable() const { return post && post->commentsAllowed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupConstraints();
    void placeOverlay();
    PostCellDelegate *delegate = nullptr;
    QWidget *summarySpacerTop = nullptr;
    QWidget *summarySpacerBottom = nullptr;
};
