/*
 * Holds the feedback events, each a local static built on the first call and returned by
 * reference, so that senders and observers share one object. Built this way, they do not depend on
 * the order in which globals are set up. The unwind event carries a prompt, the other three a
 * banner.
 */
#include "Talvik/Videochat/Screens/VideochatFeedbackNotificationNames.h"

const Platform::NotificationEvent<VideochatFeedbackPrompt> &NotificationNameExt::unwindFromVideochatViewController()
{
    static const Platform::NotificationEvent<VideochatFeedbackPrompt> name(
        QStringLiteral("unwindFromVideochatViewController"));
    return name;
}

const Platform::NotificationEvent<VideochatFeedbackBanner> &NotificationNameExt::videochatFeedbackError()
{
    static const Platform::NotificationEvent<VideochatFeedbackBanner> name(QStringLiteral("videochatFeedbackError"));
    return name;
}

const Platform::NotificationEvent<VideochatFeedbackBanner> &NotificationNameExt::videochatFeedbackGoodMsg()
{
    static const Platform::NotificationEvent<VideochatFeedbackBanner> name(QStringLiteral("videochatFeedbackGoodMsg"));
    return name;
}

const Platform::NotificationEvent<VideochatFeedbackBanner> &NotificationNameExt::videochatFeedbackMsg()
{
    static const Platform::NotificationEvent<VideochatFeedbackBanner> name(QStringLiteral("videochatFeedbackMsg"));
    return name;
}
