/*
 * Builds the widget that shows a post above its comments and turns clicks on its parts into
 * delegate calls. The constructor lays out empty views; initialize then stores the delegate and a
 * copy of the post and fills the views, so taps before it reach no one. The picture, the author's
 * photo and the older-comments control are watched through eventFilter, while the play button uses
 * its own clicked signal.
 */
#include "Talvik/PostDetail/PostDetailSectionHeaderView.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

StyledLabel *label(const QString &style, QWidget *parent)
{
    auto *l = new StyledLabel(QString(), parent);
    l->setTextStyle(style);
    l->setWordWrap(true);
    return l;
}

} // namespace

PostDetailSectionHeaderView::PostDetailSectionHeaderView()
{
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);

    postImageView = new ActivityIndicatedImageView(this);
    postImageView->setFixedHeight(300);
    postImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    postImageView->setCursor(Qt::PointingHandCursor);
    postImageView->installEventFilter(this);
    column->addWidget(postImageView);
    // A child of the picture and in no layout, so placeOverlay has to position it.
    videoOverlayButton = new UIButton(postImageView);
    videoOverlayButton->setImage(UIImageExt::playArrow());
    videoOverlayButton->hide();
    connect(videoOverlayButton, &UIButton::clicked, this, &PostDetailSectionHeaderView::onTapPlayVideo);

    auto *author = new QHBoxLayout;
    author->setContentsMargins(16, 0, 16, 0);
    author->setSpacing(10);
    authorImageView = new ActivityIndicatedImageView(this);
    authorImageView->setFixedSize(40, 40);
    // Half of the 40 pixel side, which makes the photo a circle.
    authorImageView->setCornerRadius(20);
    UILayer::of(authorImageView)->setMasksToBounds(true);
    authorImageView->setCursor(Qt::PointingHandCursor);
    authorImageView->installEventFilter(this);
    author->addWidget(authorImageView, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    nameLabel = label(QStringLiteral("Headline"), this);
    nameLabel->setShowsWholeText(true);
    postedLabel = label(QStringLiteral("Footnote"), this);
    postedLabel->setTextColor(UIColor::textGrayDark());
    names->addWidget(nameLabel);
    names->addWidget(postedLabel);
    author->addLayout(names, 1);
    column->addLayout(author);

    summaryLabel = label(QStringLiteral("Body"), this);
    summaryLabel->setShowsWholeText(true);
    summaryLabel->setContentsMargins(16, 0, 16, 0);
    column->addWidget(summaryLabel);

    previousCommentsView = new QWidget(this);
    previousCommentsView->setCursor(Qt::PointingHandCursor);
    previousCommentsView->installEventFilter(this);
    auto *control = new QHBoxLayout(previousCommentsView);
    control->setContentsMargins(16, 4, 16, 4);
    previousCommentsLabel = label(QString(), previousCommentsView);
    previousCommentsLabel->setFont(UIFont::subheadlineSemiboldScaled());
    previousCommentsLabel->setText(LocalizedString::Post::loadPreviousComments());
    previousCommentsLabel->setTextColor(UIColor::brand());
    control->addWidget(previousCommentsLabel, 1);
    previousCommentsActivityIndicator = new UIActivityIndicatorView(previousCommentsView);
    previousCommentsActivityIndicator->hide();
    control->addWidget(previousCommentsActivityIndicator);
    column->addWidget(previousCommentsView);
}

void PostDetailSectionHeaderView::initialize(const Post &newPost, PostDetailSectionHeaderViewDelegate *newDelegate,
                                             bool canLoadMore)
{
    // The delegate is not owned and has to outlive the header.
    delegate = newDelegate;
    post = newPost;
    const Post &p = *post;
    // With 20 comments loaded out of 35 the control shows; at 20 of 20, or when `canLoadMore` is
    // false, it is hidden.
    previousCommentsView->setVisible(canLoadMore && p.comments.size() < p.totalComments);
    postImageView->loadImage(p.media.key, p.media.sizeSpec());
    videoOverlayButton->setVisible(p.media.type != MediaType::image);
    videoOverlayButton->setTitle(LocalizedString::Post::playVideo());
    // After the title is set, because the button's size hint depends on it.
    placeOverlay();
    // The author is optional: without one the picture key and the name are empty.
    authorImageView->loadImage(p.author ? p.author->mediaKey() : std::nullopt, QStringLiteral("96s.jpg"));
    nameLabel->setText(p.author ? p.author->name() : QString());
    postedLabel->setText(DateExt::friendlyString(p.posted));
    summaryLabel->setText(p.summary);
    summaryLabel->setVisible(!p.summary.isEmpty());
}

// Swaps the label for the spinner and leaves it so: the header built by the next table reload
// shows the label again.
void PostDetailSectionHeaderView::onTapPreviousComments()
{
    previousCommentsLabel->hide();
    previousCommentsActivityIndicator->show();
    previousCommentsActivityIndicator->startAnimating();
    if (delegate)
        delegate->onTapLoadPreviousComments();
}

// Passes the author's id, which picks the UserImageTappable overload of onTapImage; onTapPostImage
// passes the post and gets the other one.
void PostDetailSectionHeaderView::onTapAuthorImage()
{
    if (delegate && post && post->author)
        delegate->onTapImage(post->author->id());
}

void PostDetailSectionHeaderView::onTapPlayVideo()
{
    if (delegate && post)
        delegate->onTapPlayVideo(*post);
}

void PostDetailSectionHeaderView::onTapPostImage()
{
    if (delegate && post)
        delegate->onTapImage(*post);
}

// Acts on the left button's release over one of the three watched views and returns true, which
// keeps the event from going further. Anything else, such as a right click, goes on to the base
// class.
bool PostDetailSectionHeaderView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == postImageView) {
            onTapPostImage();
            return true;
        }
        if (watched == authorImageView) {
            onTapAuthorImage();
            return true;
        }
        if (watched == previousCommentsView) {
            onTapPreviousComments();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PostDetailSectionHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture's width follows the header's, so its centre moves when the header is resized.
    placeOverlay();
}

void PostDetailSectionHeaderView::placeOverlay()
{
    videoOverlayButton->adjustSize();
    // In a picture 400 wide and 300 high, a button of 120 by 40 lands at 140, 130.
    const QSize size = videoOverlayButton->sizeHint();
    videoOverlayButton->setGeometry((postImageView->width() - size.width()) / 2,
                                    (postImageView->height() - size.height()) / 2, size.width(), size.height());
}
