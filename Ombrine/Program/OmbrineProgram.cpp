#include "Ombrine/Program/OmbrineProgram.h"

#include "Core/Application/Enum/ProgramKind.h"
#include "Core/Localization/Categories/Ombrine.h"
#include "Core/Log/Log.h"
#include "Core/Store/OmbrineHandOver.h"
#include "Ombrine/Extension/ExtensionContext.h"
#include "Ombrine/Share/OmbrineStoryboard.h"
#include "Ombrine/Share/ShareViewController.h"
#include "Ombrine/Upload/LocalNotices.h"
#include "Ombrine/Upload/UploadTaskManager.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UIWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImageReader>
#include <QPointer>

namespace Ombrine {

namespace {

// Room for a photo of up to 256 megapixels.
constexpr int photoAllocationLimitMegabytes = 1024;

// Closing the window is how a person leaves a share on the desktop.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(std::function<void()> onClose)
        : onClose(std::move(onClose))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            // The program ends once the share has ended, not with the window.
            event->ignore();
            onClose();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClose;
};

} // namespace

struct OmbrineProgram::State {
    std::unique_ptr<OmbrineHandOver::Lock> runLock;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<CloseWatcher> closeWatcher;
    // The screen's window goes when the event loop ends.
    QPointer<QWidget> screen;
    // Looks every moment whether the program may end, from the share's end on.
    Platform::DateFormatEnvironment::Timer settle;
    std::chrono::milliseconds completedAt{0};
    Platform::Lifetime lifetime;
};

OmbrineProgram::OmbrineProgram(const QStringList &arguments)
    : state(std::make_unique<State>())
{
    ProgramKindExt::setCurrent(ProgramKind::shareExtension);
    // A photo is decoded whole to be posted: Qt's default refuses anything above about 33 megapixels, which
    // panoramas and the photos of many phones pass.
    QImageReader::setAllocationLimit(photoAllocationLimitMegabytes);
    state->runLock = OmbrineHandOver::holdRun();
    request = ExtensionContext::fromArguments(arguments, [this] { requestCompleted(); });
}

OmbrineProgram::~OmbrineProgram()
{
    state->settle.cancel();
    if (state->screen)
        state->screen->removeEventFilter(state->closeWatcher.get());
}

void OmbrineProgram::launch()
{
    navigation = std::dynamic_pointer_cast<UINavigationController>(
        OmbrineStoryboard::storyboard()->instantiateInitialViewController());
    if (const auto share = std::dynamic_pointer_cast<ShareViewController>(navigation->topViewController()))
        share->extensionContext = request;
    state->window = std::make_shared<UIWindow>();
    state->window->setRootViewController(navigation);
    state->window->makeKeyAndVisible();
    QWidget *screen = UIScreen::main().widget();
    screen->setWindowTitle(LocalizedString::Ombrine::lorvane());
    state->closeWatcher = std::make_unique<CloseWatcher>([this] { closeRequested(); });
    screen->installEventFilter(state->closeWatcher.get());
    state->screen = screen;
    UIScreenFit::fitToDesktop();
    screen->show();
}

int OmbrineProgram::exec()
{
    launch();
    return QApplication::exec();
}

void OmbrineProgram::closeRequested()
{
    if (request->isCompleted())
        return;
    // On the share sheet, closing is Cancel; during the upload it stops the share, which the app then finishes.
    if (const auto share = std::dynamic_pointer_cast<ShareViewController>(navigation->topViewController()))
        share->cancelButtonPressed();
    else
        Platform::NotificationCenter::defaultCenter().post(extensionHostDidEnterBackground());
}

void OmbrineProgram::requestCompleted()
{
    if (state->screen)
        state->screen->hide();
    state->completedAt = Platform::DateFormatEnvironment::monotonic();
    state->settle.cancel();
    state->settle = Platform::DateFormatEnvironment::repeating(
        std::chrono::milliseconds(100), nullptr, Platform::guarded(state->lifetime, [this] { quitWhenSettled(); }));
}

void OmbrineProgram::quitWhenSettled()
{
    // A submission on its way is waited for: cut short, its posts could be made twice later.
    if (UploadTaskManager::shared().isSubmitting())
        return;
    if (LocalNotices::shared().hasOpenNotices()
        && Platform::DateFormatEnvironment::monotonic() - state->completedAt < noticeWait)
        return;
    state->settle.cancel();
    QApplication::exit(0);
}

} // namespace Ombrine
