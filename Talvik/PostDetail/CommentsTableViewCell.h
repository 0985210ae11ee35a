#pragma once

#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Feed/UserImageTappable.h"
#include "Talvik/Model/Comment.h"

#include <optional>

class ActivityIndicatedImageView;
class StyledLabel;
class WaveyAudioView;

// The rich text of a comment: the author's name in semibold and a space, then the text.
struct CommentText {
    UIAttributedString strings;

    // Both parts follow `font` (the label's text style at the current font scale), the name in semibold.
    CommentText(const Comment &comment, const QFont &font);
    CommentText(const std::optional<QString> &text, const std::shared_ptr<User> &author, const QFont &font);
    const UIAttributedString &string() const { return strings; }
};

// Taps on a comment author's photo.
class CommentsTableViewCellDelegate : public virtual UserImageTappable { };

// One row of the post detail list: a comment, or the comment being sent.
class CommentsTableViewCell : public UITableViewCell, public Nibbable<CommentsTableViewCell> {
    Q_OBJECT
public:
    CommentsTableViewCell();

    // None changes nothing, not even the delegate.
    void initialize(const std::optional<Comment> &comment, CommentsTableViewCellDelegate *delegate);
    void initialize(const QString &temporaryText, CommentsTableViewCellDelegate *delegate);
    void onTapAuthorImage();
    void prepareForReuse() override;

    ActivityIndicatedImageView *authorImageView = nullptr;
    StyledLabel *postedByCommentTextView = nullptr;
    StyledLabel *postedLabel = nullptr;
    WaveyAudioView *voiceCommentView = nullptr;
    const std::optional<Comment> &shownComment() const { return comment; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupConstraintsForTextOnly();
    CommentsTableViewCellDelegate *delegate = nullptr;
    std::optional<Comment> comment;
};
