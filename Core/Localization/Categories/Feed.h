#pragma once

#include <QString>
#include <optional>

namespace LocalizedString::Feed {

QString promptQuestion();
QString promptRequest();
QString promptNoPosts();
QString footerRequest();
// The question and the request of the feed's header, each followed by a line feed.
QString prompt();
// "Hi <name>," with a name (also an empty one), "Hello," without.
QString greet(const std::optional<QString> &name);

} // namespace LocalizedString::Feed

namespace LocalizedString::Feed::Error {

QString noNetwork();

} // namespace LocalizedString::Feed::Error
