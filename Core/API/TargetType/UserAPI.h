#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// The user family of the main backend. The core sends only the profile photo's call.
class UserAPI : public TessalyAPI {
public:
    enum class Case { setPicture };

    static UserAPI setPicture(qint64 mediaID);

    Case value() const { return kind; }
    QString path() const override;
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
