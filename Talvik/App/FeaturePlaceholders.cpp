#include "Talvik/App/FeaturePlaceholders.h"

#include "Core/Log/Log.h"

namespace {

// The one line a placeholder logs; it names the step, never what it was handed (tokens, links).
void notBuilt(const char *step)
{
    Log::info(QStringLiteral("Not built yet: ") + QLatin1String(step));
}

} // namespace

void ContactPagePlaceholder::openContactPage(qint64)
{
    notBuilt("contact page");
}

void ContactPagePlaceholder::openUserInfo(const User &)
{
    notBuilt("contact info");
}

void ContactPagePlaceholder::openHelpfulResources()
{
    notBuilt("helpful resources");
}

void ProfilePlaceholder::loadProfile()
{
    notBuilt("profile load");
}

void ProfilePlaceholder::openProfile()
{
    notBuilt("profile");
}

void InvitePlaceholder::checkInvite(const QString &)
{
    notBuilt("invitation check");
}

void InvitePlaceholder::fetchInvite(const QString &, const QString &, std::function<void(bool)> done)
{
    notBuilt("invitation fetch");
    if (done)
        done(false);
}

void InvitePlaceholder::openInvite()
{
    notBuilt("invite");
}

void VideochatPlaceholder::joinVideochat(const QString &)
{
    notBuilt("videochat join");
}

bool VideochatPlaceholder::reopenAnsweredCall()
{
    notBuilt("answered call");
    return false;
}

void TidewellPlaceholder::connectTidewell(const QString &)
{
    notBuilt("daily activity connect");
}

void GamesPlaceholder::openGameRoom(const QString &, const QString &, const QString &)
{
    notBuilt("game room");
}

void GamesPlaceholder::showGameInvite(const Notification &)
{
    notBuilt("game invite");
}

void UsagePlaceholder::openUsage()
{
    notBuilt("usage");
}
