#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// What the backend knows of an e-mail address, and mailing a one-time sign-in link to it. Both go as the device:
// nobody is logged in yet.
class AccountAPI : public TessalyAPI {
public:
    enum class Case { sendAuthLink, status };

    static AccountAPI sendAuthLink(QString email) { return AccountAPI(Case::sendAuthLink, std::move(email)); }
    static AccountAPI status(QString email) { return AccountAPI(Case::status, std::move(email)); }

    Case value() const { return kind; }
    QString path() const override;
    bool onlyReads() const override { return kind == Case::status; }
    Platform::Parameters parameters() const override { return {{QStringLiteral("email"), email}}; }
    APIContextPointer context() const override;

private:
    AccountAPI(Case kind, QString email)
        : kind(kind)
        , email(std::move(email))
    {
    }
    Case kind;
    QString email;
};

class AccountAPIConsumer {
public:
    virtual ~AccountAPIConsumer() = default;
    virtual const APIProvider<AccountAPI> &accountApiProvider() const;
};
