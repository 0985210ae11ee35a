#pragma once

#include <QString>
#include <QtGlobal>

namespace LocalizedString::Upload {

QString pending();
QString retry();
QString viewProgress();
QString uploading(qint64 current, qint64 maximum);
QString itemTitle(qint64 index, qint64 count);

} // namespace LocalizedString::Upload

namespace LocalizedString::Upload::Delete {

QString confirmation();
QString areYouSure();

} // namespace LocalizedString::Upload::Delete

namespace LocalizedString::Upload::Error {

QString general();
// Always the plural sentence; a single failure reads general() instead.
QString title(qint64 failedCount);

} // namespace LocalizedString::Upload::Error
