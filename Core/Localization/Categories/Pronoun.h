/*
 * Declares the object pronouns, each returned by a function without arguments.
 */
#pragma once

#include <QString>

namespace LocalizedString::Pronoun {

QString him();
QString her();
QString them();

} // namespace LocalizedString::Pronoun
