#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// The user family of the main backend: the profile photo's call, and the relative's contacts (asked for by the app).
class UserAPI : public TessalyAPI {
public:
    enum class Case { setPicture, contactsWithWeather };

    static UserAPI setPicture(qint64 mediaID);
    static UserAPI contactsWithWeather() { return UserAPI(Case::contactsWithWeather); }

    Case value() const { return kind; }
    QString path() const override;
    bool onlyReads() const override { return kind == Case::contactsWithWeather; }
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    explicit UserAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
    qint64 mediaID = 0;
};

// Hands out the one process-wide provider of the user family.
class UserAPIConsumer {
public:
    virtual ~UserAPIConsumer() = default;
    virtual const APIProvider<UserAPI> &userApiProvider() const;
};
