/*
 * Provides the plain notification names around video chat feedback, each made on the first call
 * and returned by const reference afterwards. They declare no payload type, so a registered block
 * gets the whole notification.
 */
#include "Core/Module/Notification/Name/VideochatFeedbackNotificationName.h"

const Platform::NotificationName &NotificationNameExt::unwindFromVideochatViewController()
{
    static const Platform::NotificationName name(QStringLiteral("unwindFromVideochatViewController"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::videochatFeedbackError()
{
    static const Platform::NotificationName name(QStringLiteral("videochatFeedbackError"));
    return name;
}

// Distinct from videochatFeedbackMsg; an observer interested in both registers twice.
const Platform::NotificationName &NotificationNameExt::videochatFeedbackGoodMsg()
{
    static const Platform::NotificationName name(QStringLiteral("videochatFeedbackGoodMsg"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::videochatFeedbackMsg()
{
    static const Platform::NotificationName name(QStringLiteral("videochatFeedbackMsg"));
    return name;
}
