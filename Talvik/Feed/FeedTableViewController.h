#pragma once

#include "Core/API/Provider/APIUnauthorizedSegueable.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/FeatureHighlightOverlay.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Table/RefreshControllable.h"
#include "Talvik/App/Table/TableHeaderReplaceable.h"
#include "Talvik/App/Table/TableViewSectionTitle.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Feed/PostCell.h"
#include "Talvik/Feed/PostDetailPoppable.h"
#include "Talvik/Feed/PostListLoader.h"
#include "Talvik/Feed/PostUpdateNotifiable.h"
#include "Talvik/Settings/Feedback/FeedbackCell.h"
#include "Talvik/Utility/UnilateralBool.h"

#include <QHash>
#include <QPointer>

#include <memory>

class UIBarButtonItem;

// The home screen: the family's posts newest first, shown at once from the cached first page and then from the
// server, paged four rows before the end, refreshed by pulling, F5 or the refresh action. It empties itself on
// logout and is where a not-authorized answer ends: the person is logged out and sent to the e-mail login. While
// the satisfaction survey is due its card sits among the posts, and while the linked Facebook account is broken a
// notice above them offers to link it again.
class FeedTableViewController : public UITableViewController,
                                public PostsTableViewUpdateNotifiable,
                                public PostCellDelegate,
                                public FeedRecentErrorDelegate,
                                public APIUnauthorizedSegueable,
                                public RefreshControllable,
                                public TableHeaderReplaceable,
                                public PostDetailPoppable,
                                public FeedbackDelegate,
                                public TableViewSectionTitleBannerResponsiveDelegatable,
                                public FeatureHighlightOverlayDelegate,
                                public SeguePerformable {
    Q_OBJECT
public:
    // For start-up measurements: the program quits once the feed has painted its first rows.
    static inline bool quitAtFirstPaint = false;

    FeedTableViewController();
    ~FeedTableViewController() override;

    // PostsTableViewUpdateNotifiable
    void postWasUpdated(const Post &post) override;
    UITableView *postsTableView() const override;
    QList<Post> &posts() override { return feed ? feed->posts : withoutAccount; }

    // PostCellDelegate
    void onTapImage(const Post &post) override;
    void onTapPlayVideo(const Post &post) override;
    void onTapComment(const Post &post) override;
    void present(std::shared_ptr<UIViewController> controller) override;
    void onTapShare(const Post &post, QWidget *anchor) override;

    void didReceiveAPIUnauthorized(const DefaultAPIResultError &error) override;

    // A page: none is the first page.
    void reload(const std::optional<QDateTime> &before);
    // Pull to refresh, F5 and the refresh action; offline shows the no-network banner instead.
    void refresh() override;
    // The first page again and back to the top, unless a refresh runs.
    void tapToReload();
    void removePost(qint64 id);
    void clearForLogout();
    void clearForLogoutFromModal();
    void unauthorizedErrorLogout(const DefaultAPIResultError &error);

    // The header above the posts: the greeting, or the upload header while pending posts exist.
    QWidget *tableHeaderViewDefault() override;
    using TableHeaderReplaceable::replaceTableHeaderView;
    void replaceTableHeaderView();
    void refreshHeaderView();
    // Shows the upload header, or updates the one shown.
    void mediaUploadStart();
    void appDidBecomeActive();

    QString greeting() const;
    QString prompt() const;
    bool initialLoadComplete() const { return loaded.value; }
    std::shared_ptr<Paging> paging() const { return feed ? feed->paging : nullptr; }

    // The right-hand bar items in order: the person's picture first, then the games button while enabled.
    void setProfileImageOnBarButton();
    void toggleGameCenter();
    void addGameCenterBarButton();
    void removeGameCenterBarButton();
    std::shared_ptr<UIBarButtonItem> gameCenterBarButton() const { return games; }
    // The left bar items in order: usage statistics for an editor of a tablet user while the server enables them,
    // then the refresh button.
    void showTopLeftBarButton();
    // Once, a second after the games button came: a highlight over it, while the feed is on top and the plan is not
    // paused. A click on the button inside it opens the games.
    void decideShowGameCenterShowcase();
    void featureHighlightDidDismiss(FeatureHighlightOverlay &overlay, bool tappedTarget) override;
    void openProfile();
    void openUsage();
    // The games dashboard; offline it says so instead.
    void openGameCenter();
    void openDashboard();
    void registerForGameCenterConfig();

    UIScrollView *scrollView() override;

    int numberOfRowsInSection(UITableView &, int) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    // A post's id; the survey card is a row of its own.
    QString identityForRowAt(UITableView &, const IndexPath &indexPath) override;
    void willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;
    QWidget *viewForHeaderInSection(UITableView &, int) override;

    // The survey card: at row `FeedbackUtil::cellFeedPosition`, or last when fewer posts are shown.
    bool showsFeedback() const { return showFeedback; }
    std::optional<int> feedbackRow() const;
    // The post a row shows, none for the card's row.
    std::optional<qsizetype> postIndex(int row) const;
    std::optional<Feedback::Sentiment> sentimentChosen() const override { return sentiment; }
    void setSentimentChosen(std::optional<Feedback::Sentiment> chosen) override { sentiment = chosen; }
    void presentFeedbackForm() override;
    void dismissFeedbackCard() override;
    void unwindToFeedViewController(UIStoryboardSegue &segue);

    // The relink notice in place of the prompt.
    bool showsFacebookBanner() const;
    void showFacebookBanner();
    void onTapBanner(QObject *sender) override;
    void onTapClose(QObject *sender) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<FeedTableViewController> self();
    // The alert of a button that needs the network, clicked offline.
    void showOffline(const QString &message);
    void applyRightBarButtonItems();
    // The games highlight, when the games button is drawn, the feed is on top and it was not shown before.
    void showGameCenterShowcase();
    void finishLoad();
    // Asks the schedule again; the table follows when the card comes or goes.
    void updateShowFeedback();
    // Shows the account's feed and follows its loads.
    void attach(Account &attached);
    bool isLoading() const { return feed && feed->isLoading(); }
    const QList<Post> &shown() const { return feed ? feed->posts : withoutAccount; }

    // The account logged in, which the usage screen and the admin tools are opened for; none while nobody is.
    AccountRef account;
    // The feed of the account logged in; none while nobody is.
    QPointer<PostListLoader> feed;
    // With nobody logged in, the cached page as it was read.
    QList<Post> withoutAccount;
    // Set by the first successful load, and kept for the screen's life.
    UnilateralBool loaded;
    bool showFeedback = false;
    std::optional<Feedback::Sentiment> sentiment;
    // A logout after a refused session is under way: the loading look stays until the login opens.
    bool loggingOut = false;
    // From viewDidLoad to the end of that turn of the event loop: the table shows the posts just read.
    bool postsJustRead = false;
    std::shared_ptr<UIBarButtonItem> profileButton;
    std::shared_ptr<UIBarButtonItem> games;
    // What a click on a highlighted button runs, by the highlight shown over it.
    QHash<const FeatureHighlightOverlay *, void (FeedTableViewController::*)()> showcaseActions;
    std::shared_ptr<UIBarButtonItem> notificationsButton;
    std::shared_ptr<UIBarButtonItem> refreshButton;
    QWidget *footer = nullptr;
};
