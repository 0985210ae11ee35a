#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <optional>

// What the upload pipeline tells the screens: the pending post it is about, where there is one, and the share of
// the body sent.
namespace NotificationNameExt {

const Platform::NotificationEvent<> &mediaUploadStart();
const Platform::NotificationEvent<std::optional<qint64>> &mediaUploadStartWithID();
const Platform::NotificationEvent<qint64> &mediaUploadCompleteWithID();
const Platform::NotificationEvent<std::optional<qint64>> &mediaUploadErrorWithID();
const Platform::NotificationEvent<> &mediaUploadErrorSubmittingPosts();
const Platform::NotificationEvent<> &mediaUploadIncrement();
const Platform::NotificationEvent<> &mediaUploadFinish();
const Platform::NotificationEvent<float> &mediaUploadStatus();

} // namespace NotificationNameExt
