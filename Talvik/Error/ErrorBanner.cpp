#include "Talvik/Error/ErrorBanner.h"

#include "Core/Log/Log.h"

void ErrorBanner::show(const QString &text)
{
    // Until the banner component is on main the text goes to the log only.
    Log::info(QStringLiteral("banner: ") + text);
}
