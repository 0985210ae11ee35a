#include "Platform/Services/WebView.h"

#include "Platform/Foundation/Configuration.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Module.h"
#include "Platform/Services/WebEngine/WebEngine.h"
#include "Platform/Services/WebEngine/WebSurface.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWidget>
#include <QWindow>

#include <utility>

// Qt's setter of the context every other one shares with; exported, not declared in a public header. The web engine
// calls it itself when it starts after the application object exists.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace Platform {

namespace {

// The shared context reserved before the application existed, not made yet.
QOpenGLContext *&reservedContext()
{
    static QOpenGLContext *reserved = nullptr;
    return reserved;
}

// Web views share their graphics contexts with the windows'. Asking for that before the application exists
// (Qt::AA_ShareOpenGLContexts) makes Qt create the shared context at start, which loads the OpenGL driver in every
// run, also in the many that open no web view: a software driver alone doubles the time to the first paint. The
// context is made here instead, before the engine loads: the one reserved before the application existed, or, in a
// program that reserved none, a new one, as the engine does itself when it starts late.
void shareGraphicsContexts()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // The engine reads the context also where it could not be made (no OpenGL, as on the offscreen platform, where
    // it draws in software), as Qt leaves it when made at start.
    // It goes with the application object, after the views that the last posted deletions take away.
    if (QOpenGLContext *reserved = std::exchange(reservedContext(), nullptr)) {
        reserved->setParent(QCoreApplication::instance());
        reserved->setScreen(QGuiApplication::primaryScreen());
        reserved->create();
        QObject::connect(reserved, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
        return;
    }
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
    // Late, as the engine sets it then too; Qt warns that it comes late.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Loaded on the first view; null when the module could not be loaded.
WebEngine::Engine *engine()
{
    static WebEngine::Engine *const module = [] {
        shareGraphicsContexts();
        auto *loaded = moduleInterface<WebEngine::Engine>(QStringLiteral(PLATFORM_WEB_ENGINE_MODULE));
        if (loaded)
            loaded->setAppScheme(configuration().appLinkScheme);
        return loaded;
    }();
    return module;
}

// Whether the engine has been loaded, without loading it.
bool &engineLoaded()
{
    static bool loaded = false;
    return loaded;
}

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

} // namespace

WebView::Decision WebView::decide(const QUrl &url, bool isMainFrame, bool linkClicked, bool isRedirect,
                                  const QStringList &hosts)
{
    if (!isMainFrame) {
        // Frames are parts of a page: web content and the engine's empty documents, nothing local.
        const QString scheme = url.scheme();
        const bool inPage =
            scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
        return isWeb(url) || inPage ? Decision::allow : Decision::refuse;
    }
    if (!isWeb(url) || url.host().isEmpty())
        return Decision::refuse;
    if (hosts.contains(url.host(), Qt::CaseInsensitive))
        return Decision::allow;
    // Only what the person chose leaves for the browser; a page cannot send them there by itself.
    return linkClicked && !isRedirect ? Decision::openOutside : Decision::refuse;
}

void WebView::shareContextsFromStart()
{
    if (QCoreApplication::instance() || QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // In place of the one Qt would make as the application starts; made with the first web view.
    reservedContext() = new QOpenGLContext;
    qt_gl_set_global_share_context(reservedContext());
}

std::unique_ptr<WebView> WebView::make(QWidget *parent, QStringList hosts, Events events)
{
    WebEngine::Engine *module = engine();
    if (!module)
        return nullptr;
    engineLoaded() = true;
    auto shared = std::make_shared<Events>(std::move(events));
    WebEngine::ViewEvents viewEvents;
    viewEvents.acceptNavigation = [shared, hosts](const QUrl &url, WebEngine::NavigationKind kind, bool isMainFrame) {
        const bool linkClicked = kind == WebEngine::NavigationKind::linkClicked;
        switch (decide(url, isMainFrame, linkClicked, kind == WebEngine::NavigationKind::redirect, hosts)) {
        case Decision::allow:
            return !isMainFrame || !shared->decidePolicy || shared->decidePolicy(url);
        case Decision::openOutside:
            if (shared->openOutside)
                shared->openOutside(url);
            return false;
        case Decision::refuse:
            break;
        }
        return false;
    };
    viewEvents.loadStarted = [shared](const QUrl &url) {
        if (shared->started)
            shared->started(url);
    };
    viewEvents.loadEnded = [shared](const WebEngine::LoadResult &result) {
        if (!shared->ended)
            return;
        Load load;
        load.end = result.end == WebEngine::LoadEnd::succeeded ? LoadEnd::finished
                   : result.end == WebEngine::LoadEnd::stopped ? LoadEnd::stopped
                                                               : LoadEnd::failed;
        load.url = result.url;
        load.beforeArrival = result.beforeArrival;
        load.errorCode = result.errorCode;
        load.errorText = result.errorText;
        shared->ended(load);
    };
    viewEvents.newWindowRequested = [shared](const QUrl &url, const QUrl &opener) {
        if (shared->newWindow)
            shared->newWindow(url, opener);
    };
    viewEvents.confirm = [shared](const QUrl &origin, const QString &message, std::function<void(bool)> answer) {
        if (shared->confirm)
            shared->confirm(origin, message, std::move(answer));
        else
            answer(false);
    };
    std::unique_ptr<WebView> webView(new WebView());
    webView->view = module->makeView(parent, std::move(viewEvents));
    return webView;
}

void WebView::prepareWindow(QWidget *widget)
{
    static WebEngine::Surface *const surface =
        moduleInterface<WebEngine::Surface>(QStringLiteral(PLATFORM_WEB_SURFACE_MODULE));
    if (!surface)
        return;
    // The window draws with the context the engine's pages share.
    shareGraphicsContexts();
    surface->prepare(widget);
}

namespace {

// Calls `ready` once, when the remade window it watches is shown again or when the time given runs out. It goes with
// the widget the window belongs to, not with the window, which the desktop may remake again.
class WindowBack : public QObject {
public:
    WindowBack(QWidget *owner, QWindow *window, std::function<void()> ready)
        : QObject(owner)
        , ready(std::move(ready))
    {
        window->installEventFilter(this);
        bound = DateFormatEnvironment::singleShot(std::chrono::seconds(1), this, [this] { done(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            // After the window's own handling of its first exposure: it draws first.
            QMetaObject::invokeMethod(
                this, [this] { done(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void done()
    {
        if (auto call = std::exchange(ready, nullptr)) {
            bound.cancel();
            deleteLater();
            call();
        }
    }

    std::function<void()> ready;
    DateFormatEnvironment::Timer bound;
};

} // namespace

void WebView::readyShownWindow(QWidget *widget, std::function<void()> ready)
{
    const QString holder = QStringLiteral("webSurfaceHolder");
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created)
        || window->findChild<QWidget *>(holder, Qt::FindDirectChildrenOnly)) {
        ready();
        return;
    }
    const WId shown = window->winId();
    // A readied widget put in the window makes Qt remake the window where it draws another way; hidden and empty, it
    // stays, so that the window is not remade for a later page.
    auto *readied = new QWidget;
    readied->setObjectName(holder);
    prepareWindow(readied);
    readied->setParent(window);
    readied->setGeometry(0, 0, 0, 0);
    readied->hide();
    QWindow *handle = window->windowHandle();
    if (window->winId() == shown || !handle || handle->isExposed()) {
        ready();
        return;
    }
    new WindowBack(window, handle, std::move(ready));
}

void WebView::removeWebData()
{
    // With no view ever made there is nothing to drop, and no reason to load the engine.
    if (engineLoaded())
        engine()->removeWebData();
}

WebView::~WebView() = default;

QWidget *WebView::widget() const
{
    return view->widget();
}

void WebView::load(const Request &request)
{
    WebEngine::Request engineRequest;
    engineRequest.url = request.url;
    if (request.header) {
        engineRequest.headerName = request.header->first;
        engineRequest.headerValue = request.header->second;
    }
    if (request.formBody) {
        engineRequest.post = true;
        engineRequest.body = *request.formBody;
    }
    view->load(engineRequest);
}

void WebView::reload()
{
    view->reload();
}

void WebView::stop()
{
    view->stop();
}

void WebView::back()
{
    view->back();
}

bool WebView::canGoBack() const
{
    return view->canGoBack();
}

bool WebView::isLoading() const
{
    return view->isLoading();
}

QUrl WebView::url() const
{
    return view->url();
}

qint64 WebView::renderProcessId() const
{
    return view->renderProcessId();
}

void WebView::runJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    view->runJavaScript(script, std::move(done));
}

} // namespace Platform
