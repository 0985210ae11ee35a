/*
 * Fills one row with either a stored comment or the text of a comment being sent. The constructor
 * builds the widgets once, and the two initialize() overloads refill them each time the row is
 * given new content. The stored comment tells the two cases apart: it is empty while a comment is
 * being sent, and the photo then stands for the current user. A click on the photo comes through
 * the event filter to onTapAuthorImage(), which hands the delegate a user id.
 */
#include "Talvik/PostDetail/CommentsTableViewCell.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Comment.h"
#include "Core/Localization/Format.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

CommentText::CommentText(const Comment &comment, const QFont &font)
    : CommentText(comment.text, comment.author, font)
{
}

CommentText::CommentText(const std::optional<QString> &text, const std::shared_ptr<User> &author, const QFont &font)
{
    QFont semibold = font;
    semibold.setWeight(QFont::DemiBold);
    // The name runs into the text on one line, whose direction the name must not decide: an Arabic name before an
    // English comment would turn the comment around. A mark of the text's direction goes first where they differ
    // (the line is drawn as rich text, which takes its direction from its first letter and looks past isolates).
    const QString written = text.value_or(QString());
    QString name = author ? author->name() : QString();
    // isolated() serves only as a test: a changed result means that the name's direction differs
    // from the text's, and the result itself is dropped. The mark put in front is U+200F for a
    // right-to-left text and U+200E otherwise. When no direction is found for the text, the name
    // stays as it is.
    if (const auto direction = LocalizedString::firstStrongDirection(written);
        direction && LocalizedString::isolated(name, *direction) != name)
        name.prepend(QChar(*direction == Qt::RightToLeft ? 0x200F : 0x200E));
    strings.append(name + QLatin1Char(' '), {}, semibold);
    strings.append(written, {}, font);
}

CommentsTableViewCell::CommentsTableViewCell()
{
    auto *content = contentView();
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(10);
    authorImageView = new ActivityIndicatedImageView(content);
    authorImageView->setFixedSize(36, 36);
    // Half of the 36 pixel side, so with the layer clipping to its bounds the photo is a circle.
    authorImageView->setCornerRadius(18);
    UILayer::of(authorImageView)->setMasksToBounds(true);
    authorImageView->setCursor(Qt::PointingHandCursor);
    authorImageView->installEventFilter(this);
    row->addWidget(authorImageView, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    postedByCommentTextView = new StyledLabel(QString(), content);
    postedByCommentTextView->setTextStyle(QStringLiteral("Subheadline"));
    postedByCommentTextView->setShowsWholeText(true);
    postedByCommentTextView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(postedByCommentTextView);
    voiceCommentView = WaveyAudioView::root();
    voiceCommentView->setParent(content);
    voiceCommentView->adaptToLightBackground();
    column->addWidget(voiceCommentView);
    postedLabel = new StyledLabel(QString(), content);
    postedLabel->setTextStyle(QStringLiteral("Footnote"));
    postedLabel->setTextColor(UIColor::textGrayDark());
    column->addWidget(postedLabel);
    row->addLayout(column, 1);
}

void CommentsTableViewCell::initialize(const std::optional<Comment> &newComment,
                                       CommentsTableViewCellDelegate *newDelegate)
{
    if (!newComment)
        return;
    delegate = newDelegate;
    comment = newComment;
    postedByCommentTextView->setAttributedText(CommentText(*comment, postedByCommentTextView->givenFont()).string());
    authorImageView->loadImage(comment->author ? comment->author->mediaKey() : std::nullopt, QStringLiteral("96s.jpg"));
    postedLabel->setText(DateExt::contextual(comment->posted));
    if (comment->media) {
        // The row may have been collapsed for a text-only comment before, so the voice view is
        // shown again and reset before it gets the new recording.
        voiceCommentView->show();
        voiceCommentView->reset();
        voiceCommentView->initialize(comment->media);
    } else {
        setupConstraintsForTextOnly();
    }
}

void CommentsTableViewCell::initialize(const QString &temporaryText, CommentsTableViewCellDelegate *newDelegate)
{
    delegate = newDelegate;
    // A comment left from earlier use would make a click on the photo report that comment's author
    // instead of the current user, whose name and photo are set below.
    comment.reset();
    const auto user = Store::User::current();
    postedByCommentTextView->setAttributedText(
        CommentText(temporaryText, user, postedByCommentTextView->givenFont()).string());
    authorImageView->loadImage(user ? user->mediaKey() : std::nullopt, QStringLiteral("96s.jpg"));
    postedLabel->setText(LocalizedString::Comment::posting() + QStringLiteral(" ..."));
    setupConstraintsForTextOnly();
}

void CommentsTableViewCell::setupConstraintsForTextOnly()
{
    voiceCommentView->collapse();
}

void CommentsTableViewCell::prepareForReuse()
{
    // The stored comment and the delegate are not cleared here: shownComment() keeps returning the
    // previous comment until an initialize() call replaces it.
    UITableViewCell::prepareForReuse();
    voiceCommentView->reset();
    postedByCommentTextView->setText(QString());
    postedLabel->setText(QString());
    voiceCommentView->durationLabel->clear();
    voiceCommentView->stopPlayback();
}

void CommentsTableViewCell::onTapAuthorImage()
{
    // A stored comment without an author falls back to the current user, just as a comment being
    // sent does. With neither user nor delegate there is nothing to report, and the click has no
    // effect.
    std::shared_ptr<User> user = comment && comment->author ? comment->author : nullptr;
    if (!user)
        user = Store::User::current();
    if (!user || !delegate)
        return;
    delegate->onTapImage(user->id());
}

bool CommentsTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == authorImageView && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        onTapAuthorImage();
        // The release is used up here and does not reach the image view; other events go on to the
        // base class.
        return true;
    }
    return UITableViewCell::eventFilter(watched, event);
}
