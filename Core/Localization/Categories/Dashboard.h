#pragma once

#include <QString>

namespace LocalizedString::Dashboard {

QString adminTools();

} // namespace LocalizedString::Dashboard

namespace LocalizedString::Dashboard::Error {

QString noNetwork();
QString unableToLoadPage();

} // namespace LocalizedString::Dashboard::Error

namespace LocalizedString::Dashboard::Showcase {

QString title();
QString subtext();

} // namespace LocalizedString::Dashboard::Showcase
