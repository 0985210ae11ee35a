#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/App/Table/TableHeaderReplaceable.h"

#include <QWidget>

#include <memory>

class Button;
class FeedTableViewController;
class StyledLabel;
class UIProgressView;

// Who opens the pending-posts screen when the header's button is tapped.
class UploadTableHeaderViewDelegate {
public:
    virtual ~UploadTableHeaderViewDelegate() = default;
    virtual void onTapViewProgress() = 0;
};

// The feed's header while pending posts exist: "Uploading i of n" with a bar and "View Progress", or the failures
// with "Retry"; when everything ended without a failure it shows the success banner and asks the feed for its
// usual header back (mediaUploadFinish).
class UploadTableHeaderReplaceableView : public QWidget,
                                         public Nibbable<UploadTableHeaderReplaceableView>,
                                         public TableHeaderViewReplaceable {
    Q_OBJECT
public:
    UploadTableHeaderReplaceableView();
    ~UploadTableHeaderReplaceableView() override;

    static UploadTableHeaderReplaceableView *with(std::shared_ptr<UploadTableHeaderViewDelegate> delegate);

    void updateViews();
    // The share of the current body sent.
    void updateProgress(float fraction);
    void onTapViewProgress();

    QWidget *headerWidget() override { return this; }

    UIProgressView *progressView = nullptr;
    StyledLabel *label = nullptr;
    Button *actionBtn = nullptr;
    std::shared_ptr<UploadTableHeaderViewDelegate> uploadTableHeaderViewDelegate;
    bool failedState = false;

private:
    void mediaUploadIncrement();
    void showFailure(qint64 count);
    void showSuccess();
    void finishUploads();
    void registerObservers();
    void unregisterObservers();

    QList<Platform::NotificationCenter::ObserverToken> observers;
};

// The feed's upload header while pending posts exist, its button opening the pending posts; none otherwise.
QWidget *makeFeedUploadHeader(FeedTableViewController &feed);
