/*
 * Declares the error text shown when media cannot be played.
 */
#pragma once

#include <QString>

namespace LocalizedString::Media::Error {

QString playing();

} // namespace LocalizedString::Media::Error
