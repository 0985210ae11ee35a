#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"
#include "Core/Model/Enum/UserGender.h"

#include <optional>

// How an invited person is connected once they join; every invitation sent joins them to all of the family.
enum class InviteConnectMode { allContacts };

QString rawValue(InviteConnectMode mode);
// Only the exact raw value, letter case included.
template <>
std::optional<InviteConnectMode> fromRawValue<InviteConnectMode>(const QString &text);

// The invitations: answering one while logged in (check, then claim or reject), signing up from one before any
// login exists (fetch and register, which go as the device), and sending one to a new family member.
class InviteAPI : public TessalyAPI {
public:
    enum class Case { check, claim, fetch, registerAccount, reject, send };

    struct Registration {
        QString key;
        QString firstName;
        QString lastName;
        UserGender gender = UserGender::unknown;
        QString language;
        QString email;
        std::optional<QString> phone;
        std::optional<QString> birthday;
    };

    struct Invitation {
        QString email;
        QString firstName;
        QString lastName;
        std::optional<QString> phone;
        std::optional<QString> birthday;
    };

    static InviteAPI check(QString key);
    static InviteAPI claim(QString key);
    static InviteAPI fetch(QString key, QString email);
    // `register` is a keyword here.
    static InviteAPI registerAccount(Registration registration);
    static InviteAPI reject(QString key);
    static InviteAPI send(Invitation invitation);

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override;
    // The login session for answering and sending; a new device token for fetch and register, even while logged in.
    APIContextPointer context() const override;

private:
    explicit InviteAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
    QString key;
    Registration registration;
    Invitation invitation;
};

// Hands out the one process-wide provider of the invitations.
class InviteAPIConsumer {
public:
    virtual ~InviteAPIConsumer() = default;
    virtual const APIProvider<InviteAPI> &inviteApiProvider() const;
};
