/*
 * Declares the fixed texts for rating a video call: the question, the answers, what to improve,
 * and the closing thanks.
 */
#pragma once

#include <QString>

namespace LocalizedString::VideochatFeedback {

QString title();
QString helpLorvaneImrpoveMsg();
QString howWasQuality();
QString good();
QString bad();
QString okay();
QString whatNeedsImprovement();
QString audioQuality();
QString videoQuality();
QString sendFeedback();
QString dontAskAgain();
QString gladYouLikedIt();
QString thankYouForFeedback();

} // namespace LocalizedString::VideochatFeedback
