/*
 * Supplies the body, context and shared provider for the request that switches the feedback
 * question on or off. The context is read whenever it is asked for, not stored in the object.
 */
#include "Talvik/TargetType/VideochatFeedbackConfigAPI.h"

#include "Core/API/Context/APIUserContext.h"

Platform::Parameters VideochatFeedbackConfigAPI::parameters() const
{
    Platform::Parameters fields;
    fields.insert(QStringLiteral("client"), QStringLiteral("talvik"));
    // The switch travels as the number 1 or 0, whereas VideochatAPI puts a bool under the same
    // key.
    fields.insert(QStringLiteral("value"), flag ? 1 : 0);
    return fields;
}

APIContextPointer VideochatFeedbackConfigAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<VideochatFeedbackConfigAPI> &
VideochatFeedbackConfigAPIConsumer::videochatFeedbackConfigApiProvider() const
{
    static const APIProvider<VideochatFeedbackConfigAPI> provider;
    return provider;
}
