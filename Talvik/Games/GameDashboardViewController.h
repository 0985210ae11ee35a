#pragma once

#include "Core/API/TargetType/SessionAPI.h"
#include "Platform/Services/WebView.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Games/GameURLUtil.h"

#include <QPointer>

#include <memory>
#include <optional>

class UIActivityIndicatorView;
class UIAlertController;

// The games screen: the games web service's dashboard, or one room, in a web view signed in with the games session.
// The session goes only with the first request of the page, and only to the games host over https (plain http to a
// loopback host in development). Pages come from the games host alone; a web link elsewhere opens in the browser and
// other schemes nowhere. Every close tells the delegate, if it is still there.
class GameDashboardViewController : public UIViewController,
                                    public virtual SessionAPIConsumer,
                                    public StoryboardControllerInstantiable {
    Q_OBJECT
public:
    ~GameDashboardViewController() override;

    // Inputs, set before the view loads.
    std::optional<DashboardGame> game;
    QStringList extra;
    std::weak_ptr<GameDashboardDelegate> delegate;

    // The page to open: the game's link, else the dashboard.
    std::optional<QUrl> pageURL() const;
    // Whether the games session may go with a first request to this address.
    static bool maySendSession(const QUrl &url);

    void onTapBack();

    Platform::WebView *webView() const;
    UIActivityIndicatorView *activityIndicator() const;
    std::shared_ptr<UIAlertController> failureAlert() const { return alert.lock(); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void setupWebView();
    void loadWebview();
    void createPimbrelSession();
    void showFailure(std::function<void()> retry);
    void close(bool logAnalytics);
    void tellDelegate();

    QPointer<QWidget> webviewContainer;
    QPointer<UIActivityIndicatorView> indicator;
    // Owns the web view from inside the view tree, so that the view goes with the widgets it draws into, whichever of
    // the screen and its window goes first.
    QPointer<QObject> webHolder;
    Platform::WebView *web = nullptr;
    std::weak_ptr<UIAlertController> alert;
    // Set once the delegate has been told of the close, or when it is not to be.
    bool delegateTold = false;
};
