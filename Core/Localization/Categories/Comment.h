#pragma once

#include <QString>
#include <QtGlobal>

namespace LocalizedString::Comment {

QString post();
QString commentTitle();
QString newComment();
QString notYetFinishedPosting();
QString posting();
QString success();
QString leftAVoiceComment();
// Counts are written as plain decimal digits in every locale.
QString more(qint64 count);
// "View 1 comment" for exactly one comment, else "View <count> comments".
QString view(qint64 count);

} // namespace LocalizedString::Comment

namespace LocalizedString::Comment::Error {

QString voiceComment();
QString posting();
QString postInvalid();
QString noNetwork();

} // namespace LocalizedString::Comment::Error
