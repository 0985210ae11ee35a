#pragma once

#include "Platform/UI/UIImage.h"

#include <QUrl>

#include <optional>

namespace Platform {
class MediaPlayer;
}

// The app's common images, drawn as our own SVGs in the resources. Each is looked up at every read, so a change of
// partner edition shows at the next read; a missing image is a null UIImage.
namespace UIImageExt {

// The partner edition Corvana gets the admin and profile icons tinted in its icon colour and its own default photo.
UIImage adminIcon();
UIImage defaultProfilePhoto();
UIImage missingImage();
UIImage defaultProfileBarButton();
UIImage defaultAppIcon();
UIImage usageIcon();
UIImage gamesIcon();
UIImage statusError();
UIImage playArrow();
UIImage pause();
UIImage facebook();
UIImage check();
// The full-screen picture behind the profile-photo screens: hearts for the Corvana edition, else the login's.
UIImage profilePhotoBackground();

UIImage audio(bool enabled);
UIImage video(bool enabled);
// The call screen's camera switch and hang-up.
UIImage flipCamera();
UIImage callEnd();
UIImage responses(bool completed = true);
UIImage sleep(bool hasData = true);
UIImage steps(bool hasData = true);

// The image in a local file (or a resource); null for none, an unreadable file or bytes that are no image. Links to
// other machines are not read here: remote renditions go through the rendition loader.
UIImage fromURL(const std::optional<QUrl> &url);
// A new image of this one turned about its centre, in a bitmap at scale 1 just large enough (whole points); none
// when it cannot be drawn.
std::optional<UIImage> rotated(const UIImage &image, float radians);

} // namespace UIImageExt

namespace AVPlayerExt {
// Playing and without error.
bool isPlaying(const Platform::MediaPlayer *player);
} // namespace AVPlayerExt
