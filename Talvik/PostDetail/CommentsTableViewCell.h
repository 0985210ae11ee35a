#pragma once

#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Model/Comment.h"

#include <optional>

class ActivityIndicatedImageView;
class QLabel;
class QMediaPlayer;
class StyledLabel;
class UIButton;

// The rich text of a comment: the author's name in semibold and a space, then the text.
struct CommentText {
    UIAttributedString strings;

    // Both parts follow `font` (the label's text style at the current font scale), the name in semibold.
    CommentText(const Comment &comment, const QFont &font);
    CommentText(const std::optional<QString> &text, const std::shared_ptr<User> &author, const QFont &font);
    const UIAttributedString &string() const { return strings; }
};

class CommentsTableViewCellDelegate {
public:
    virtual ~CommentsTableViewCellDelegate() = default;
    virtual void onTapImage(qint64 userID) = 0;
};

// A voice comment's player: play or pause the recording's "audio_l3.mp3" rendition, with its duration.
class VoiceCommentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 40;
    explicit VoiceCommentView(QWidget *parent = nullptr);
    ~VoiceCommentView() override;

    void initialize(const Media &media);
    void collapse();
    void reset();
    void stopPlayback();
    bool isPlaying() const;
    std::optional<QUrl> source() const { return link; }
    UIButton *playButton() const { return button; }
    QLabel *durationLabel() const { return duration; }

private:
    UIButton *button;
    QLabel *duration;
    QMediaPlayer *player = nullptr;
    std::optional<QUrl> link;
};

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
    VoiceCommentView *voiceCommentView = nullptr;
    int voiceCommentHeight() const;
    const std::optional<Comment> &shownComment() const { return comment; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupConstraintsForTextOnly();
    CommentsTableViewCellDelegate *delegate = nullptr;
    std::optional<Comment> comment;
};
