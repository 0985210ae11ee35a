/*
 * Builds the survey card and its answer rows and turns taps on them into calls on a weakly held
 * delegate. The card is data source and delegate of its own small table, and one options list
 * gives the row count, the cell contents and the meaning of a tapped row. Choosing an answer
 * stores it with the delegate and then opens the form; dismissing moves the prompt schedule on and
 * asks for the card's removal. Filling a row and handling a choice are both queued on the main
 * queue, while dismissing acts at once.
 */
#include "Talvik/Settings/Feedback/FeedbackCell.h"

#include "Core/Localization/Categories/Feedback.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Feedback/FeedbackUtil.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Applied twice to an answer: the card's column insets the table by it, and the row insets its
// picture again.
constexpr int feedbackSideMargin = 16;

// Sizes the picture and also sets a minimum for the row height, so both follow a change here.
constexpr int imageSide()
{
    return 32;
}

} // namespace

FeedbackSentimentCell::FeedbackSentimentCell()
{
    setSelectionStyle(SelectionStyle::none);
    sentimentImage = new UIImageView(UIImage(), contentView());
    sentimentImage->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    sentimentImage->setFixedSize(imageSide(), imageSide());
    sentimentLabel = new UILabel(QString(), contentView());
    sentimentLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    sentimentLabel->setTextColor(UIColor::brandAccessible());
    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(feedbackSideMargin, 4, feedbackSideMargin, 4);
    row->setSpacing(14);
    row->addWidget(sentimentImage, 0, Qt::AlignVCenter);
    row->addWidget(sentimentLabel, 1, Qt::AlignVCenter);
}

void FeedbackSentimentCell::initialize(Feedback::Sentiment sentiment)
{
    // A reused row shows its new answer once the queued turn has run.
    MainQueue::async(Platform::guarded(this, [this, sentiment] {
        sentimentImage->setImage(UIImage::named(Feedback::image(sentiment)));
        sentimentLabel->setText(Feedback::text(sentiment));
    }));
}

FeedbackCell::FeedbackCell()
{
    setSelectionStyle(SelectionStyle::none);
    auto *card = new QWidget(contentView());
    UILayer::of(card)->setBackgroundColor(Qt::white);
    UILayer::of(card)->setCornerRadius(8);
    UILayer::of(card)->setBorderColor(UIColor::textGrayLightest());
    UILayer::of(card)->setBorderWidth(1);

    questionLabel = new StyledLabel(QString(), card);
    questionLabel->setTextStyle(QStringLiteral("Title3"));
    questionLabel->setShowsWholeText(true);

    tableView = new UITableView(UITableView::Style::plain, card);
    // The options list is a member initialiser, so it is already filled when the table can first
    // ask this half-built card for rows.
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    tableView->setShowsSeparators(false);
    // The fixed height below makes room for all answers, so the table has nothing to scroll inside
    // the card.
    tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView->registerCell<FeedbackSentimentCell>();
    // Room for every answer with a little to spare; at large text sizes the rows grow with their label.
    tableView->setFixedHeight(int(options.size()) * (heightPerAnswer + answerRowHeight() - rowHeight));

    dismissButton = new UIButton(card);
    dismissButton->setTitle(LocalizedString::dismiss());
    dismissButton->setTitleColor(UIColor::textGrayLight());
    dismissButton->setTitleFont(UIFont::preferredFont(UIFont::TextStyle::callout));
    dismissButton->setCursor(Qt::PointingHandCursor);
    connect(dismissButton, &UIButton::clicked, this, [this] { dismissPressed(); });

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(feedbackSideMargin, 16, feedbackSideMargin, 8);
    column->setSpacing(8);
    column->addWidget(questionLabel);
    column->addWidget(tableView);
    column->addWidget(dismissButton, 0, Qt::AlignRight);
    auto *outer = new QVBoxLayout(contentView());
    outer->setContentsMargins(12, 10, 12, 10);
    outer->addWidget(card);
}

// The taller of label and picture plus 12 pixels of padding, but at least rowHeight. A 20 pixel
// label gives max(50, 32 + 12) = 50; a 60 pixel label gives 72, and the table then reserves 55 +
// 72 - 50 = 77 per answer, still 5 to spare. The font measured here must stay the one the answer
// label uses, or large text would be cut off.
int FeedbackCell::answerRowHeight() const
{
    const QFontMetrics metrics(UIFont::preferredFont(UIFont::TextStyle::headline));
    return std::max(rowHeight, std::max(metrics.height(), imageSide()) + 12);
}

// The card holds its screen weakly and so never keeps it alive; later uses lock the pointer first.
// Without a current user the question is asked with no name.
void FeedbackCell::initialize(std::weak_ptr<FeedbackDelegate> newDelegate)
{
    delegate = std::move(newDelegate);
    const auto user = Store::User::current();
    questionLabel->setText(LocalizedString::Feedback::ask(user ? user->serverName() : std::nullopt));
}

// The schedule moves before the delegate is tried, so a dismissal counts even when the screen has
// already gone.
void FeedbackCell::dismissPressed()
{
    FeedbackUtil::setNextShowFeedback();
    FeedbackUtil::didCompleteFirstFeedback();
    if (const auto shown = delegate.lock())
        shown->dismissFeedbackCard();
    log(AnalyticsEvent::sentimentFeedbackDismiss());
}

int FeedbackCell::numberOfRowsInSection(UITableView &, int)
{
    return int(options.size());
}

std::optional<int> FeedbackCell::heightForRowAt(UITableView &, const IndexPath &)
{
    return answerRowHeight();
}

UITableViewCell *FeedbackCell::cellForRowAt(UITableView &table, const IndexPath &indexPath)
{
    auto *cell = table.dequeueReusableCell<FeedbackSentimentCell>(indexPath);
    cell->setSelectionStyle(SelectionStyle::none);
    // A row beyond the options still returns a cell, since the table needs one, but leaves its
    // content as it was.
    if (indexPath.row < options.size())
        cell->initialize(options.at(indexPath.row));
    return cell;
}

void FeedbackCell::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    if (indexPath.row >= options.size())
        return;
    // Copied by value so that the queued block needs neither the index path nor the table.
    const Feedback::Sentiment chosen = options.at(indexPath.row);
    MainQueue::async(Platform::guarded(this, [this, chosen] {
        if (const auto shown = delegate.lock()) {
            // The answer has to be stored before the form is asked for, because
            // presentFeedbackForm takes no argument and opens for the stored one. The prompt
            // schedule is left alone here; the form moves it once the feedback has been sent.
            shown->setSentimentChosen(chosen);
            shown->presentFeedbackForm();
        }
        log(AnalyticsEvent::sentimentFeedbackTap());
    }));
}
