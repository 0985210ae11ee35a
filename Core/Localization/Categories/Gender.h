/*
 * Declares the gender words, each returned by a function without arguments.
 */
#pragma once

#include <QString>

namespace LocalizedString::Gender {

QString male();
QString female();
QString other();
QString unknown();

} // namespace LocalizedString::Gender
