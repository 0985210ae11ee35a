/*
 * Shows a list of answers as a header and a column of reusable rows. Both entry points of the card
 * end in loadRows, which redraws everything from the stored list and zone: setup replaces these
 * first, initialize draws them as they are. The header takes its time from the list, and each row
 * takes one wrapper and shows either its text or its recording. Rows are matched to answers by
 * index, so the order of the list is the order on screen.
 */
#include "Talvik/Tidewell/ResponsesView.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ResponsesHeaderView::ResponsesHeaderView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name());
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    questionsCompletedButton = new UIButton(this);
    questionsCompletedButton->setFixedSize(28, 28);
    questionsCompletedButton->setCornerRadius(14);
    questionsCompletedButton->setFocusPolicy(Qt::NoFocus);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    dailyQuestionsLabel = new StyledLabel(QString(), this);
    dailyQuestionsLabel->setTextStyle(QStringLiteral("Title3"));
    dailyQuestionsLabel->setNumberOfLines(0);
    completedAsOfLabel = new StyledLabel(QString(), this);
    completedAsOfLabel->setTextStyle(QStringLiteral("Footnote"));
    completedAsOfLabel->setTextColor(UIColor::textGrayDark());
    completedAsOfLabel->setNumberOfLines(0);
    texts->addWidget(dailyQuestionsLabel);
    texts->addWidget(completedAsOfLabel);
    line->addWidget(questionsCompletedButton, 0, Qt::AlignTop);
    line->addLayout(texts, 1);
}

void ResponsesHeaderView::initialize(const std::optional<QDateTime> &completedDate,
                                     const std::optional<QTimeZone> &timezone)
{
    dailyQuestionsLabel->setText(LocalizedString::Tidewell::Responses::dailyQuestions());
    // Both branches set the text, the background and the image, because the same header is filled
    // again and must not keep anything from its earlier state.
    if (!completedDate) {
        completedAsOfLabel->setText(LocalizedString::Tidewell::Responses::waiting());
        questionsCompletedButton->setBackgroundColor(Qt::transparent);
        questionsCompletedButton->setImage(UIImage::named(QStringLiteral("ic_no_responses")));
        return;
    }
    // The zone is passed on as it came, even when it is missing; the pattern prints the zone
    // beside the time.
    completedAsOfLabel->setText(LocalizedString::Tidewell::completedAt(
        DateExt::format(*completedDate, QStringLiteral("h:mm a zzz"), timezone)));
    questionsCompletedButton->setBackgroundColor(UIColor::tidewellCompletedGreen());
    questionsCompletedButton->setImage(UIImage::named(QStringLiteral("check")));
}

ResponseRowView::ResponseRowView(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(4);
    questionTextLabel = new StyledLabel(QString(), this);
    questionTextLabel->setTextStyle(QStringLiteral("Subheadline"));
    questionTextLabel->setTextColor(UIColor::textGrayDark());
    questionTextLabel->setNumberOfLines(0);
    responseTextLabel = new StyledLabel(QString(), this);
    responseTextLabel->setTextStyle(QStringLiteral("Body"));
    responseTextLabel->setShowsWholeText(true);
    responseAudioView = new WaveyAudioView;
    responseAudioView->setParent(this);
    responseAudioView->adaptToLightBackground();
    // Hidden until a wrapper with media arrives, so an unfilled row shows no empty player.
    responseAudioView->setHidden(true);
    column->addWidget(questionTextLabel);
    column->addWidget(responseTextLabel);
    column->addWidget(responseAudioView);
}

void ResponseRowView::initialize(const ConnectResponses::Wrapper &wrapper)
{
    questionTextLabel->setText(wrapper.question.text);
    // Media wins over text: an answer that has both shows only the recording. Each branch sets the
    // visibility of both views, since a kept row can change from one kind of answer to the other.
    if (wrapper.response.media) {
        if (!responseAudioView->isPlaying())
            responseAudioView->initialize(wrapper.response.media);
        responseAudioView->setHidden(false);
        responseTextLabel->setHidden(true);
        return;
    }
    // An answer with neither media nor text still shows its question, above an empty line.
    responseTextLabel->setText(wrapper.response.text.value_or(QString()));
    responseAudioView->setHidden(true);
    responseTextLabel->setHidden(false);
}

ResponsesView::ResponsesView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name());
    UILayer::of(this)->setBackgroundColor(Qt::white);
    UILayer::of(this)->setCornerRadius(12);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    header = new ResponsesHeaderView(this);
    column->addWidget(header);
    rowsLayout = new QVBoxLayout;
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    column->addLayout(rowsLayout);
}

void ResponsesView::initialize()
{
    // Before the first setup the list is empty, so this puts the header in its waiting state and
    // shows no rows.
    loadRows();
}

void ResponsesView::setup(const QList<ConnectResponses::Wrapper> &responses, const std::optional<QTimeZone> &zone)
{
    // The zone and the list must both be stored before loadRows, which reads them from the fields
    // and takes no arguments.
    timezone = zone;
    list = responses;
    loadRows();
}

void ResponsesView::loadRows()
{
    // The last answer's time counts as the completion, as the tablet sends them in the order asked.
    header->initialize(list.isEmpty() ? std::nullopt : std::optional<QDateTime>(list.last().response.timestamp),
                       timezone);
    // Rows are added but never removed. Going from 2 answers to 5 creates 3 rows; going back to 3
    // creates none and leaves 5 rows, the last 2 of them hidden below.
    while (rows.size() < list.size()) {
        auto *row = new ResponseRowView(this);
        rowsLayout->addWidget(row);
        rows << row;
    }
    for (int i = 0; i < rows.size(); ++i) {
        rows[i]->setHidden(i >= list.size());
        // A surplus row has no answer at its index, so it is hidden without being filled and keeps
        // its old content until a longer list needs it.
        if (i < list.size())
            rows[i]->initialize(list[i]);
    }
    updateGeometry();
}

QList<ResponseRowView *> ResponsesView::visibleRows() const
{
    QList<ResponseRowView *> shown;
    // The hidden rows are always at the end, so the shown ones are the first list.size() entries.
    // The second bound keeps the index inside rows.
    for (int i = 0; i < list.size() && i < rows.size(); ++i)
        shown << rows[i];
    return shown;
}
