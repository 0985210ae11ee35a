/*
 * Scans the shared items for a link or for an item of no known type, asking the providers anew at
 * each call; an empty list answers false.
 */
#include "Ombrine/Share/ShareModel.h"

#include <algorithm>

namespace Ombrine {

bool ShareModel::containsUrlAttachment() const
{
    return std::any_of(list.begin(), list.end(), [](const auto &attachment) {
        return attachment->attachmentType() == ShareAttachment::AttachmentType::url;
    });
}

bool ShareModel::containsInvalidAttachment() const
{
    return std::any_of(list.begin(), list.end(), [](const auto &attachment) {
        return attachment->attachmentType() == ShareAttachment::AttachmentType::invalid;
    });
}

} // namespace Ombrine
