/*
 * Holds the process's one login behind a mutex; a caller's shared pointer keeps a replaced login
 * alive until released.
 */
#include "Platform/Services/SocialLogin.h"

#include <QMutex>

namespace Platform {

namespace {

QMutex lock;
std::shared_ptr<SocialLogin> &instance()
{
    static std::shared_ptr<SocialLogin> login;
    return login;
}

} // namespace

std::shared_ptr<SocialLogin> SocialLogin::shared()
{
    QMutexLocker locker(&lock);
    return instance();
}

void SocialLogin::setShared(std::shared_ptr<SocialLogin> login)
{
    QMutexLocker locker(&lock);
    instance() = std::move(login);
}

bool SocialLogin::AccessToken::isDataAccessExpired(const QDateTime &now) const
{
    // No date means not expired; the exact moment already counts as expired.
    return dataAccessExpiration && *dataAccessExpiration <= now;
}

} // namespace Platform
