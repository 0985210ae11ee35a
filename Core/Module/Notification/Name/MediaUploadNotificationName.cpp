/*
 * Defines the events through which uploads report their progress and outcome. Each is a
 * function-local static, built on the first call and returned by reference, so posters and
 * listeners share one object whatever the order of start-up. The template argument fixes what an
 * event carries.
 */
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"

const Platform::NotificationEvent<> &NotificationNameExt::mediaUploadStart()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("media_upload_start"));
    return name;
}

// The id is empty when the upload task has no pending post.
const Platform::NotificationEvent<std::optional<qint64>> &NotificationNameExt::mediaUploadStartWithID()
{
    static const Platform::NotificationEvent<std::optional<qint64>> name(QStringLiteral("media_upload_start_with_id"));
    return name;
}

// Posted once for each stored post of a successful submission, so the id is always there.
const Platform::NotificationEvent<qint64> &NotificationNameExt::mediaUploadCompleteWithID()
{
    static const Platform::NotificationEvent<qint64> name(QStringLiteral("media_upload_complete_with_id"));
    return name;
}

const Platform::NotificationEvent<std::optional<qint64>> &NotificationNameExt::mediaUploadErrorWithID()
{
    static const Platform::NotificationEvent<std::optional<qint64>> name(QStringLiteral("media_upload_error_with_id"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::mediaUploadErrorSubmittingPosts()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("media_upload_error_submitting_posts"));
    return name;
}

// Posted once per submission, after its clean-up: three submitted posts give three completion
// events and one of these.
const Platform::NotificationEvent<> &NotificationNameExt::mediaUploadIncrement()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("media_upload_increment"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::mediaUploadFinish()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("media_upload_finish"));
    return name;
}

const Platform::NotificationEvent<float> &NotificationNameExt::mediaUploadStatus()
{
    static const Platform::NotificationEvent<float> name(QStringLiteral("media_upload_status"));
    return name;
}
