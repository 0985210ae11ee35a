#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

// Web views run on Qt WebEngine, which lives in a module of its own, loaded on the first web view: the engine and the
// browser it brings then cost nothing to a start that shows no page. The module is a Qt plug-in whose object offers
// Engine; everything here is inline and reports through callbacks, so that the module needs no symbol of the program.
// What is allowed where is decided by the caller (Platform::WebView); the module only asks.
namespace Platform::WebEngine {

// The first request of a page: a GET, or a POST of a form body; with at most one header of the caller's.
struct Request {
    QUrl url;
    QByteArray headerName;
    QByteArray headerValue;
    bool post = false;
    QByteArray body;
};

enum class NavigationKind { linkClicked, typed, formSubmitted, backForward, reload, redirect, other };

enum class LoadEnd { succeeded, failed, stopped };

struct LoadResult {
    LoadEnd end = LoadEnd::succeeded;
    QUrl url;
    // A failure before any of the page arrived (no connection, no such host, a refused certificate), as against a
    // page that arrived with an error status.
    bool beforeArrival = false;
    int errorCode = 0;
    QString errorText;
};

// What a view asks and tells, on the main thread. Unset callbacks are not called; an unset question is answered no.
struct ViewEvents {
    std::function<bool(const QUrl &url, NavigationKind kind, bool isMainFrame)> acceptNavigation;
    std::function<void(const QUrl &url)> loadStarted;
    std::function<void(const LoadResult &result)> loadEnded;
    // `opener` is the origin of the page or frame that asked, where known: always for a link of the app's scheme.
    std::function<void(const QUrl &url, const QUrl &opener)> newWindowRequested;
    // `answer` takes effect once; the page waits for it.
    std::function<void(const QUrl &frameOrigin, const QString &message, std::function<void(bool)> answer)> confirm;
};

class View {
public:
    // Ends the page and its renderer; a confirm() still waiting is answered no.
    virtual ~View() = default;
    virtual QWidget *widget() const = 0;
    virtual void load(const Request &request) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void back() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool isLoading() const = 0;
    virtual QUrl url() const = 0;
    virtual qint64 renderProcessId() const = 0;
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) = 0;
};

// The module's one object offers it, and lives as long as the program.
class Engine {
public:
    virtual ~Engine() = default;
    // The scheme of the app's own links, given once before the first view: a new window asked for one of them is
    // told with the origin of the frame that asked.
    virtual void setAppScheme(const QString &scheme) = 0;
    virtual std::unique_ptr<View> makeView(QWidget *parent, ViewEvents events) = 0;
    // Cookies, storage and caches of every page so far are gone: views made from now on start with none, and views
    // still open lose what they had.
    virtual void removeWebData() = 0;
};

} // namespace Platform::WebEngine

#define PLATFORM_WEB_ENGINE_IID "platform.WebEngine.Engine/2"
Q_DECLARE_INTERFACE(Platform::WebEngine::Engine, PLATFORM_WEB_ENGINE_IID)
