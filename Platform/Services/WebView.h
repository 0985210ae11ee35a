#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Platform {

namespace WebEngine {
class View;
}

// A web view for one feature's pages. The engine is loaded on the first view made; when it cannot be loaded no view is
// made and the log says why.
//
// Top-level pages come only from the feature's hosts, over http or https. A link the person follows to a page of
// another host goes to `openOutside` (the desktop's browser) and the view stays where it was; a redirect or a page's
// own move to another host is refused; a link of any other scheme is never opened, here or outside. Frames inside a
// page may load from any web host. Only the first request of a page carries what the caller gives it (one header, or a
// form body); the engine sends nothing of it to the requests that follow.
//
// Pages stay at one zoom, play media inline without a tap, and keep cookies and storage in memory only, in one profile
// that all views share; `removeWebData()` drops it.
class WebView {
public:
    struct Request {
        QUrl url;
        // One header of the caller's, on this request only.
        std::optional<std::pair<QByteArray, QByteArray>> header;
        // Posted as a form when set.
        std::optional<QByteArray> formBody;
    };

    enum class LoadEnd { finished, failed, stopped };

    struct Load {
        LoadEnd end = LoadEnd::finished;
        QUrl url;
        // A failure before any of the page arrived, as against a page that arrived with an error status.
        bool beforeArrival = false;
        int errorCode = 0;
        QString errorText;
    };

    // What the view asks and tells, on the main thread. Unset callbacks are not called.
    struct Events {
        // The feature's own say on a page of its hosts (true lets it load); unset lets every such page load.
        std::function<bool(const QUrl &url)> decidePolicy;
        std::function<void(const QUrl &url)> started;
        std::function<void(const Load &load)> ended;
        // A page asked for a new window; none is made. `opener` is the origin of the page or frame that asked: known
        // for a link of the app's own scheme, empty for others.
        std::function<void(const QUrl &url, const QUrl &opener)> newWindow;
        // A page's confirm(); it waits for `answer`, which counts once. Unset answers no.
        std::function<void(const QUrl &frameOrigin, const QString &message, std::function<void(bool)> answer)> confirm;
        // A web link off the feature's hosts the person followed.
        std::function<void(const QUrl &url)> openOutside;
    };

    enum class Decision { allow, openOutside, refuse };

    // How a navigation is treated before the feature is asked.
    static Decision decide(const QUrl &url, bool isMainFrame, bool linkClicked, bool isRedirect,
                           const QStringList &hosts);

    // Called before the application object exists in a program that opens web views: their graphics contexts are
    // shared with the windows', which Qt wants to hear of that early. Loads no OpenGL driver: the shared context is
    // made with the first web view.
    static void shareContextsFromStart();
    // Null when the engine cannot be loaded.
    static std::unique_ptr<WebView> make(QWidget *parent, QStringList hosts, Events events);
    // Readies the window that `widget` is or becomes part of for a web view, before that window is first shown: one
    // shown without it is remade by the desktop when its first page arrives, and shows black meanwhile. Loads no
    // engine.
    static void prepareWindow(QWidget *widget);
    // Readies the shown window that `widget` is part of for a web view now, not when a readied view is put in it: the
    // desktop then remakes a window shown without it, and the window is off the screen for a moment. `ready` runs
    // once the window is back on the screen: at once when it needed nothing, at the latest after a second.
    static void readyShownWindow(QWidget *widget, std::function<void()> ready);
    // Drops every page's cookies, storage and caches: views made afterwards start with none.
    static void removeWebData();

    ~WebView();
    WebView(const WebView &) = delete;
    WebView &operator=(const WebView &) = delete;

    QWidget *widget() const;
    void load(const Request &request);
    void reload();
    void stop();
    void back();
    bool canGoBack() const;
    bool isLoading() const;
    QUrl url() const;
    // The process that draws the page; 0 while there is none.
    qint64 renderProcessId() const;
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done = {});

private:
    WebView() = default;

    std::unique_ptr<WebEngine::View> view;
};

} // namespace Platform
