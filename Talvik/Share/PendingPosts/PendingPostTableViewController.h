#pragma once

#include "Core/Model/PendingPost.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UITableViewController.h"

#include <memory>
#include <optional>

class PendingPostTableViewCell;
class UIBarButtonItem;

// The app's own pending posts, one row each, read from the store at every use; Clear deletes the failed ones
// after a confirmation, Retry sends them again. The screen pops itself once nothing waits, uploads or failed.
class PendingPostTableViewController : public UITableViewController, public Notifiable {
    Q_OBJECT
public:
    PendingPostTableViewController();

    std::shared_ptr<UIBarButtonItem> clearBarButtonItem;
    std::shared_ptr<UIBarButtonItem> retryBarButtonItem;

    virtual QList<PendingPostPtr> pendingPosts() const;

    virtual void appDidBecomeActive();
    virtual void startProgress(std::optional<qint64> postID);
    virtual void showError(std::optional<qint64> forPostID);
    virtual void showSubmitPostsError();
    virtual void showComplete(std::optional<qint64> forPostID);
    virtual void reloadUI();
    virtual void clearFailedPosts();
    virtual void retryFailedPosts();
    virtual PendingPostTableViewCell *cellFromID(std::optional<qint64> id);

    int numberOfRowsInSection(UITableView &, int) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void removeFailedPosts();
    void popSelf();
};
