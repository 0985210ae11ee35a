#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"
#include "Core/Model/Enum/UserGender.h"

#include <optional>

// The user family of the main backend: the relative's own profile, e-mail addresses, phone numbers and photo, the
// contacts with their places and weather, and removing a contact.
class UserAPI : public TessalyAPI {
public:
    enum class Case {
        contactRemove,
        emailAdd,
        emailUpdate,
        emailPrimary,
        emailRemove,
        phoneAdd,
        phoneUpdate,
        phonePrimary,
        phoneRemove,
        setPicture,
        setProfile,
        contactsWithWeather,
        profileWithWeather,
    };

    // The profile fields a save sends; an absent one is left out of the body.
    struct Profile {
        std::optional<QString> firstname;
        std::optional<QString> lastname;
        // "yyyy-MM-dd".
        std::optional<QString> birthday;
        std::optional<UserGender> gender;
        std::optional<QString> language;
        std::optional<qint64> locationID;
    };

    static UserAPI contactRemove(qint64 userID);
    static UserAPI emailAdd(const QString &value);
    static UserAPI emailUpdate(const QString &valueExisting, const QString &valueNew);
    static UserAPI emailPrimary(const QString &value);
    static UserAPI emailRemove(const QString &value);
    static UserAPI phoneAdd(const QString &value, const QString &country);
    static UserAPI phoneUpdate(const QString &valueExisting, const QString &valueNew, const QString &countryNew);
    static UserAPI phonePrimary(const QString &value, const QString &country);
    static UserAPI phoneRemove(const QString &value);
    static UserAPI setPicture(qint64 mediaID);
    static UserAPI setProfile(const Profile &profile);
    static UserAPI contactsWithWeather() { return UserAPI(Case::contactsWithWeather); }
    static UserAPI profileWithWeather() { return UserAPI(Case::profileWithWeather); }

    Case value() const { return kind; }
    QString path() const override;
    bool onlyReads() const override { return kind == Case::contactsWithWeather || kind == Case::profileWithWeather; }
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    explicit UserAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
    Platform::Parameters form;
};

// Hands out the one process-wide provider of the user family.
class UserAPIConsumer {
public:
    virtual ~UserAPIConsumer() = default;
    virtual const APIProvider<UserAPI> &userApiProvider() const;
};
