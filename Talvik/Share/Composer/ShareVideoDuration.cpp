/*
 * Loads the file into a temporary player and reports whichever comes first: a positive duration,
 * an error or a ten-second timeout. The signals and the timer share one flag, so later arrivals
 * are ignored, and all of them end with the player, a child of the context.
 */
#include "Talvik/Share/Composer/ShareVideoDuration.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace ShareVideoDuration {

void load(const QUrl &url, QObject *context, std::function<void(std::optional<double>)> handler)
{
    // A backend already named in the environment wins; the variable must be set before the first
    // player makes Qt load one.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    auto *player = new QMediaPlayer(context);
    auto done = std::make_shared<bool>(false);
    auto finish = [player, done, handler = std::move(handler)](std::optional<double> seconds) {
        if (*done)
            return;
        *done = true;
        player->deleteLater();
        handler(seconds);
    };
    // Zero means not known yet, so the wait goes on; 2500 ms is reported as 2.5.
    QObject::connect(player, &QMediaPlayer::durationChanged, player, [finish](qint64 milliseconds) {
        if (milliseconds > 0)
            finish(double(milliseconds) / 1000.0);
    });
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [player, finish](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::InvalidMedia)
            finish(std::nullopt);
        else if (s == QMediaPlayer::LoadedMedia && player->duration() > 0)
            finish(double(player->duration()) / 1000.0);
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [finish] { finish(std::nullopt); });
    QTimer::singleShot(10000, player, [finish] { finish(std::nullopt); });
    player->setSource(url);
}

} // namespace ShareVideoDuration
