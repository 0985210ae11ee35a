#pragma once

#include "Core/Model/User.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Table/RefreshControllable.h"
#include "Talvik/Contacts/ContactDetailHeaderView.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Feed/PostCell.h"
#include "Talvik/Feed/PostListLoader.h"

#include <QPointer>

class UIScrollView;

// One person's posts newest first over a header that shows the person: the base of the own profile and of a
// contact's page. The person's cached posts show at once, then the server's pages replace and extend them. The
// header is the table's background: the table's top inset is kept at the header's height, so that it shows whole, and
// it fades as the rows scroll over it.
class UserPostsTableViewController : public UITableViewController,
                                     public virtual Notifiable,
                                     public PostCellDelegate,
                                     public ContactDetailHeaderViewDelegate,
                                     public FeedRecentErrorDelegate,
                                     public RefreshControllable,
                                     public SeguePerformable {
    Q_OBJECT
public:
    UserPostsTableViewController();
    ~UserPostsTableViewController() override;

    // Whose posts; set by whoever opens the screen, before its view loads.
    std::optional<qint64> userID;
    // The account the screen was opened for, set with the person: the header asks for the relative's own profile
    // through it, and the person's information opens for it.
    AccountRef account;
    // Known from the contacts for `userID`, or assigned by a subclass that fetched the person.
    std::shared_ptr<User> user();
    void setUser(std::shared_ptr<User> user);

    // The list exists once the person is known (a subclass that fetches the person has none before): ask
    // hasPostList() first.
    bool hasPostList() const { return loader != nullptr; }
    QList<Post> &posts() { return loader->posts; }
    std::shared_ptr<Paging> paging() const { return loader ? loader->paging : nullptr; }
    // The person's header, once there is one.
    ContactDetailHeaderView *header();

    // Shows the person, installs pull to refresh and loads the first page. `fresh`: the person has just come from the
    // server, so the header need not ask for them again.
    void initalizeHeaderView(const std::shared_ptr<User> &user, bool fresh = false);
    // No person known for `userID`: the subclasses fetch one.
    virtual void handleNilUser() { }
    void refresh() override;
    void removePost(qint64 id);

    // PostCellDelegate
    void onTapImage(const Post &post) override;
    void onTapPlayVideo(const Post &post) override;
    void onTapComment(const Post &post) override;
    void present(std::shared_ptr<UIViewController> controller) override;
    void onTapShare(const Post &post, QWidget *anchor) override;

    UIScrollView *scrollView() override;
    int numberOfRowsInSection(UITableView &, int) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    // The post's id.
    QString identityForRowAt(UITableView &, const IndexPath &indexPath) override;
    void willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;
    void willDisplayHeaderView(UITableView &, QWidget &, int) override;
    void didEndDisplayingHeaderView(UITableView &, QWidget &, int) override;
    // Fades the header as the rows cover it; pulling further down than the rows' resting place changes nothing.
    void scrollViewDidScroll(UIScrollView &scrollView);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openPager(const Post &post, bool play);
    void reload(const std::optional<QDateTime> &before);
    void keepHeaderInView();
    // The widgets whose events measure the header again.
    QPointer<QWidget> watchedViewport;
    QPointer<QWidget> watchedHeader;
    void makeBarTransparent();
    void revertBar();
    std::optional<std::shared_ptr<User>> knownUser;
    std::unique_ptr<PostListLoader> loader;
};
