/*
 * Builds the list row of one post and fills it. The constructor creates the widgets once and
 * connects the buttons; initialize then puts a post into them, sizes the optional areas through
 * setupConstraints and hands the comments to the preview table, so a recycled row only changes
 * texts, pictures, heights and visibility. Taps read the stored post and delegate at the moment
 * they happen and reach nobody until both are set. prepareForReuse blanks the row but keeps that
 * post and delegate, which the next initialize with a post replaces.
 */
#include "Talvik/Feed/PostCell.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Comment.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/ImageView/CascadingImagesView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int margin = 16;
constexpr int pictureHeight = 240;

// Wrapping is off unless asked for. The text starts empty because the rows are built before there
// is a post to show.
StyledLabel *label(const QString &style, QWidget *parent, bool wraps = false)
{
    auto *l = new StyledLabel(QString(), parent);
    l->setTextStyle(style);
    l->setWordWrap(wraps);
    return l;
}

ActivityIndicatedImageView *face(int size, QWidget *parent)
{
    auto *view = new ActivityIndicatedImageView(parent);
    view->setFixedSize(size, size);
    // Half the side as the corner radius turns the square into a circle: a face of 40 gets 20, one
    // of 32 gets 16. The mask on the next line cuts the picture to that shape.
    view->setCornerRadius(size / 2.0f);
    UILayer::of(view)->setMasksToBounds(true);
    return view;
}

} // namespace

// Builds the rows up front and hides them, so that initialize only fills and shows what exists.
// From here on rowViews holds exactly maximumRows entries, which is what lets initialize index it
// without a check.
CommentPreviewTableView::CommentPreviewTableView(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (int i = 0; i < maximumRows; ++i) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        // The values follow the order of Row's fields: view, face, name, text. The last two have
        // the same type, so swapping them would still compile.
        Row r{row, face(32, row), label(QString(), row), label(QStringLiteral("Footnote"), row, true)};
        // The author's name grows with the person's text size, as the comment under it does.
        r.name->setFont(UIFont::footnoteSemiboldScaled());
        r.name->setShowsWholeText(true);
        r.text->setShowsWholeText(true);
        line->addWidget(r.face, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(r.name);
        texts->addWidget(r.text);
        // The stretch gives the texts the width the face leaves over, which is the width the
        // comment wraps to.
        line->addLayout(texts, 1);
        column->addWidget(row);
        row->hide();
        rowViews.push_back(r);
    }
}

void CommentPreviewTableView::initialize(const Post &post)
{
    // Capped before it is narrowed to int: five comments give 2 rows, one gives 1, none gives 0.
    rows = int(std::min<qsizetype>(post.comments.size(), maximumRows));
    for (int i = 0; i < maximumRows; ++i) {
        Row &r = rowViews[size_t(i)];
        // Set for the rows without a comment too, since a recycled cell may still show them from
        // the previous post.
        r.view->setVisible(i < rows);
        if (i >= rows)
            continue;
        const Comment &comment = post.comments.at(i);
        // A comment without an author keeps its row, with an empty name here and no key for the
        // face below.
        r.name->setText(comment.author ? comment.author->name() : QString());
        // A comment with media shows a fixed localized line in place of its own text.
        r.text->setText(comment.media ? LocalizedString::Comment::leftAVoiceComment() : comment.text);
        r.face->loadImage(comment.author ? comment.author->mediaKey() : std::nullopt, QStringLiteral("64s.jpg"));
    }
}

// Only hides the rows. Their old texts stay in the labels until initialize overwrites those of the
// rows it shows.
void CommentPreviewTableView::clear()
{
    rows = 0;
    for (Row &r : rowViews)
        r.view->hide();
}

// Stacks the header, the picture, the text between two spacers, the comment area and the action
// line. The column itself has no side margins, so the picture reaches both edges; the other
// sections bring their own.
PostCell::PostCell()
{
    setSelectionStyle(SelectionStyle::none);
    QWidget *content = contentView();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(margin, 0, margin, 8);
    header->setSpacing(10);
    authorImageView = face(40, content);
    header->addWidget(authorImageView, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    nameLabel = label(QStringLiteral("Headline"), content, true);
    nameLabel->setShowsWholeText(true);
    postedLabel = label(QStringLiteral("Footnote"), content, true);
    postedLabel->setTextColor(UIColor::textGrayDark());
    // The name has the row's whole width, so that a long name breaks between its words at large text sizes; Share
    // sits at the end of the date's line.
    auto *dateLine = new QHBoxLayout;
    dateLine->setSpacing(10);
    dateLine->addWidget(postedLabel, 1);
    names->addWidget(nameLabel);
    names->addLayout(dateLine);
    names->addStretch(1);
    header->addLayout(names, 1);
    shareButton = new UIButton(content);
    shareButton->setTitle(LocalizedString::Share::share());
    shareButton->setTitleColor(UIColor::brand());
    // The row's buttons follow the person's text size like its texts.
    shareButton->setTitleFont(UIFont::preferredFont(UIFont::TextStyle::caption1));
    shareButton->setToolTip(LocalizedString::Share::share());
    shareButton->setAccessibleName(LocalizedString::Share::share());
    dateLine->addWidget(shareButton, 0, Qt::AlignTop);
    column->addLayout(header);

    postImageView = new ActivityIndicatedImageView(content);
    postImageView->setFixedHeight(pictureHeight);
    postImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    postImageView->setCursor(Qt::PointingHandCursor);
    // The picture is not a button: its taps and its size changes reach the cell through
    // eventFilter.
    postImageView->installEventFilter(this);
    column->addWidget(postImageView);
    // A child of the picture that is in no layout, so it moves with the picture but gets its place
    // and size only from placeOverlay.
    videoOverlayButton = new UIButton(postImageView);
    videoOverlayButton->setTitle(LocalizedString::Post::playVideo());
    videoOverlayButton->setImage(UIImageExt::playArrow());
    videoOverlayButton->setTitleFont(UIFont::preferredFont(UIFont::TextStyle::caption1));
    videoOverlayButton->setAdjustsImageSizeForAccessibilityContentSizeCategory(true);
    // White like its arrow, on a dark backing of its own: it lies on frames of any colour.
    videoOverlayButton->setTitleColor(Qt::white);
    videoOverlayButton->setBackgroundColor(QColor(0, 0, 0, 140));
    videoOverlayButton->setCornerRadius(8);
    videoOverlayButton->hide();

    // The gaps around the text are widgets of their own, so that setupConstraints can give them
    // another height for each post.
    summarySpacerTop = new QWidget(content);
    column->addWidget(summarySpacerTop);
    summaryLabel = label(QStringLiteral("Body"), content, true);
    summaryLabel->setShowsWholeText(true);
    summaryLabel->setContentsMargins(margin, 0, margin, 0);
    column->addWidget(summaryLabel);
    summarySpacerBottom = new QWidget(content);
    column->addWidget(summarySpacerBottom);

    moreCommentsView = new QWidget(content);
    auto *comments = new QVBoxLayout(moreCommentsView);
    comments->setContentsMargins(margin, 0, margin, 0);
    comments->setSpacing(6);
    auto *viewAll = new QHBoxLayout;
    commentersView = new CascadingImagesView(moreCommentsView);
    commentersView->setFixedHeight(28);
    viewAll->addWidget(commentersView);
    // Wraps at large text sizes: held to one line it was cut off, and its width made the cell measure its comment
    // previews wider than they are shown, which cut their last lines.
    moreCommentsLabel = label(QStringLiteral("Subheadline"), moreCommentsView, true);
    moreCommentsLabel->setTextColor(UIColor::textGrayDark());
    viewAll->addWidget(moreCommentsLabel, 1);
    comments->addLayout(viewAll);
    commentsTableView = new CommentPreviewTableView(moreCommentsView);
    comments->addWidget(commentsTableView);
    column->addWidget(moreCommentsView);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(margin, 8, margin, 0);
    commentButton = new UIButton(content);
    commentButton->setTitleFont(UIFont::preferredFont(UIFont::TextStyle::caption1));
    actions->addWidget(commentButton);
    actions->addStretch(1);
    column->addLayout(actions);

    // The handlers look up post and delegate when clicked, not when connected, so one connection
    // serves each post the row shows in turn.
    connect(commentButton, &UIButton::clicked, this, [this] {
        if (delegate && post)
            delegate->onTapComment(*post);
    });
    connect(videoOverlayButton, &UIButton::clicked, this, [this] {
        if (delegate && post)
            delegate->onTapPlayVideo(*post);
    });
    connect(shareButton, &UIButton::clicked, this, [this] {
        if (delegate && post)
            delegate->onTapShare(*post, shareButton);
    });
}

bool PostCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == postImageView && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (delegate && post)
            delegate->onTapImage(*post);
        // The release is consumed whether or not a delegate was told, so the picture does not
        // handle it as well. A resize, by contrast, is passed on after the overlay has moved.
        return true;
    }
    // The picture takes its size after the row's own (from the row's layout and the picture's shape): the overlay
    // is centred on the picture as it is now.
    if (watched == postImageView && event->type() == QEvent::Resize)
        placeOverlay();
    return UITableViewCell::eventFilter(watched, event);
}

// Halves the room left over on each axis, in the picture's own coordinates: a button 120 wide on a
// picture 400 wide starts at x = 140.
void PostCell::placeOverlay()
{
    videoOverlayButton->adjustSize();
    const QSize size = videoOverlayButton->sizeHint();
    videoOverlayButton->setGeometry((postImageView->width() - size.width()) / 2,
                                    (postImageView->height() - size.height()) / 2, size.width(), size.height());
}

QString PostCell::moreCommentsText(qint64 totalComments)
{
    if (totalComments <= 0)
        return {};
    return LocalizedString::Comment::view(totalComments) + QStringLiteral(" ...");
}

// Skips comments without an author and authors without a key, and takes a repeated key once: a, b,
// a, c gives a, b, c. The search through the list stays cheap because it ends at five entries.
std::vector<QString> PostCell::commenterKeys(const Post &post)
{
    std::vector<QString> keys;
    for (const Comment &comment : post.comments) {
        if (!comment.author)
            continue;
        const std::optional<QString> key = comment.author->mediaKey();
        if (!key || std::find(keys.begin(), keys.end(), *key) != keys.end())
            continue;
        keys.push_back(*key);
        if (keys.size() == 5)
            break;
    }
    return keys;
}

// The values follow the order of the Constraints fields. The comment area takes 40 for its line
// and 40 for each preview, at most two: one comment gives 80, two or more give 120, none gives 0.
// The text's minimum height, top gap and bottom gap come next: a post with text and no comments
// gives 0, 20, 16, 16, one with three comments and no text gives 120, 0, 0, 16, and one with
// neither ends in a bottom gap of 8.
PostCell::Constraints PostCell::constraintsFor(const Post &post)
{
    const qsizetype n = post.comments.size();
    const bool hasText = !post.summary.isEmpty();
    return {n > 0 ? 40 + 40 * int(std::min<qsizetype>(n, 2)) : 0, hasText ? 20 : 0, hasText ? 16 : 0,
            hasText ? 16 : (n > 0 ? 16 : 8)};
}

void PostCell::initialize(const std::optional<Post> &newPost, PostCellDelegate *newDelegate)
{
    if (!newPost)
        return;
    post = newPost;
    delegate = newDelegate;
    // Refers to the stored copy, not the argument: setupConstraints and commentAvailable read the
    // same one.
    const Post &p = *post;
    nameLabel->setText(p.author ? p.author->name() : QString());
    postedLabel->setText(DateExt::friendlyString(p.posted));
    summaryLabel->setText(p.summary);
    // The line counts totalComments, while the area around it is shown or hidden by the comments
    // the post carries.
    moreCommentsLabel->setText(moreCommentsText(p.totalComments));
    postImageView->loadImage(p.media.key, p.media.sizeSpec());
    videoOverlayButton->setVisible(p.media.type != MediaType::image);
    // A recycled row whose picture keeps its size gets no resize event, so the overlay is placed
    // here as well.
    placeOverlay();
    authorImageView->loadImage(p.author ? p.author->mediaKey() : std::nullopt, QStringLiteral("96s.jpg"));
    // Read at each fill, so a changed setting reaches the row the next time it is initialized.
    shareButton->setVisible(Defaults::postShareEnabled());
    const std::vector<QString> faces = commenterKeys(p);
    std::vector<QString> shownFaces;
    // noPhotoKey is left out of the comparison only; the room reserved and the cascade below work
    // from the full list.
    std::copy_if(faces.begin(), faces.end(), std::back_inserter(shownFaces),
                 [](const QString &key) { return key != ActivityIndicatedImageView::noPhotoKey; });
    // The faces the row shows or fetches already (the same post again) stay as they are.
    if (commentersView->mediaKeys() != shownFaces) {
        commentersView->clear();
        // The faces arrive after the row is measured: their room is kept from the start, so the comment line next to
        // them does not take another line once they are in.
        commentersView->reserveRoomFor(faces);
        commentersView->cascade(faces);
    }
    commentButton->setVisible(commentAvailable());
    if (commentAvailable()) {
        commentButton->setTitle(LocalizedString::Post::comment().toUpper());
        commentButton->setTitleColor(UIColor::brand());
    }
    // Comes after the post is stored, which it dereferences, and before the layouts are
    // invalidated, so that the next measurement sees the new heights and visibility.
    setupConstraints();
    commentsTableView->initialize(p);
    // The table asks the cell's height right after this: no layout may answer from what it measured for the
    // previous post (shown and hidden rows, other texts).
    for (QLayout *layout : findChildren<QLayout *>())
        layout->invalidate();
    if (layout())
        layout()->invalidate();
    updateGeometry();
}

// Dereferences post without a check, which holds because initialize, its only caller, stores one
// first.
void PostCell::setupConstraints()
{
    const Constraints c = constraintsFor(*post);
    moreCommentsView->setVisible(c.moreCommentsViewHeight > 0);
    moreCommentsView->setMinimumHeight(c.moreCommentsViewHeight);
    summaryLabel->setMinimumHeight(c.summaryLabelMinimumHeight);
    summaryLabel->setVisible(!post->summary.isEmpty());
    // The spacers stay in the column even when the text is hidden: the lower one then still
    // separates the picture from what follows, by 16 or 8.
    summarySpacerTop->setFixedHeight(c.summaryLabelTop);
    summarySpacerBottom->setFixedHeight(c.summaryLabelBottom);
}

// The commenters' faces are not cleared here: initialize compares them with those of the next post
// and keeps them when they match.
void PostCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    nameLabel->clear();
    postedLabel->clear();
    summaryLabel->clear();
    moreCommentsLabel->clear();
    videoOverlayButton->hide();
    commentButton->show();
    commentsTableView->clear();
}
