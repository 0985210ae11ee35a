/*
 * Describes the activity requests as values: a factory stores a case with its arguments, and
 * path() and parameters() later switch on that case to give the URL path and the form fields.
 * Because one text member holds either a token or a day, parameters() must read it the way the
 * factory filled it.
 */
#include "Core/API/TargetType/ConnectAPI.h"

#include "Core/API/Context/APIUserContext.h"

ConnectAPI ConnectAPI::grandmaFromToken(QString token)
{
    ConnectAPI api(Case::grandmaFromToken);
    api.text = std::move(token);
    return api;
}

// Shared by the per-day factories, which differ only in the case. Pass no other case: parameters()
// would send the date as "token" for grandmaFromToken and drop both arguments for grandmaList.
ConnectAPI ConnectAPI::day(Case kind, qint64 grandmaID, QString date)
{
    ConnectAPI api(kind);
    api.grandmaID = grandmaID;
    api.text = std::move(date);
    return api;
}

ConnectAPI ConnectAPI::dateSleepDetail(qint64 grandmaID, QString date)
{
    return day(Case::dateSleepDetail, grandmaID, std::move(date));
}

ConnectAPI ConnectAPI::dateStepsDetail(qint64 grandmaID, QString date)
{
    return day(Case::dateStepsDetail, grandmaID, std::move(date));
}

ConnectAPI ConnectAPI::dateSummary(qint64 grandmaID, QString date)
{
    return day(Case::dateSummary, grandmaID, std::move(date));
}

QString ConnectAPI::path() const
{
    switch (kind) {
    case Case::grandmaFromToken:
        return QStringLiteral("/connect/grandma_from_token");
    case Case::dateSleepDetail:
        return QStringLiteral("/connect/date_sleep_detail");
    case Case::dateStepsDetail:
        return QStringLiteral("/connect/date_steps_detail");
    case Case::dateSummary:
        return QStringLiteral("/connect/date_summary");
    case Case::grandmaList:
        return QStringLiteral("/connect/grandmas_list");
    }
    // Reached only with a value outside the enum, since each case returns above.
    return {};
}

Platform::Parameters ConnectAPI::parameters() const
{
    Platform::Parameters fields;
    switch (kind) {
    case Case::grandmaFromToken:
        fields.insert(QStringLiteral("token"), text);
        break;
    case Case::dateSleepDetail:
    case Case::dateStepsDetail:
    case Case::dateSummary:
        fields.insert(QStringLiteral("grandma_id"), grandmaID);
        fields.insert(QStringLiteral("date"), text);
        break;
    case Case::grandmaList:
        break;
    }
    return fields;
}

APIContextPointer ConnectAPI::context() const
{
    // Asked for on each call and not kept in the value, so building a ConnectAPI binds it to no
    // session.
    return APIUserContext::current();
}

const APIProvider<ConnectAPI> &ConnectAPIConsumer::connectApiProvider() const
{
    static const APIProvider<ConnectAPI> provider;
    return provider;
}
