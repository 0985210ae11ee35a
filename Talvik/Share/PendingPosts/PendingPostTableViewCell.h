/*
 * Declares the upload row that PendingPostTableViewController fills through initialize and later
 * updates through the show methods.
 */
#pragma once

#include "Core/Model/PendingPost.h"
#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <functional>

class ActivityIndicatedImageView;
class Button;
class StyledLabel;
class UIActivityIndicatorView;

// One pending post: its thumbnail, "Item i of n" and its state (waiting, uploading, failed with Retry, complete).
class PendingPostTableViewCell : public UITableViewCell, public Nibbable<PendingPostTableViewCell> {
    Q_OBJECT
public:
    PendingPostTableViewCell();

    // The widgets are created in the constructor as children of the content view, which deletes
    // them.
    StyledLabel *title = nullptr;
    StyledLabel *progressLabel = nullptr;
    UIActivityIndicatorView *activityIndicator = nullptr;
    StyledLabel *retryLabel = nullptr;
    Button *retryButton = nullptr;
    ActivityIndicatedImageView *preview = nullptr;
    // The controller compares this post's ID to find the row to update.
    PendingPostPtr pendingPost;
    // Runs after the post has been requeued; empty until initialize and again after
    // prepareForReuse.
    std::function<void()> retryHandler;

    virtual void initialize(const PendingPostPtr &post, int index, int count, std::function<void()> retryHandler);
    virtual void showWaiting();
    virtual void showStart();
    virtual void showError();
    virtual void showSuccess();
    virtual void showPreview();
    virtual void onTapRetry();

    void prepareForReuse() override;
};
