// The module that shows web pages with Qt WebEngine (see WebEngine.h).
#include "Platform/Services/WebEngine/WebEngine.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWheelEvent>

namespace Platform::WebEngine {

namespace {

// Pages are shown at one size: the engine's own zoom (Ctrl and the wheel, a pinch on a touchpad) never reaches them.
class ZoomBlocker final : public QObject {
public:
    using QObject::QObject;

    void watch(QObject *object)
    {
        object->installEventFilter(this);
        for (QObject *child : object->children()) {
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded: {
            // The engine makes the widget it draws into once the first page is shown.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
            break;
        }
        case QEvent::Wheel:
            return static_cast<QWheelEvent *>(event)->modifiers().testFlag(Qt::ControlModifier);
        case QEvent::NativeGesture:
            return static_cast<QNativeGestureEvent *>(event)->gestureType() == Qt::ZoomNativeGesture;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Calls `made` once a widget the view draws into has been built (the engine makes one when a page is first shown),
// and has the view repainted with every frame drawn into it.
class DrawingWidgetWatch final : public QObject {
public:
    DrawingWidgetWatch(QWidget *view, std::function<void()> made)
        : QObject(view)
        , made(std::move(made))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Told while the widget is still being built: what it registers is there once the event loop comes back.
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
            QMetaObject::invokeMethod(this, made, Qt::QueuedConnection);
            QPointer<QWidget> child = static_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
            QMetaObject::invokeMethod(
                this, [this, child] { repaintViewOnEveryFrame(child); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The engine draws into a Qt Quick widget whose frames reach the screen through the window's composition. Where
    // the desktop scales the window, a frame marks only that widget for repainting and is not composed onto the
    // screen: the page stayed blank (but for a patch some other widget happened to repaint) until the window was
    // resized. Repainting the view, which lies under the page, with every frame brings each one to the screen.
    void repaintViewOnEveryFrame(QWidget *drawing)
    {
        auto *quick = qobject_cast<QQuickWidget *>(drawing);
        auto *view = qobject_cast<QWidget *>(parent());
        if (!quick || !view || !quick->quickWindow())
            return;
        connect(
            quick->quickWindow(), &QQuickWindow::afterRendering, view, [view] { view->update(); },
            Qt::QueuedConnection);
    }

    std::function<void()> made;
};

NavigationKind kindOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return NavigationKind::linkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return NavigationKind::typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return NavigationKind::formSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return NavigationKind::backForward;
    case QWebEnginePage::NavigationTypeReload:
        return NavigationKind::reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return NavigationKind::redirect;
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return NavigationKind::other;
}

// A confirm() the page waits for: answered once, by the caller or, when the view goes first, with no.
struct PendingConfirm {
    bool answered = false;
    bool value = false;
    QEventLoop loop;

    void answer(bool accepted)
    {
        if (answered)
            return;
        answered = true;
        value = accepted;
        loop.quit();
    }
};

class Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
    }

    ViewEvents events;
    std::shared_ptr<PendingConfirm> pendingConfirm;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return events.acceptNavigation && events.acceptNavigation(url, kindOf(type), isMainFrame);
    }

    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override
    {
        if (!events.confirm || pendingConfirm)
            return false;
        auto pending = std::make_shared<PendingConfirm>();
        pendingConfirm = pending;
        std::weak_ptr<PendingConfirm> weak = pending;
        events.confirm(securityOrigin, msg, [weak](bool accepted) {
            if (auto confirm = weak.lock())
                confirm->answer(accepted);
        });
        if (!pending->answered)
            pending->loop.exec();
        pendingConfirm.reset();
        return pending->value;
    }

    // No dialog of the page's own is shown: only confirm() has a caller that answers it.
    void javaScriptAlert(const QUrl &, const QString &) override { }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override { return {}; }
};

// Learns which frame asked for a new window on one of the app's links. The request for a new window does not say; the
// navigation does, once the window is let open in a hidden page of its own whose only navigation is that link: the
// scheme's handler reads the asking frame's origin off it, and refuses it. Every other request of the scheme (a
// picture, a frame) is refused too.
class AppLinks final : public QWebEngineUrlSchemeHandler {
public:
    using Told = std::function<void(const QUrl &url, const QUrl &opener)>;

    QByteArray scheme;

    // Lets the asked-for window open in a hidden page; `told` hears the link with its opener, or nothing when the
    // link is never followed.
    void catchOpener(QWebEngineNewWindowRequest &request, QWebEngineProfile *profile, QObject *owner, Told told)
    {
        auto *probe = new QWebEnginePage(profile, owner);
        const QUrl url = request.requestedUrl();
        pending.push_back({url, probe, std::move(told)});
        QObject::connect(probe, &QWebEnginePage::loadingChanged, probe,
                         [this, probe](const QWebEngineLoadingInfo &info) {
                             if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                                 drop(probe);
                         });
        request.openIn(probe);
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        const QUrl opener = job->initiator();
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        const auto found =
            std::find_if(pending.begin(), pending.end(), [&](const Pending &p) { return p.url == url && !p.heard; });
        if (found == pending.end())
            return;
        found->heard = true;
        Told told = found->told;
        drop(found->probe);
        if (told)
            told(url, opener);
    }

private:
    struct Pending {
        QUrl url;
        QPointer<QWebEnginePage> probe;
        Told told;
        bool heard = false;
    };

    void drop(QWebEnginePage *probe)
    {
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [probe](const Pending &p) { return !p.probe || p.probe == probe; }),
                      pending.end());
        // The page may be inside one of its own calls, or gone already.
        if (probe)
            probe->deleteLater();
    }

    std::vector<Pending> pending;
};

// Every page shares one profile that keeps nothing on disk. Removing the web data replaces it; the old one goes once
// its last page has gone, since a profile must outlive its pages.
//
// Views, pages and profiles must all have gone before the engine and the graphics layer it draws with end. Both end
// in clean-up routines of the application object's destructor: the engine registers its routine when its first
// profile is made, the graphics layer its own when the first drawing widget is made. A page still open then is torn
// down under its view, and a drawing widget freed afterwards crashes the exit. Views can still be there when the
// program ends (the app quit with a game on screen, a screen still sliding away), or be waiting for a deletion that
// no event loop will run again. So the views keep a routine of their own at the head of those routines (the last
// registered runs first): it deletes what is left, in order, and runs the deletions that this posts.
class Profiles {
public:
    AppLinks appLinks;

    QWebEngineProfile *current()
    {
        if (!active) {
            active = new QWebEngineProfile();
            QWebEngineSettings *settings = active->settings();
            settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
            settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
            settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
            // A link of a scheme no page may open (the app's own, mail, files) is never handed to the desktop.
            settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
            if (!appLinks.scheme.isEmpty())
                active->installUrlSchemeHandler(appLinks.scheme, &appLinks);
        }
        return active;
    }

    void adopt(QWebEngineView *view, QWebEnginePage *page)
    {
        QWebEngineProfile *profile = page->profile();
        ++pages[profile];
        QObject::connect(page, &QObject::destroyed, [this, profile] { release(profile); });
        views.insert(view);
        QObject::connect(view, &QObject::destroyed, [this, view] { views.remove(view); });
        endBeforeTheEngine();
    }

    void removeAll()
    {
        if (!active)
            return;
        QWebEngineProfile *old = std::exchange(active, nullptr);
        if (pages.value(old) == 0) {
            pages.remove(old);
            delete old;
            return;
        }
        // Pages still open lose their cookies and caches at once; their storage goes with the profile.
        old->cookieStore()->deleteAllCookies();
        old->clearHttpCache();
        old->clearAllVisitedLinks();
        retired.insert(old);
    }

    // Registers the routine again, ahead of those registered since: called when a view is made and once its drawing
    // widget has been.
    void endBeforeTheEngine()
    {
        registered() = this;
        qRemovePostRoutine(endRoutine);
        qAddPostRoutine(endRoutine);
    }

private:
    void release(QWebEngineProfile *profile)
    {
        if (--pages[profile] > 0)
            return;
        pages.remove(profile);
        if (retired.remove(profile))
            delete profile;
    }

    static Profiles *&registered()
    {
        static Profiles *profiles = nullptr;
        return profiles;
    }

    static void endRoutine()
    {
        if (Profiles *profiles = std::exchange(registered(), nullptr))
            profiles->endAll();
    }

    void endAll()
    {
        // Deleting a view takes its page with it, and the last page of a retired profile that profile.
        while (!views.isEmpty())
            delete *views.begin();
        removeAll();
        // Views that closed earlier left deletions behind (their own, their drawing widgets'), as did the pages just
        // deleted; they run while the engine is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWebEngineProfile *active = nullptr;
    QHash<QWebEngineProfile *, int> pages;
    QSet<QWebEngineProfile *> retired;
    QSet<QWebEngineView *> views;
};

class EngineView final : public View {
public:
    EngineView(QWidget *parent, ViewEvents events, Profiles &profiles)
        : view(new QWebEngineView(parent))
        , appLinks(profiles.appLinks)
    {
        page = new Page(profiles.current(), view);
        page->events = std::move(events);
        profiles.adopt(view, page);
        view->setPage(page);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        view->setAttribute(Qt::WA_TranslucentBackground);
        page->setBackgroundColor(Qt::transparent);
        auto *zoom = new ZoomBlocker(view);
        zoom->watch(view);
        new DrawingWidgetWatch(view, [&profiles] { profiles.endBeforeTheEngine(); });

        QObject::connect(page, &QWebEnginePage::loadingChanged, view,
                         [this](const QWebEngineLoadingInfo &info) { loadingChanged(info); });
        QObject::connect(page, &QWebEnginePage::newWindowRequested, view,
                         [this](QWebEngineNewWindowRequest &request) { newWindowRequested(request); });
    }

    ~EngineView() override
    {
        // A window closed as a whole deletes its widgets before the screens that hold them: the view and its page
        // may have gone already.
        if (!view || !page)
            return;
        page->events = {};
        if (page->pendingConfirm)
            page->pendingConfirm->answer(false);
        QObject::disconnect(page, nullptr, view, nullptr);
        // The page may be inside one of its own calls (a confirm() waiting, a load being reported): it goes once that
        // call has returned.
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }

    QWidget *widget() const override { return view; }

    void load(const Request &request) override
    {
        QWebEngineHttpRequest httpRequest(request.url,
                                          request.post ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
        if (request.post) {
            httpRequest.setHeader(QByteArrayLiteral("Content-Type"),
                                  QByteArrayLiteral("application/x-www-form-urlencoded"));
            httpRequest.setPostData(request.body);
        }
        if (!request.headerName.isEmpty())
            httpRequest.setHeader(request.headerName, request.headerValue);
        page->load(httpRequest);
    }

    void reload() override { page->triggerAction(QWebEnginePage::Reload); }
    void stop() override { page->triggerAction(QWebEnginePage::Stop); }
    void back() override { page->triggerAction(QWebEnginePage::Back); }
    bool canGoBack() const override { return page->history()->canGoBack(); }
    bool isLoading() const override { return page->isLoading(); }
    QUrl url() const override { return page->url(); }
    qint64 renderProcessId() const override { return page->renderProcessPid(); }

    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        page->runJavaScript(script, [done = std::move(done)](const QVariant &result) {
            if (done)
                done(result);
        });
    }

private:
    void newWindowRequested(QWebEngineNewWindowRequest &request)
    {
        if (!page->events.newWindowRequested)
            return;
        const QUrl url = request.requestedUrl();
        if (appLinks.scheme.isEmpty() || url.scheme().toUtf8() != appLinks.scheme) {
            // Left unanswered, so that no window is made.
            page->events.newWindowRequested(url, QUrl());
            return;
        }
        appLinks.catchOpener(request, page->profile(), view,
                             [page = QPointer<Page>(page)](const QUrl &link, const QUrl &opener) {
                                 if (page && page->events.newWindowRequested)
                                     page->events.newWindowRequested(link, opener);
                             });
    }

    void loadingChanged(const QWebEngineLoadingInfo &info)
    {
        const ViewEvents &events = page->events;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            if (events.loadStarted)
                events.loadStarted(info.url());
            return;
        }
        LoadResult result;
        result.url = info.url();
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            result.end = LoadEnd::succeeded;
            // A zoom the engine kept for the host from an earlier page does not carry over.
            page->setZoomFactor(1.0);
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            result.end = LoadEnd::stopped;
            break;
        default:
            result.end = LoadEnd::failed;
            result.beforeArrival = info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain;
            result.errorCode = info.errorCode();
            result.errorText = info.errorString();
            break;
        }
        if (events.loadEnded)
            events.loadEnded(result);
    }

    QPointer<QWebEngineView> view;
    QPointer<Page> page;
    AppLinks &appLinks;
};

class QtWebEngine final : public QObject, public Engine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_WEB_ENGINE_IID)
    Q_INTERFACES(Platform::WebEngine::Engine)

public:
    std::unique_ptr<View> makeView(QWidget *parent, ViewEvents events) override
    {
        return std::make_unique<EngineView>(parent, std::move(events), profiles);
    }

    void removeWebData() override { profiles.removeAll(); }

    void setAppScheme(const QString &scheme) override
    {
        // Known to the engine before its first profile, as a scheme whose links have a host ("app://screen/...").
        QWebEngineUrlScheme known(scheme.toUtf8());
        known.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        QWebEngineUrlScheme::registerScheme(known);
        profiles.appLinks.scheme = known.name();
    }

private:
    Profiles profiles;
};

} // namespace

} // namespace Platform::WebEngine

#include "WebEngine.moc"
