#pragma once

#include <QString>
#include <QtGlobal>

namespace LocalizedString::Share {

QString share();
QString pickGallery();
QString takePicture();
QString addCaption();
QString editCaption();
QString inProgress();
QString success();
QString selectOne();
QString videoUnavailable();
QString videoUnavailableExplanation();
QString configureSettings();
QString notSeeing();
QString tapToReview();
QString tapToEditSelected();
QString sharePost();
QString addCaptions();
QString sharedCaption();
QString uniqueCaption();
QString shareUniqueDescription();
QString more(qint64 items);

} // namespace LocalizedString::Share

namespace LocalizedString::Share::Error {

QString noNetwork();
QString corruptMedia();
QString generic();
QString shareExternal();
QString uploading();

} // namespace LocalizedString::Share::Error
