/*
 * Supplies the feedback request's body and session context, and the provider that consumers share.
 * The context is looked up at each call, not when the request object is built.
 */
#include "Talvik/TargetType/PlatformAPI.h"

#include "Core/API/Context/APIUserContext.h"

Platform::Parameters PlatformAPI::parameters() const
{
    Platform::Parameters fields;
    fields.insert(QStringLiteral("client"), QStringLiteral("talvik"));
    fields.insert(QStringLiteral("message"), text);
    // The test asks whether a rating is present, not whether it is nonzero: 0 is still sent, and
    // only a missing rating drops the key.
    if (stars)
        fields.insert(QStringLiteral("rating"), double(*stars));
    return fields;
}

APIContextPointer PlatformAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<PlatformAPI> &PlatformAPIConsumer::platformApiProvider() const
{
    static const APIProvider<PlatformAPI> provider;
    return provider;
}
