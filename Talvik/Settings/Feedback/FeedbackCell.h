#pragma once

#include "Core/Module/Feedback/Feedback.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <memory>
#include <optional>

class StyledLabel;
class UIButton;
class UIImageView;
class UILabel;

// What the survey card asks of the screen that shows it.
class FeedbackDelegate {
public:
    virtual ~FeedbackDelegate() = default;
    // The answer the relative chose on the card.
    virtual std::optional<Feedback::Sentiment> sentimentChosen() const = 0;
    virtual void setSentimentChosen(std::optional<Feedback::Sentiment> sentiment) = 0;
    // Opens the form for the chosen answer.
    virtual void presentFeedbackForm() = 0;
    // Takes the card away.
    virtual void dismissFeedbackCard() = 0;
};

// One answer of the survey card: its picture and its label in capitals, filled in a later turn.
class FeedbackSentimentCell : public UITableViewCell, public Nibbable<FeedbackSentimentCell> {
    Q_OBJECT
public:
    FeedbackSentimentCell();
    UIImageView *sentimentImage = nullptr;
    UILabel *sentimentLabel = nullptr;

    void initialize(Feedback::Sentiment sentiment);
};

// The satisfaction survey among the feed's posts: it greets the relative, asks the question and offers the three
// answers in a small table of its own. An answer goes to the delegate, which opens the form; Dismiss moves the
// prompt schedule on and asks the delegate to take the card away.
class FeedbackCell : public UITableViewCell,
                     public Nibbable<FeedbackCell>,
                     public UITableViewDataSource,
                     public UITableViewDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;
    static constexpr int heightPerAnswer = 55;

    FeedbackCell();

    StyledLabel *questionLabel = nullptr;
    UITableView *tableView = nullptr;
    UIButton *dismissButton = nullptr;
    const QList<Feedback::Sentiment> options = Feedback::allSentiments();

    // The question greets the current relative as the store holds them now.
    void initialize(std::weak_ptr<FeedbackDelegate> delegate);
    void dismissPressed();

    int numberOfRowsInSection(UITableView &, int) override;
    std::optional<int> heightForRowAt(UITableView &, const IndexPath &) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;

private:
    int answerRowHeight() const;
    std::weak_ptr<FeedbackDelegate> delegate;
};
