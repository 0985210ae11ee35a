#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

#include <memory>

class User;

// The session family: logging in by password, by a login token or by taking over the previous client's session,
// ending the session, and a session for the games web service.
class SessionAPI : public TessalyAPI {
public:
    enum class Case { fromPassword, fromToken, fromUpgrade, check, destroy, createForClient };

    static SessionAPI fromPassword(QString email, QString password)
    {
        return SessionAPI(Case::fromPassword, std::move(email), std::move(password));
    }
    static SessionAPI fromToken(QString token) { return SessionAPI(Case::fromToken, std::move(token)); }
    static SessionAPI fromUpgrade(QString oldSession) { return SessionAPI(Case::fromUpgrade, std::move(oldSession)); }
    static SessionAPI check() { return SessionAPI(Case::check); }
    // Ends the stored session on the server.
    static SessionAPI destroy() { return SessionAPI(Case::destroy); }
    static SessionAPI createForClient() { return SessionAPI(Case::createForClient); }

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override;
    // A login token is exchanged as the device; every other case goes as the stored session, if any.
    APIContextPointer context() const override;

    friend bool operator==(const SessionAPI &a, const SessionAPI &b)
    {
        return a.kind == b.kind && a.first == b.first && a.second == b.second;
    }

private:
    explicit SessionAPI(Case kind, QString first = {}, QString second = {})
        : kind(kind)
        , first(std::move(first))
        , second(std::move(second))
    {
    }
    Case kind;
    QString first;
    QString second;
};

// The reply of the three logins: the new session token and the logged-in user; both are required.
struct SessionLoginResponse {
    QString session;
    std::shared_ptr<User> user;
    static SessionLoginResponse decode(const Decoder &decoder);
};
struct SessionFromPasswordResponse : SessionLoginResponse {
    static SessionFromPasswordResponse decode(const Decoder &decoder)
    {
        return {SessionLoginResponse::decode(decoder)};
    }
};
struct SessionFromTokenResponse : SessionLoginResponse {
    static SessionFromTokenResponse decode(const Decoder &decoder) { return {SessionLoginResponse::decode(decoder)}; }
};
struct SessionFromUpgradeResponse : SessionLoginResponse {
    static SessionFromUpgradeResponse decode(const Decoder &decoder) { return {SessionLoginResponse::decode(decoder)}; }
};

// The games web service's session token.
struct SessionCreateForClientResponse {
    QString session;
    static SessionCreateForClientResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<QString>(QStringLiteral("session"))};
    }
};

// The reply of `destroy`: any reply that passed the result check.
struct SessionDestroyResponse {
    static SessionDestroyResponse decode(const Decoder &) { return {}; }
};

// Hands out the one process-wide provider of the session family.
class SessionAPIConsumer {
public:
    virtual ~SessionAPIConsumer() = default;
    virtual const APIProvider<SessionAPI> &sessionApiProvider() const;
};

// Ends the stored session on the server without waiting, for logout's destroySession step: the token is read before
// this returns, so the keychain may be cleared right after.
void sendSessionDestroy();
