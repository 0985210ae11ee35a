#pragma once

#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Services/WebView.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Main/DashboardNavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Contacts/GrandmaSelector.h"

#include <QUrl>

#include <memory>
#include <optional>

class UIActivityIndicatorView;
class UIAlertController;
class UIBarButtonItem;

// The admin tools: the maker's admin web pages for one tablet user, signed in with the relative's session in the
// first request's form, chosen with the selector above the main page. Only the admin host is shown at top level;
// its usage and feedback pages open the app's own screens, a new window opens in the desktop's browser (web pages
// only) or, for the app's own screens linked from an admin page, in the app, and a page's confirm() is asked only for
// frames of the admin host, answered once.
class DashboardViewController : public UIViewController,
                                public GrandmaSelectorDelegate,
                                public SeguePerformable,
                                public virtual StoryboardControllerInstantiable {
    Q_OBJECT
public:
    static inline const QString pathDashboard = QStringLiteral("dashboard");

    DashboardViewController();
    ~DashboardViewController() override;

    // The account the admin tools are opened for, handed in before the view loads. Not a route input: the
    // feedback's thanks unwind back here.
    void openFor(const AccountRef &opener) { account = opener; }

    // The feed's button for the admin tools: only while the server offers them and the relative edits a tablet
    // user; offline it says so instead.
    static std::shared_ptr<UIBarButtonItem> makeBarButtonItem(std::function<void()> onTap);

    // The third path segment of an admin page; none for another host.
    static std::optional<QString> dashboardPage(const QUrl &url);
    // The first path segment of an admin page.
    static std::optional<QString> loadDashboardPage(const QUrl &url);
    // The sign-in form of the first request.
    static QByteArray signInForm(const QString &session, qint64 grandmaID);

    enum class NewWindow { browser, app, nowhere };
    // Where a link that a page or frame of origin `opener` asks to open in a new window goes: a web page to the
    // desktop's browser; one of the app's own screens ("lorvane://nativeopen/..."), asked for by a page or frame of
    // the admin host, to the app's link handling, as the desktop hands such a link back to the app; anything else
    // nowhere.
    static NewWindow newWindowTarget(const QUrl &link, const QUrl &opener);

    bool isRequestMainPage() const;
    bool isLoadingMainPage() const;
    void loadPage(const UserPtr &user);
    void onTapBack();
    // Closes the admin tools' window.
    void close();

    // The admin tools' presentation has brought the screen where it rests: the web engine starts after its next
    // drawing.
    void presentationEnded();

    void grandmaSelectorDidSelect(const UserPtr &user) override;
    void unwindToDashboard(UIStoryboardSegue &) { }

    Platform::WebView *webView() const { return web.get(); }
    GrandmaSelector *grandmaSelector = nullptr;
    UIActivityIndicatorView *activityIndicator = nullptr;
    QWidget *webViewContainerView = nullptr;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startWebView();
    Platform::NotificationCenter::ObserverToken logoutObserver;
    void setupWebView();
    bool decidePolicy(const QUrl &url);
    void pageEnded(const Platform::WebView::Load &load);
    void confirm(const QUrl &frameOrigin, const QString &message, std::function<void(bool)> answer);

    QUrl pelloranEnvironment;
    std::unique_ptr<Platform::WebView> web;
    // The engine starts once, after the screen's first drawing where its presentation has brought it.
    enum class EngineStart { waiting, atNextDrawing, asked };
    EngineStart engine = EngineStart::waiting;
    // The tablet user chosen before the engine had started.
    UserPtr waitingUser;
    // The account the admin tools were opened for; none once it has ended.
    AccountRef account;
};

struct DashboardStoryboard
    : StoryboardInitialControllerPresentable<DashboardStoryboard, DashboardNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
    // The admin tools' flow over everything, its first screen opened for `account`.
    static void present(const AccountRef &account);

private:
    static void showFor(const AccountRef &account);
};
