#pragma once

#include <QString>
#include <optional>

namespace LocalizedString::Feedback {

QString submit();
QString thankYouLong();
QString thankYouShort();
QString shareTitle();
QString shareDescription();
QString sharePlaceholder();
QString shareAlertTitle();
QString shareAlertMessage();
QString shareCancel();
QString absolutely();
QString somewhat();
QString notAtAll();
// The feedback question, naming the person when a name (also an empty one) is given.
QString ask(const std::optional<QString> &name);

} // namespace LocalizedString::Feedback
