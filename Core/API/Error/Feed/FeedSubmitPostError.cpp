/*
 * Reports a refused post submit; a null delegate skips only the last step, so the log and the
 * banner come regardless.
 */
#include "Core/API/Error/Feed/FeedSubmitPostError.h"

#include "Core/Localization/Categories/Share.h"
#include "Core/Module/Banner/Banner.h"

void FeedSubmitPostError::handle(FeedSubmitPostErrorDelegate *delegate, const std::source_location &at) const
{
    Log::error(*this, at);
    (new Banner(LocalizedString::Share::Error::uploading()))->present(nullptr);
    if (delegate)
        delegate->handle(*this);
}
