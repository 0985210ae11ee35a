/*
 * Writes an info line naming a step that is not built.
 */
#include "Talvik/App/FeaturePlaceholders.h"

#include "Core/Log/Log.h"

void FeaturePlaceholders::notBuilt(const char *step)
{
    Log::info(QStringLiteral("Not built yet: ") + QLatin1String(step));
}
