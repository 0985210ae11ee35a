#include "Talvik/Feed/PostShareable.h"

#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileLocations.h"
#include "Platform/Media/Image.h"
#include "Platform/Network/HttpModule.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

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

// Runs on a worker: one GET with its own event loop, given up at the time-out.
std::optional<QImage> download(const QUrl &url, std::chrono::milliseconds timeout)
{
    Platform::Http::Factory *http = Platform::httpModule();
    if (!http)
        return std::nullopt;
    const std::unique_ptr<Platform::Http::Session> session = http->makeSession();
    Platform::Http::Request request;
    request.url = url;
    request.transferTimeoutMilliseconds = int(timeout.count());
    QEventLoop loop;
    std::optional<Platform::Http::Reply> reply;
    Platform::Http::Events events;
    events.finished = [&](const Platform::Http::Reply &done) {
        reply = done;
        loop.quit();
    };
    std::unique_ptr<Platform::Http::Call> call = session->send(request, std::move(events));
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    if (!reply)
        loop.exec();
    // Given up at the time-out: the call goes before the loop its callback would wake.
    call.reset();
    std::optional<QImage> image;
    if (reply && reply->error == 0) {
        if (const auto decoded = Platform::Image::decode(reply->body))
            image = decoded->bitmap();
    }
    return image;
}

void saveToPictures(const QImage &image, const Post &post)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString name = QDir(folder).filePath(QStringLiteral("lorvane-%1.jpg").arg(post.id));
    const QString path = QFileDialog::getSaveFileName(nullptr, LocalizedString::Share::saveToPictures(), name,
                                                      QStringLiteral("JPEG (*.jpg *.jpeg)"));
    if (path.isEmpty())
        return;
    if (!image.save(path, "JPG", 90))
        shareFailed();
}

} // namespace

void PostShareable::fetchImage(const Post &post, std::function<void(const std::optional<QImage> &)> completion,
                               std::chrono::milliseconds timeout)
{
    const std::optional<QString> rendition = post.media.sizeSpec();
    const std::optional<QUrl> url = rendition ? post.media.getPublicURL(*rendition) : std::nullopt;
    if (!url) {
        MainQueue::async([completion] { completion(std::nullopt); });
        return;
    }
    Platform::BackgroundDispatch::async([url = *url, timeout, completion = std::move(completion)] {
        std::optional<QImage> image = download(url, timeout);
        MainQueue::async([image = std::move(image), completion] { completion(image); });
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
    for (const QFileInfo &left : QDir(folder).entryInfoList({QStringLiteral("share-*.jpg")}, QDir::Files))
        if (left.lastModified() < expired)
            QFile::remove(left.filePath());
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("share-XXXXXX.jpg")));
    file.setAutoRemove(false);
    if (!file.open() || !image.save(&file, "JPG", 90)) {
        file.remove();
        return std::nullopt;
    }
    const QString path = file.fileName();
    file.close();
    // Removed once the other program has had time to read it, and at the latest when the app quits.
    auto removal = std::make_shared<QMetaObject::Connection>();
    auto remove = [path, removal] {
        QObject::disconnect(*removal);
        QFile::remove(path);
    };
    *removal = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, remove);
    QTimer::singleShot(keep, QCoreApplication::instance(), remove);
    const bool opened = open ? open(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}
