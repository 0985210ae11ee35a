/*
 * Declares the accessors of the general error texts by hand.
 */
#pragma once

#include <QString>

namespace LocalizedString::Error {

QString generic();
QString phoneCall();
QString push();

} // namespace LocalizedString::Error
