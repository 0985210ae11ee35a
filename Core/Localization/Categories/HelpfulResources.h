/*
 * Declares the fixed texts for the help page, with its network error in a nested namespace.
 */
#pragma once

#include <QString>

namespace LocalizedString::HelpfulResources {

QString title();
QString visitSite();

} // namespace LocalizedString::HelpfulResources

namespace LocalizedString::HelpfulResources::Error {

QString noNetwork();

} // namespace LocalizedString::HelpfulResources::Error
