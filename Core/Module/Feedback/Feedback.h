#pragma once

#include <QList>
#include <QString>

// The app-feedback survey: where its form was opened, and the three answers to its question.
namespace Feedback {

enum class Source { settings, feed, admin };

enum class Sentiment { absolutely, somewhat, notAtAll };

// In the order the card shows them.
QList<Sentiment> allSentiments();
// The answer's label in upper case.
QString text(Sentiment sentiment);
// The name of the answer's picture.
QString image(Sentiment sentiment);
// The rating sent with a submission.
float value(Sentiment sentiment);

} // namespace Feedback
