/*
 * Builds a black screen with the live picture above a stack of buttons, and passes what the camera
 * produces to the delegate. loadView makes the capture object and connects its frames, photos and
 * movie files; it starts once the screen has appeared and stops once it has disappeared. Photos
 * and videos both end in finishPicking, which leaves the screen open.
 */
#include "Talvik/Share/Entry/CameraCaptureViewController.h"

#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Platform/Media/CameraCapture.h"
#include "Platform/Media/OwnedMediaFiles.h"
#include "Talvik/UI/Button/Button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The camera's live picture, filled to the view and cropped.
class Viewfinder : public QWidget {
public:
    explicit Viewfinder(QWidget *parent)
        : QWidget(parent)
    {
        // paintEvent fills the whole rectangle itself, so Qt need not clear the background before
        // each frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Takes the next frame and hides QWidget::show() for callers of this type. update() only
    // schedules a repaint, so when frames arrive faster than they are painted, the newest one is
    // drawn.
    void show(const QImage &image)
    {
        frame = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (frame.isNull())
            return;
        // Expanding covers the view and keeps the proportions: a 1280x720 frame in a 400x400 view
        // becomes 711x400, and centring it cuts about 155 pixels off each side.
        const QSize scaled = frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRect(QPoint(), scaled).translated(rect().center() - QRect(QPoint(), scaled).center()),
                          frame);
    }

private:
    QImage frame;
};

} // namespace

CameraCaptureViewController::CameraCaptureViewController(QStringList mediaTypes,
                                                         ImageCapturable::CameraDevice cameraDevice)
    : mediaTypes(std::move(mediaTypes))
    , cameraDevice(cameraDevice)
{
}

CameraCaptureViewController::~CameraCaptureViewController() = default;

void CameraCaptureViewController::loadView()
{
    auto *root = new QWidget;
    root->setStyleSheet(QStringLiteral("background: black;"));
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    auto *viewfinder = new Viewfinder(root);
    column->addWidget(viewfinder, 1);

    auto *buttons = new QWidget(root);
    auto *row = new QVBoxLayout(buttons);
    row->setContentsMargins(24, 16, 24, 24);
    row->setSpacing(12);
    // Each button exists only if its kind was asked for; otherwise its pointer stays null.
    if (mediaTypes.contains(QStringLiteral("public.image"))) {
        photoButton = new Button(buttons);
        photoButton->setTitle(LocalizedString::Share::takePicture());
        // The member is read at the click, by when the end of loadView has set it.
        connect(photoButton, &UIButton::clicked, this, [this] { camera->capturePhoto(); });
        row->addWidget(photoButton);
    }
    if (mediaTypes.contains(QStringLiteral("public.movie"))) {
        videoButton = new Button(buttons);
        videoButton->setTitle(LocalizedString::Share::recordVideo());
        connect(videoButton, &UIButton::clicked, this, &CameraCaptureViewController::toggleRecording);
        row->addWidget(videoButton);
    }
    auto *cancel = new Button(buttons);
    cancel->setTitle(LocalizedString::cancel());
    connect(cancel, &UIButton::clicked, this, [this] { dismiss(true); });
    row->addWidget(cancel);
    column->addWidget(buttons);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    connect(escape, &QShortcut::activated, this, [this] { dismiss(true); });

    camera = new Platform::CameraCapture(this);
    connect(camera, &Platform::CameraCapture::previewFrameChanged, viewfinder, &Viewfinder::show);
    connect(camera, &Platform::CameraCapture::photoCaptured, this, [this](const QImage &image) {
        finishPicking({QStringLiteral("public.image"), image, std::nullopt});
    });
    connect(camera, &Platform::CameraCapture::videoRecorded, this, [this](const QUrl &file) {
        // The title changes back when the file arrives, not at the tap that stops the recording.
        if (videoButton)
            videoButton->setTitle(LocalizedString::Share::recordVideo());
        finishPicking({QStringLiteral("public.movie"), std::nullopt, file});
    });
    connect(camera, &Platform::CameraCapture::failed, this, [](const QString &reason) { Log::error(reason); });
    setView(root);
}

void CameraCaptureViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    camera->start();
}

void CameraCaptureViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    camera->stop();
}

// One button starts and stops, going by the camera's own state and not by the title. Stopping
// hands over nothing here: the file comes through videoRecorded.
void CameraCaptureViewController::toggleRecording()
{
    if (camera->isRecording()) {
        camera->stopRecording();
        return;
    }
    // Recorded straight into the program's own folder: the upload queue may delete it later.
    camera->startRecording(Platform::OwnedMediaFiles::newPath(QStringLiteral("mp4")));
    videoButton->setTitle(LocalizedString::Share::stopRecording());
}

void CameraCaptureViewController::finishPicking(const ImagePickerInfo &info)
{
    // The delegate is held weakly and locked for the length of the call; if it has gone, the
    // result is dropped.
    if (auto receiver = delegate.lock())
        receiver->imagePickerController(*this, info);
}
