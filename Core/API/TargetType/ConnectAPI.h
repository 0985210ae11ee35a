#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

#include <QString>

// The daily activity family of the main backend: the followed tablet users and one tablet user's day.
class ConnectAPI : public TessalyAPI {
public:
    enum class Case { grandmaFromToken, dateSleepDetail, dateStepsDetail, dateSummary, grandmaList };

    static ConnectAPI grandmaFromToken(QString token);
    // The day is "yyyy-MM-dd" in the device's zone, passed on as it is.
    static ConnectAPI dateSleepDetail(qint64 grandmaID, QString date);
    static ConnectAPI dateStepsDetail(qint64 grandmaID, QString date);
    static ConnectAPI dateSummary(qint64 grandmaID, QString date);
    static ConnectAPI grandmaList() { return ConnectAPI(Case::grandmaList); }

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;
    bool onlyReads() const override { return kind != Case::grandmaFromToken; }

private:
    explicit ConnectAPI(Case kind)
        : kind(kind)
    {
    }
    static ConnectAPI day(Case kind, qint64 grandmaID, QString date);
    Case kind;
    qint64 grandmaID = 0;
    QString text; // the token or the day, by case
};

// Hands out the one process-wide provider of the family, made on first use from any thread.
class ConnectAPIConsumer {
public:
    virtual ~ConnectAPIConsumer() = default;
    virtual const APIProvider<ConnectAPI> &connectApiProvider() const;
};
