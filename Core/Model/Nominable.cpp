/*
 * Composes the display name afresh on each call, so setters show.
 */
#include "Core/Model/Nominable.h"

#include "Core/Localization/LocalizedString.h"

QString FirstLastNominable::name() const
{
    return LocalizedString::name(firstName(), lastName());
}
