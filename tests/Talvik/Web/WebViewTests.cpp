#include "Platform/Services/WebView.h"
#include "Platform/UI/UIScreen.h"
#include "tests/support/TestServer.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

using Platform::WebView;

// What the desktop was asked to open for the app's own scheme.
class SchemeRecorder : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.push_back(url); }
};

namespace {

// The decisions before the feature is asked, as a table: the feature's host, the second loopback name as another
// host, and schemes no page may open.
TEST(WebViewPolicy, DecidesEveryNavigationByHostSchemeAndCause)
{
    const QStringList hosts{QStringLiteral("127.0.0.1")};
    struct Case {
        const char *url;
        bool mainFrame;
        bool linkClicked;
        bool redirect;
        WebView::Decision expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8480/dashboard", true, false, false, WebView::Decision::allow},
        {"https://127.0.0.1/play/chess", true, true, false, WebView::Decision::allow},
        {"http://127.0.0.1:1/after-redirect", true, false, true, WebView::Decision::allow},
        {"http://localhost:8480/elsewhere", true, true, false, WebView::Decision::openOutside},
        {"https://example.org/", true, true, false, WebView::Decision::openOutside},
        // A page that moves itself, or a redirect, never reaches the browser.
        {"http://localhost:8480/elsewhere", true, false, false, WebView::Decision::refuse},
        {"http://localhost:8480/elsewhere", true, true, true, WebView::Decision::refuse},
        {"lorvane://post/1", true, true, false, WebView::Decision::refuse},
        {"file:///etc/passwd", true, true, false, WebView::Decision::refuse},
        {"mailto:someone@example.org", true, true, false, WebView::Decision::refuse},
        {"javascript:alert(1)", true, true, false, WebView::Decision::refuse},
        {"http:///no-host", true, true, false, WebView::Decision::refuse},
        // Frames may come from any web host, not from the disk or the app.
        {"http://localhost:8480/frame", false, false, false, WebView::Decision::allow},
        {"about:blank", false, false, false, WebView::Decision::allow},
        {"file:///etc/passwd", false, false, false, WebView::Decision::refuse},
        {"lorvane://post/1", false, true, false, WebView::Decision::refuse},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WebView::decide(QUrl(QString::fromLatin1(c.url)), c.mainFrame, c.linkClicked, c.redirect, hosts),
                  c.expected)
            << c.url << " main frame " << c.mainFrame << " link " << c.linkClicked << " redirect " << c.redirect;
    }
}

QByteArray html(const QByteArray &body)
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

TestServer::Reply page(const QByteArray &body)
{
    return TestServer::Reply{200, html(body), "text/html"};
}

// A view on the test server's pages, with everything it tells recorded.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(360, 640);
        host.show();
    }

    void TearDown() override
    {
        webView.reset();
        settle();
    }

    QUrl at(const QString &path, const QString &hostName = QStringLiteral("127.0.0.1")) const
    {
        QUrl url = server.baseURL();
        url.setHost(hostName);
        url.setPath(path);
        return url;
    }

    void make(WebView::Events events = {}, const QStringList &hosts = {QStringLiteral("127.0.0.1")})
    {
        auto forward = [this](const WebView::Load &load) { loads.push_back(load); };
        if (events.ended) {
            auto own = events.ended;
            events.ended = [own, forward](const WebView::Load &load) {
                forward(load);
                own(load);
            };
        } else {
            events.ended = forward;
        }
        events.openOutside = [this](const QUrl &url) { outside.push_back(url); };
        webView = WebView::make(&host, hosts, std::move(events));
        ASSERT_NE(webView, nullptr);
        webView->widget()->resize(host.size());
        webView->widget()->show();
    }

    // Loads the page and waits until its load has ended.
    void open(const WebView::Request &request)
    {
        const size_t before = loads.size();
        webView->load(request);
        ASSERT_TRUE(waitUntil([&] { return loads.size() > before; }));
    }

    QVariant evaluate(const QString &script)
    {
        QVariant value;
        bool done = false;
        webView->runJavaScript(script, [&](const QVariant &result) {
            value = result;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return value;
    }

    // A real click of the person's on the element with that id.
    void clickOn(const QString &id)
    {
        const QVariantList box =
            evaluate(QStringLiteral("(function(){ const r = document.getElementById('%1').getBoundingClientRect();"
                                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                         .arg(id))
                .toList();
        ASSERT_EQ(box.size(), 2);
        QWidget *target = webView->widget()->focusProxy();
        ASSERT_NE(target, nullptr);
        // On a busy machine the engine may not take a press that comes before it is ready for input: the press is
        // given again until the page has had one, so that it is never given twice.
        evaluate(QStringLiteral("window.pressesHad = 0;"
                                " document.addEventListener('mousedown', () => ++window.pressesHad, true)"));
        const auto pressed = [this] { return evaluate(QStringLiteral("window.pressesHad")).toInt() > 0; };
        for (int tries = 0; tries < 5 && !pressed(); ++tries) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
            waitUntil(pressed, std::chrono::seconds(3));
        }
        ASSERT_TRUE(pressed());
    }

    TestServer server;
    QWidget host;
    std::unique_ptr<WebView> webView;
    std::vector<WebView::Load> loads;
    std::vector<QUrl> outside;
};

TEST_F(WebViewTest, TheCallersHeaderGoesOnTheFirstRequestOnly)
{
    server.on(QStringLiteral("/page"), page("<img src=\"/picture.png\"><a id=\"next\" href=\"/next\">next</a>"));
    server.on(QStringLiteral("/picture.png"), TestServer::Reply{200, QByteArray(), "image/png"});
    server.on(QStringLiteral("/next"), page("next"));
    make();

    open({at(QStringLiteral("/page")), std::pair{QByteArray("x-auth-session"), QByteArray("games-token")}, {}});
    ASSERT_EQ(loads.back().end, WebView::LoadEnd::finished);
    ASSERT_TRUE(waitUntil([&] { return !server.requests(QStringLiteral("/picture.png")).isEmpty(); }));
    evaluate(QStringLiteral("document.getElementById('next').click()"));
    ASSERT_TRUE(waitUntil([&] { return !server.requests(QStringLiteral("/next")).isEmpty(); }));

    EXPECT_EQ(server.requests(QStringLiteral("/page")).value(0).header(QStringLiteral("x-auth-session")),
              QStringLiteral("games-token"));
    EXPECT_FALSE(server.requests(QStringLiteral("/picture.png")).value(0).hasHeader(QStringLiteral("x-auth-session")));
    EXPECT_FALSE(server.requests(QStringLiteral("/next")).value(0).hasHeader(QStringLiteral("x-auth-session")));
}

TEST_F(WebViewTest, AFormBodyIsPostedAndARedirectToAnotherHostIsRefusedBeforeItIsFollowed)
{
    server.on(QStringLiteral("/embed"), [this](const TestServer::Request &) {
        TestServer::Reply reply{302, QByteArray(), "text/html"};
        reply.headers = {{"Location", at(QStringLiteral("/landing"), QStringLiteral("localhost")).toEncoded()}};
        return reply;
    });
    server.on(QStringLiteral("/landing"), page("landed"));
    make();

    open({at(QStringLiteral("/embed")), std::nullopt, QByteArray("client=talvik&impr_id=42&session=a%2Bb")});

    const QList<TestServer::Request> posted = server.requests(QStringLiteral("/embed"));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().method, QStringLiteral("POST"));
    EXPECT_EQ(posted.first().body, QByteArray("client=talvik&impr_id=42&session=a%2Bb"));
    EXPECT_EQ(posted.first().field(QStringLiteral("session")), QStringLiteral("a+b"));
    EXPECT_NE(loads.back().end, WebView::LoadEnd::finished);
    settle();
    EXPECT_TRUE(server.requests(QStringLiteral("/landing")).isEmpty());
    EXPECT_TRUE(outside.empty());
}

TEST_F(WebViewTest, LinksOffTheHostsGoOutsideAndOtherSchemesNowhere)
{
    const QByteArray other = at(QStringLiteral("/elsewhere"), QStringLiteral("localhost")).toEncoded();
    server.on(QStringLiteral("/page"), page("<a id=\"other\" href=\"" + other
                                            + "\">other</a>"
                                              "<a id=\"app\" href=\"lorvane://post/1\">app</a>"
                                              "<a id=\"file\" href=\"file:///etc/hostname\">file</a>"
                                              "<a id=\"same\" href=\"/same\">same</a>"));
    server.on(QStringLiteral("/same"), page("same"));
    server.on(QStringLiteral("/elsewhere"), page("elsewhere"));
    SchemeRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("lorvane"), &desktop, "open");
    make();
    open({at(QStringLiteral("/page")), {}, {}});

    for (const char *id : {"app", "file", "other"})
        evaluate(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
    ASSERT_TRUE(waitUntil([&] { return !outside.empty(); }));
    settle();
    EXPECT_EQ(outside, std::vector<QUrl>{QUrl(QString::fromLatin1(other))});
    EXPECT_EQ(webView->url(), at(QStringLiteral("/page")));
    EXPECT_TRUE(server.requests(QStringLiteral("/elsewhere")).isEmpty());
    EXPECT_TRUE(desktop.opened.empty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("lorvane"));

    // Links of the feature's host stay inside.
    evaluate(QStringLiteral("document.getElementById('same').click()"));
    ASSERT_TRUE(waitUntil([&] { return webView->url() == at(QStringLiteral("/same")) && !webView->isLoading(); }));
    EXPECT_EQ(outside.size(), 1u);
}

TEST_F(WebViewTest, TheFeatureRefusesPagesOfItsOwnHost)
{
    server.on(QStringLiteral("/page"), page("<a id=\"usage\" href=\"/admin/1/usage\">usage</a>"));
    std::vector<QUrl> asked;
    WebView::Events events;
    events.decidePolicy = [&](const QUrl &url) {
        asked.push_back(url);
        return !url.path().endsWith(QLatin1String("/usage"));
    };
    make(std::move(events));
    open({at(QStringLiteral("/page")), {}, {}});
    evaluate(QStringLiteral("document.getElementById('usage').click()"));
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 2; }));
    settle();
    EXPECT_EQ(asked.back(), at(QStringLiteral("/admin/1/usage")));
    EXPECT_EQ(webView->url(), at(QStringLiteral("/page")));
    EXPECT_TRUE(server.requests(QStringLiteral("/admin/1/usage")).isEmpty());
}

TEST_F(WebViewTest, ANewWindowIsToldAndNeverMade)
{
    server.on(QStringLiteral("/page"), page("<a id=\"popup\" href=\"/popup\" target=\"_blank\">popup</a>"));
    std::vector<QUrl> windows;
    WebView::Events events;
    events.newWindow = [&](const QUrl &url, const QUrl &opener) {
        windows.push_back(url);
        EXPECT_TRUE(opener.isEmpty()) << "only the app's links are told who asked";
    };
    make(std::move(events));
    open({at(QStringLiteral("/page")), {}, {}});

    // A page's own script may not ask for windows: only the person's click does.
    evaluate(QStringLiteral("window.open('/scripted')"));
    clickOn(QStringLiteral("popup"));
    ASSERT_TRUE(waitUntil([&] { return !windows.empty(); }));
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front(), at(QStringLiteral("/popup")));
    settle();
    EXPECT_EQ(webView->url(), at(QStringLiteral("/page")));
    EXPECT_TRUE(server.requests(QStringLiteral("/popup")).isEmpty());
}

// A new window on one of the app's own links is told with the origin of the page or frame that asked for it, whichever
// host the page and the frame are of; nothing opens anywhere.
TEST_F(WebViewTest, ANewWindowOnAnAppLinkTellsTheFrameThatAskedForIt)
{
    // The link fills the document it is in, so that a click in the middle of a frame lands on it.
    server.on(QStringLiteral("/link"), page("<style>body { margin: 0; } a { display: block; height: 100vh; }</style>"
                                            "<a id=\"app\" target=\"_blank\" href=\"lorvane://nativeopen/settings\">"
                                            "app</a>"));
    const QString hosts[] = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
    for (const QString &frameHost : hosts)
        server.on(QStringLiteral("/framed-") + frameHost,
                  page("<style>body { margin: 0; } iframe { border: 0; width: 300px; height: 200px; }</style>"
                       "<iframe id=\"frame\" src=\""
                       + at(QStringLiteral("/link"), frameHost).toEncoded() + "\"></iframe>"));
    SchemeRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("lorvane"), &desktop, "open");
    std::vector<std::pair<QUrl, QUrl>> told;
    WebView::Events events;
    events.newWindow = [&](const QUrl &url, const QUrl &opener) { told.emplace_back(url, opener); };
    make(std::move(events), {hosts[0], hosts[1]});

    struct Case {
        QString top;
        std::optional<QString> frame;
    };
    const Case cases[] = {{hosts[0], std::nullopt}, {hosts[1], std::nullopt}, {hosts[0], hosts[1]},
                          {hosts[0], hosts[0]},     {hosts[1], hosts[0]},     {hosts[1], hosts[1]}};
    for (const Case &c : cases) {
        SCOPED_TRACE((c.top + " framing " + c.frame.value_or(QStringLiteral("nothing"))).toStdString());
        told.clear();
        open({at(c.frame ? QStringLiteral("/framed-") + *c.frame : QStringLiteral("/link"), c.top), {}, {}});
        // A click before the engine has drawn the page for input is dropped: clicked again until told.
        for (int attempt = 0; attempt < 40 && told.empty(); ++attempt) {
            QWidget *target = webView->widget()->focusProxy();
            ASSERT_NE(target, nullptr);
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(150, 100));
            waitUntil([&] { return !told.empty(); }, std::chrono::milliseconds(500));
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told.front().first, QUrl(QStringLiteral("lorvane://nativeopen/settings")));
        const QUrl asked = at(QStringLiteral("/"), c.frame.value_or(c.top));
        EXPECT_EQ(told.front().second.host(), asked.host());
        EXPECT_EQ(told.front().second.port(), asked.port());
    }
    settle();
    EXPECT_TRUE(desktop.opened.empty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("lorvane"));
}

TEST_F(WebViewTest, AConfirmWaitsForItsAnswerWhichCountsOnce)
{
    server.on(QStringLiteral("/page"), page("page"));
    QUrl origin;
    QString message;
    bool answeredWhileAsked = false;
    WebView::Events events;
    events.confirm = [&](const QUrl &frameOrigin, const QString &text, std::function<void(bool)> answer) {
        origin = frameOrigin;
        message = text;
        // The person answers later, from the event loop the page waits in.
        QMetaObject::invokeMethod(
            &host,
            [answer] {
                answer(true);
                answer(false);
            },
            Qt::QueuedConnection);
        answeredWhileAsked = true;
    };
    make(std::move(events));
    open({at(QStringLiteral("/page")), {}, {}});

    EXPECT_EQ(evaluate(QStringLiteral("confirm('Remove the app?')")), QVariant(true));
    EXPECT_TRUE(answeredWhileAsked);
    EXPECT_EQ(message, QStringLiteral("Remove the app?"));
    EXPECT_EQ(origin.host(), QStringLiteral("127.0.0.1"));
}

TEST_F(WebViewTest, ConfirmWithoutAnAnswererIsNo)
{
    server.on(QStringLiteral("/page"), page("page"));
    make();
    open({at(QStringLiteral("/page")), {}, {}});
    EXPECT_EQ(evaluate(QStringLiteral("confirm('Sure?')")), QVariant(false));
}

TEST_F(WebViewTest, LoadsEndFinishedOrFailedBeforeOrAfterThePageArrived)
{
    server.on(QStringLiteral("/broken"), TestServer::Reply{500, html("broken"), "text/html"});
    make();

    QUrl unreachable = server.baseURL();
    unreachable.setPort(TestServer::unusedPort());
    unreachable.setPath(QStringLiteral("/dashboard"));
    open({unreachable, {}, {}});
    EXPECT_EQ(loads.back().end, WebView::LoadEnd::failed);
    EXPECT_TRUE(loads.back().beforeArrival);

    open({at(QStringLiteral("/broken")), {}, {}});
    EXPECT_EQ(loads.back().end, WebView::LoadEnd::failed);
    EXPECT_FALSE(loads.back().beforeArrival);
}

TEST_F(WebViewTest, RemovingWebDataForgetsCookiesAndStorageOfEveryPage)
{
    server.on(QStringLiteral("/page"), page("page"));
    make();
    open({at(QStringLiteral("/page")), {}, {}});
    evaluate(QStringLiteral("document.cookie = 'seen=1; max-age=3600'; localStorage.setItem('seen', '1')"));

    // Another view of the same profile sees them; after removal a new view does not.
    webView.reset();
    loads.clear();
    make();
    open({at(QStringLiteral("/page")), {}, {}});
    EXPECT_EQ(evaluate(QStringLiteral("document.cookie + '|' + localStorage.getItem('seen')")),
              QVariant(QStringLiteral("seen=1|1")));

    WebView::removeWebData();
    webView.reset();
    make();
    open({at(QStringLiteral("/page")), {}, {}});
    EXPECT_EQ(evaluate(QStringLiteral("document.cookie + '|' + localStorage.getItem('seen')")),
              QVariant(QStringLiteral("|null")));
}

// The program ends with one view still in its window and another just closed, whose deletion no event loop runs: both
// go before the engine and its graphics do, and the process ends cleanly. A page left open when the engine ended was
// torn down under its view, and the exit crashed. The program runs itself with only this test to end that way.
TEST(WebViewExit, ViewsStillThereWhenTheProgramEndsGoFirst)
{
    const char *const childVariable = "TALVIK_WEB_VIEW_EXIT_CHILD";
    if (qEnvironmentVariableIsSet(childVariable)) {
        TestServer server;
        server.on(QStringLiteral("/page"), page("page"));
        QUrl url = server.baseURL();
        url.setPath(QStringLiteral("/page"));
        // The app's window lives as long as the program.
        auto *window = new QWidget;
        window->resize(360, 640);
        window->show();
        auto loads = std::make_shared<int>(0);
        std::vector<std::unique_ptr<WebView>> views;
        // Both made before either draws, as the graphics start with the first page shown.
        for (int i = 0; i < 2; ++i) {
            WebView::Events events;
            events.ended = [loads](const WebView::Load &) { ++*loads; };
            views.push_back(WebView::make(window, {url.host()}, std::move(events)));
            ASSERT_NE(views.back(), nullptr);
            views.back()->widget()->show();
        }
        for (const auto &view : views)
            view->load({url, {}, {}});
        ASSERT_TRUE(waitUntil([&] { return *loads == 2; }));
        settle();
        views.front().reset();
        // Left open, as a screen that was never closed; still reachable, as the app's screens are, so the leak
        // check at the end sees nothing lost.
        [[maybe_unused]] static WebView *leftOpen = nullptr;
        leftOpen = views.back().release();
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WebViewExit.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_FALSE(output.contains("still not deleted")) << output.toStdString();
}

// A page shows whole as soon as it has loaded in a window the desktop scales, as seen on an X display: the engine's
// frames were drawn but never reached the screen, which stayed blank until the window was resized. The program runs
// itself with only this test on a display of its own.
TEST(WebViewOnScreen, APageShowsAtOnceInAScaledWindow)
{
    const char *const childVariable = "TALVIK_WEB_VIEW_SCREEN_CHILD";
    if (qEnvironmentVariableIsSet(childVariable)) {
        TestServer server;
        server.on(QStringLiteral("/page"), page("<style>html, body { margin: 0; height: 100%; background: #204080; }"
                                                "</style><p>page</p>"));
        QUrl url = server.baseURL();
        url.setPath(QStringLiteral("/page"));
        QWidget window;
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(Qt::white));
        window.resize(360, 640);
        window.show();
        bool loaded = false;
        WebView::Events events;
        events.ended = [&](const WebView::Load &) { loaded = true; };
        auto view = WebView::make(&window, {url.host()}, std::move(events));
        ASSERT_NE(view, nullptr);
        view->widget()->setGeometry(window.rect());
        view->widget()->show();
        view->load({url, {}, {}});
        ASSERT_TRUE(waitUntil([&] { return loaded; }));
        // What the display shows in the middle of the page: the page's colour once a frame has reached the screen.
        const auto shownColour = [&] {
            QScreen *screen = window.screen();
            const QPoint middle = window.mapToGlobal(window.rect().center());
            const QImage shot = screen->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage();
            return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
        };
        QColor shown;
        const bool painted = waitUntil(
            [&] {
                shown = shownColour();
                return shown == QColor(0x20, 0x40, 0x80);
            },
            std::chrono::seconds(10));
        EXPECT_TRUE(painted) << "the screen shows " << shown.name().toStdString();
        return;
    }
    runTestOnDisplay(QStringLiteral("WebViewOnScreen.APageShowsAtOnceInAScaledWindow"), childVariable, true);
}

// A window readied for a web view before it shows keeps its native window when the first page arrives: the desktop
// does not remake it, which showed the window black for a second or two.
TEST(WebViewOnScreen, AReadiedWindowIsNotRemadeByItsFirstPage)
{
    const char *const childVariable = "TALVIK_WEB_VIEW_SURFACE_CHILD";
    if (qEnvironmentVariableIsSet(childVariable)) {
        TestServer server;
        server.on(QStringLiteral("/page"), page("<p>page</p>"));
        QUrl url = server.baseURL();
        url.setPath(QStringLiteral("/page"));
        // Readied before it is put in its window, as a screen's view is.
        auto *content = new QWidget();
        content->resize(360, 640);
        WebView::prepareWindow(content);
        QWidget window;
        content->setParent(&window);
        window.resize(360, 640);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        const WId shown = window.winId();
        bool loaded = false;
        WebView::Events events;
        events.ended = [&](const WebView::Load &) { loaded = true; };
        auto view = WebView::make(content, {url.host()}, std::move(events));
        ASSERT_NE(view, nullptr);
        view->widget()->resize(window.size());
        view->widget()->show();
        view->load({url, {}, {}});
        ASSERT_TRUE(waitUntil([&] { return loaded && view->widget()->focusProxy(); }));
        settle();
        EXPECT_EQ(window.winId(), shown) << "the window was remade";
        return;
    }
    runTestOnDisplay(QStringLiteral("WebViewOnScreen.AReadiedWindowIsNotRemadeByItsFirstPage"), childVariable, false);
}
// The app's window stays where the desktop put it, at its size, when the first page readies it: the native window Qt
// remakes for the page was placed anew (in the corner of a bare display, in the middle by a window manager).
TEST(WebViewOnScreen, TheAppsWindowKeepsItsPlaceWhenReadiedForAPage)
{
    const char *const childVariable = "TALVIK_WEB_VIEW_PLACE_CHILD";
    if (qEnvironmentVariableIsSet(childVariable)) {
        const QColor shade(0x20, 0x80, 0x40);
        QWidget *window = UIScreen::main().widget();
        window->setPalette(QPalette(shade));
        window->resize(360, 640);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        // Moved by the desktop, not by the program.
        const QPoint place(40, 120);
        window->windowHandle()->setPosition(place);
        ASSERT_TRUE(waitUntil([&] { return window->pos() == place; }));
        const WId shown = window->winId();
        // Readied before it is put in the shown window, as a screen's view is.
        auto *content = new QWidget();
        WebView::prepareWindow(content);
        content->setParent(window);
        content->setGeometry(0, 0, 100, 100);
        content->show();
        ASSERT_TRUE(waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        // Without OpenGL on the display the window is not remade, and stays where it is.
        if (window->winId() == shown)
            return;
        // The window's far corner, where it was: the display's own background when the window went elsewhere.
        const QPoint corner = place + QPoint(360 - 3, 640 - 3);
        QColor seen;
        const bool there = waitUntil(
            [&] {
                const QImage shot = window->screen()->grabWindow(0, corner.x(), corner.y(), 1, 1).toImage();
                seen = shot.isNull() ? QColor() : shot.pixelColor(0, 0);
                return seen == shade;
            },
            std::chrono::seconds(10));
        EXPECT_TRUE(there) << "the display shows " << seen.name().toStdString() << " where the window was";
        EXPECT_EQ(window->size(), QSize(360, 640));
        return;
    }
    runTestOnDisplay(QStringLiteral("WebViewOnScreen.TheAppsWindowKeepsItsPlaceWhenReadiedForAPage"), childVariable,
                     false);
}
} // namespace

#include "WebViewTests.moc"
