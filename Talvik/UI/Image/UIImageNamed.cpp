/*
 * Looks up the app's pictures by resource name, some of them chosen by partner edition or by a
 * flag, and adds helpers that read an image from a URL, turn one about its centre and tell whether
 * a player is playing. Nothing is cached here: the edition is read from Defaults at each call that
 * depends on it, so a caller that keeps an image must ask again after a change.
 */
#include "Talvik/UI/Image/UIImageNamed.h"

#include "Core/Module/Defaults/Defaults.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Media/MediaPlayer.h"

#include <QFile>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace UIImageExt {

namespace {

UIImage named(const char *name)
{
    return UIImage::named(QString::fromLatin1(name));
}

bool isCorvana()
{
    return Defaults::affiliate() == Affiliate::corvana;
}

// The desktop always has template tinting, so the edition's icon is the plain one in its icon colour.
UIImage partnerIcon(const char *name)
{
    const UIImage plain = named(name);
    // A null image is returned as it is, so callers can still tell that the resource is missing.
    if (!isCorvana() || plain.isNull())
        return plain;
    return plain.withTintColor(UIColor::brandIcon());
}

} // namespace

UIImage adminIcon()
{
    return partnerIcon("ic_admin");
}
UIImage defaultProfilePhoto()
{
    return named(isCorvana() ? "profile_photo_default_corvana" : "profile_photo_default");
}
UIImage missingImage()
{
    return named("missing_image");
}
UIImage defaultProfileBarButton()
{
    return partnerIcon("ic_profile");
}
UIImage defaultAppIcon()
{
    return named("ic_default_app");
}
UIImage usageIcon()
{
    return named("ic_usage");
}
UIImage gamesIcon()
{
    return named("games_icon");
}
UIImage statusError()
{
    return named("status_error");
}
UIImage playArrow()
{
    return named("ic_play_arrow");
}
UIImage pause()
{
    return named("ic_pause");
}
UIImage facebook()
{
    return named("logo_facebook");
}
UIImage check()
{
    return named("check");
}
UIImage profilePhotoBackground()
{
    return named(isCorvana() ? "heart_bg_corvana" : "login_background");
}

UIImage audio(bool enabled)
{
    // The resource name is put together from the state: true gives "ic_mic_on", false
    // "ic_mic_off". A search for the full name will not find this use.
    return UIImage::named(QStringLiteral("ic_mic_") + (enabled ? QStringLiteral("on") : QStringLiteral("off")));
}
UIImage video(bool enabled)
{
    return UIImage::named(QStringLiteral("ic_call_video_") + (enabled ? QStringLiteral("on") : QStringLiteral("off")));
}
UIImage flipCamera()
{
    return named("ic_flip_camera");
}
UIImage callEnd()
{
    return named("ic_call_end");
}
UIImage responses(bool completed)
{
    // The completed state shares its picture with check(), so replacing that resource changes
    // both.
    return named(completed ? "check" : "ic_no_responses");
}
UIImage sleep(bool hasData)
{
    return named(hasData ? "ic_sleep_blue" : "ic_sleep_grey");
}
UIImage steps(bool hasData)
{
    return named(hasData ? "ic_steps_blue" : "ic_steps_grey");
}

UIImage fromURL(const std::optional<QUrl> &url)
{
    if (!url)
        return {};
    QString path;
    // QFile knows resources by a leading colon, so "qrc:/icons/a.svg" is opened as
    // ":/icons/a.svg". Any other scheme gives a null image.
    if (url->isLocalFile())
        path = url->toLocalFile();
    else if (url->scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url->path();
    else
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImage image;
    if (!image.loadFromData(file.readAll()))
        return {};
    return UIImage(image);
}

std::optional<UIImage> rotated(const UIImage &image, float radians)
{
    const QSizeF size = image.size();
    if (size.isEmpty())
        return std::nullopt;
    // QTransform and QPainter take degrees, while callers pass radians. With the y axis pointing
    // down, a positive angle turns clockwise.
    const qreal degrees = qreal(radians) * 180.0 / M_PI;
    // This is the bounding box of the turned picture. For 100 x 50 turned by 90 degrees it runs
    // from x = -50 to 0 and y = 0 to 100, so only its size is used and not its position.
    const QRectF turned = QTransform().rotate(degrees).mapRect(QRectF(QPointF(0, 0), size));
    // Truncated to whole points; a tiny float error must not lose a point (pi/2 turns 100 x 50 into 50 x 100).
    const QSize target(int(std::floor(turned.width() + 1e-4)), int(std::floor(turned.height() + 1e-4)));
    // A side shorter than one whole point truncates to 0, and no bitmap can be made of that.
    if (target.isEmpty())
        return std::nullopt;
    QImage canvas(target, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin goes to the middle of the canvas before the turn, and the picture is then drawn
    // centred on it. Turning first would swing this offset round as well and push the picture off
    // the canvas.
    painter.translate(target.width() / 2.0, target.height() / 2.0);
    painter.rotate(degrees);
    // The empty source rectangle stands for the whole pixmap.
    painter.drawPixmap(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()),
                       image.pixmap(size.toSize()), QRectF());
    painter.end();
    return UIImage(canvas);
}

} // namespace UIImageExt

namespace AVPlayerExt {

bool isPlaying(const Platform::MediaPlayer *player)
{
    // No player at all counts as not playing.
    return player && player->playbackState() == Platform::MediaPlayer::PlaybackState::playing && !player->hasError();
}

} // namespace AVPlayerExt
