/*
 * Maps each survey answer to its upper-case label, picture name and rating through three
 * independent switches that keep no state. The switches have no default case, so a compiler that
 * checks enum switches can point out an answer added later without a mapping.
 */
#include "Core/Module/Feedback/Feedback.h"

#include "Core/Localization/Categories/Feedback.h"

namespace Feedback {

QList<Sentiment> allSentiments()
{
    return {Sentiment::absolutely, Sentiment::somewhat, Sentiment::notAtAll};
}

QString text(Sentiment sentiment)
{
    switch (sentiment) {
    case Sentiment::absolutely:
        return LocalizedString::Feedback::absolutely().toUpper();
    case Sentiment::somewhat:
        return LocalizedString::Feedback::somewhat().toUpper();
    case Sentiment::notAtAll:
        return LocalizedString::Feedback::notAtAll().toUpper();
    }
    return {};
}

QString image(Sentiment sentiment)
{
    switch (sentiment) {
    case Sentiment::absolutely:
        return QStringLiteral("fb_absolutely");
    case Sentiment::somewhat:
        return QStringLiteral("fb_somewhat");
    case Sentiment::notAtAll:
        return QStringLiteral("fb_not_at_all");
    }
    return {};
}

float value(Sentiment sentiment)
{
    switch (sentiment) {
    case Sentiment::absolutely:
        return 1.0f;
    case Sentiment::somewhat:
        return 0.5f;
    case Sentiment::notAtAll:
        return 0.0f;
    }
    // Reached only by a value outside the enum, which then rates the same as notAtAll.
    return 0.0f;
}

} // namespace Feedback
