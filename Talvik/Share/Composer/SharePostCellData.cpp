/*
 * Compares composer items by identity and reads a video's length off the main thread.
 */
#include "Talvik/Share/Composer/SharePostCellData.h"

#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"

#include <QObject>
#include <QPointer>

// The caption plays no part, so two entries for one library item match each other even when their
// captions differ.
bool SharePostCellData::matches(const std::optional<SharePostCellData> &postData) const
{
    if (asset && postData && postData->asset && asset->localIdentifier == postData->asset->localIdentifier)
        return true;
    return uiPickerAsset && postData && postData->uiPickerAsset
           && uiPickerAsset->fileURL == postData->uiPickerAsset->fileURL;
}

namespace SharePostCellDataExt {

void loadVideoDuration(const QUrl &url, QObject *context, std::function<void(std::optional<double>)> handler)
{
    // The QPointer turns null when the context is destroyed, and it is tested on the main queue
    // just before the handler runs.
    QPointer<QObject> receiver(context);
    ImageQueue::async([url, receiver, handler = std::move(handler)]() mutable {
        const auto seconds = Platform::videoDuration(url);
        MainQueue::async([receiver, handler = std::move(handler), seconds] {
            if (receiver)
                handler(seconds);
        });
    });
}

} // namespace SharePostCellDataExt
