/*
 * Offers the share menu of a post's picture: save it to a file, copy it, or open it in another
 * program. onTapShare turns away posts whose media is not an image, and a menu entry fetches the
 * picture only once it is chosen. fetchImage answers a single time, with the picture or with
 * nothing, and the chosen action continues in that callback. openWith works through a temporary
 * file, which has to outlive the call and is cleaned up later.
 */
#include "Talvik/Feed/PostShareable.h"

#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/FileLocations.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Rendition/UIImageExt.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdint>
#include <utility>

namespace {

void presentUnavailable()
{
    auto alert = std::make_shared<UIAlertController>(LocalizedString::Share::videoUnavailable(),
                                                     LocalizedString::Share::videoUnavailableExplanation(),
                                                     UIAlertController::Style::alert);
    alert->addAction(std::make_shared<UIAlertAction>(LocalizedString::ok(), UIAlertAction::Style::defaultStyle));
    TopLevelPresentable::present(alert, true, false, UIScreen::main().bounds(), std::nullopt, {});
}

void shareFailed()
{
    (new Banner(LocalizedString::Share::Error::generic()))->present(nullptr);
}

void saveToPictures(const QImage &image, const Post &post)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString name = QDir(folder).filePath(QStringLiteral("lorvane-%1.jpg").arg(post.id));
    const QString path = QFileDialog::getSaveFileName(nullptr, LocalizedString::Share::saveToPictures(), name,
                                                      QStringLiteral("JPEG (*.jpg *.jpeg)"));
    // An empty path means the dialog was cancelled. That is not a failure, so no banner appears.
    if (path.isEmpty())
        return;
    // The format is named, so the file holds JPEG data whatever extension was typed.
    if (!image.save(path, "JPG", 90))
        shareFailed();
}

} // namespace

void PostShareable::fetchImage(const Post &post, std::function<void(const std::optional<QImage> &)> completion,
                               std::chrono::milliseconds timeout)
{
    // Whichever comes first, the picture or the time-out, answers; the other is dropped.
    auto pending = std::make_shared<std::function<void(const std::optional<QImage> &)>>(std::move(completion));
    // std::exchange empties the shared function before it is called, so a second answer finds
    // nothing to call, even one that arrives while the first is still running.
    const auto answer = [pending](const std::optional<QImage> &image) {
        if (const auto once = std::exchange(*pending, {}))
            once(image);
    };
    // The timer is not stopped when the picture arrives first; it fires later and finds the
    // function already used up.
    MainQueue::asyncAfter(std::int64_t(timeout.count()), [answer] { answer(std::nullopt); });
    UIImageExt::from(post.media.key, post.media.sizeSpec(), [answer](const std::shared_ptr<CacheableImage> &image) {
        // A null image gives the same nullopt as a time-out, so callers cannot tell the two apart.
        answer(image ? std::optional<QImage>(*image) : std::nullopt);
    });
}

std::optional<QString> PostShareable::openWith(const QImage &image, std::chrono::milliseconds keep,
                                               const std::function<bool(const QString &)> &open)
{
    const QString folder = Platform::FileLocations::temporary();
    QDir().mkpath(folder);
    // A run that ended without quitting (killed with the desktop session) left its photos: they go once their time
    // is up, as they would have gone in that run.
    const QDateTime expired = Platform::DateFormatEnvironment::now().addMSecs(-qint64(keep.count()));
    // With a keep of ten minutes, a call at 12:00 removes the files last modified before 11:50 and
    // leaves younger ones, which another program may still be reading.
    for (const QFileInfo &left : QDir(folder).entryInfoList({QStringLiteral("share-*.jpg")}, QDir::Files))
        if (left.lastModified() < expired)
            QFile::remove(left.filePath());
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("share-XXXXXX.jpg")));
    // The file must outlive this object, which ends with the function. That is why the failure
    // path below removes it by hand.
    file.setAutoRemove(false);
    if (!file.open() || !image.save(&file, "JPG", 90)) {
        file.remove();
        return std::nullopt;
    }
    const QString path = file.fileName();
    // Closing writes out what is still buffered, so the other program finds the whole picture
    // under the path.
    file.close();
    // Removed once the other program has had time to read it, and at the latest when the app quits.
    auto removal = std::make_shared<QMetaObject::Connection>();
    // Can run more than once, from the timer, the quit signal or the call below: a second run
    // finds no connection and no file. The connection sits behind a shared pointer because this
    // lambda is made before the connection it has to undo.
    auto remove = [path, removal] {
        QObject::disconnect(*removal);
        QFile::remove(path);
    };
    *removal = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, remove);
    Platform::DateFormatEnvironment::singleShot(keep, QCoreApplication::instance(), remove);
    const bool opened = open ? open(path) : UIApplication::shared().open(QUrl::fromLocalFile(path));
    if (!opened)
        remove();
    return path;
}

void PostShareable::onTapShare(const Post &post, QWidget *anchor)
{
    if (post.media.type != MediaType::image) {
        presentUnavailable();
        return;
    }
    auto *menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The post is captured by value: the picture arrives after the menu has closed, when the
    // caller's reference may no longer be valid.
    auto withImage = [post](std::function<void(const QImage &)> use) {
        fetchImage(post, [use = std::move(use)](const std::optional<QImage> &image) {
            if (!image) {
                shareFailed();
                return;
            }
            use(*image);
        });
    };
    menu->addAction(LocalizedString::Share::saveToPictures(),
                    [withImage, post] { withImage([post](const QImage &image) { saveToPictures(image, post); }); });
    menu->addAction(LocalizedString::Share::copyImage(), [withImage] {
        withImage([](const QImage &image) { QGuiApplication::clipboard()->setImage(image); });
    });
    menu->addAction(LocalizedString::Share::openWith(), [withImage] {
        withImage([](const QImage &image) {
            if (!openWith(image))
                shareFailed();
        });
    });
    // Opens at the lower left corner of the button, or at the mouse pointer when there is no
    // anchor. popup returns at once, so the menu has to live on the heap and delete itself on
    // closing.
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}
