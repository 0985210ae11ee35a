#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"

const Platform::NotificationName &NotificationNameExt::mediaUploadStart()
{
    static const Platform::NotificationName name(QStringLiteral("media_upload_start"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::mediaUploadStartWithID()
{
    static const Platform::NotificationName name(QStringLiteral("media_upload_start_with_id"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::mediaUploadCompleteWithID()
{
    static const Platform::NotificationName name(QStringLiteral("media_upload_complete_with_id"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::mediaUploadErrorWithID()
{
    static const Platform::NotificationName name(QStringLiteral("media_upload_error_with_id"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::mediaUploadErrorSubmittingPosts()
{
    static const Platform::NotificationName name(QStringLiteral("media_upload_error_submitting_posts"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::mediaUploadIncrement()
{
    static const Platform::NotificationName name(QStringLiteral("media_upload_increment"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::mediaUploadFinish()
{
    static const Platform::NotificationName name(QStringLiteral("media_upload_finish"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::mediaUploadStatus()
{
    static const Platform::NotificationName name(QStringLiteral("media_upload_status"));
    return name;
}
