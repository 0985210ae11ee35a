#pragma once

#include <QString>
#include <optional>

namespace LocalizedString::Post {

QString comment();
QString loadPreviousComments();
QString photoByYou();
QString noDescription();
QString playVideo();
QString photoBy(const std::optional<QString> &firstname);

} // namespace LocalizedString::Post

namespace LocalizedString::Post::Error {

QString loadingPreviousComments();
QString retrieve();
QString deletePost();
QString hidePost();
QString postNotVisible();
QString savePostDialogTitle();
QString needPermissionSave();

} // namespace LocalizedString::Post::Error

namespace LocalizedString::Post::Delete {

QString description();
QString title();
QString titlePhoto();
QString titleVideo();

} // namespace LocalizedString::Post::Delete

namespace LocalizedString::Post::Hide {

QString description();
QString title();
QString titlePhoto();
QString titleVideo();

} // namespace LocalizedString::Post::Hide
