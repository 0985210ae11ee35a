#include "Talvik/App/FeaturePlaceholders.h"

#include "Core/Log/Log.h"

namespace {

// The one line a placeholder logs; it names the step, never what it was handed (tokens, links).
void notBuilt(const char *step)
{
    Log::info(QStringLiteral("Not built yet: ") + QLatin1String(step));
}

} // namespace

void OutgoingVideochatPlaceholder::startVideochat(const User &)
{
    notBuilt("outgoing videochat");
}
