#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// What the upload pipeline tells the screens. Ids travel as qint64; the status as a float share of the body sent.
namespace NotificationNameExt {

const Platform::NotificationName &mediaUploadStart();
const Platform::NotificationName &mediaUploadStartWithID();
const Platform::NotificationName &mediaUploadCompleteWithID();
const Platform::NotificationName &mediaUploadErrorWithID();
const Platform::NotificationName &mediaUploadErrorSubmittingPosts();
const Platform::NotificationName &mediaUploadIncrement();
const Platform::NotificationName &mediaUploadFinish();
const Platform::NotificationName &mediaUploadStatus();

} // namespace NotificationNameExt
