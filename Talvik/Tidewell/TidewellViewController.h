#pragma once

#include "Core/API/Response/Connect/ConnectGrandma.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIPageViewController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/DatePickerViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Tidewell/TidewellLoader.h"

#include <QDate>
#include <QList>
#include <QSize>

#include <optional>

class ActivityIndicatedImageView;
class DateSummaryViewController;
class StyledLabel;
class UIAlertController;
class UIButton;
class UIImageView;

// The daily activity tab: the tablet users the relative follows, one of them selected (a requested one first, then
// the stored one, then the first listed), their photo, name and local time, a bar to reach them, and their days in
// a pager that ends at today. The screen lives as long as the tab bar, also while the tab is hidden.
class TidewellViewController : public UIViewController,
                               public virtual Notifiable,
                               public UIPageViewControllerDataSource,
                               public UIPageViewControllerDelegate,
                               public DatePickerViewDelegate,
                               public virtual StoryboardControllerInstantiable {
    Q_OBJECT
public:
    TidewellViewController();
    ~TidewellViewController() override;

    ActivityIndicatedImageView *profilePhoto = nullptr;
    StyledLabel *nameLabel = nullptr;
    StyledLabel *timeLabel = nullptr;
    UIImageView *chevronImageView = nullptr;
    QWidget *contactView = nullptr;
    QWidget *videoCallView = nullptr;
    StyledLabel *videoCallLabel = nullptr;
    QWidget *voiceCallView = nullptr;
    StyledLabel *voiceCallLabel = nullptr;
    QWidget *emailView = nullptr;
    StyledLabel *emailLabel = nullptr;
    QWidget *smsView = nullptr;
    StyledLabel *smsLabel = nullptr;
    QWidget *nameView = nullptr;
    QWidget *dateSelectorView = nullptr;
    QWidget *pageView = nullptr;
    StyledLabel *emptyLabel = nullptr;
    // Under the empty label while no list could be loaded.
    UIButton *retryButton = nullptr;
    QWidget *headerView = nullptr;
    StyledLabel *tidewellLabel = nullptr;
    StyledLabel *dateLabel = nullptr;
    // The arrow towards later days: faded out and inert while today shows.
    UIButton *rightDateSelectorBtn = nullptr;
    UIButton *leftDateSelectorBtn = nullptr;

    // Set by the tab bar: the next list reply selects this tablet user.
    std::optional<qint64> requestedGrandmaId;

    const QList<ConnectGrandmaPtr> &grandmas() const { return list; }
    ConnectGrandmaPtr selectedGrandma() const { return selected; }
    // Stores the id as the last selected one, or forgets it.
    void setSelectedGrandma(ConnectGrandmaPtr grandma);
    std::shared_ptr<UIPageViewController> pageViewController() const { return pager; }
    // The day the pager settled on by a swipe, an arrow or a pick.
    QDate activeDate() const { return active; }
    bool isEmptyStateVisible() const { return emptyShown; }
    DateSummaryViewController *currentPage() const;
    // The senior sheet or the date picker while one shows.
    std::shared_ptr<UIAlertController> shownSheet() const { return sheetShown.lock(); }

    void onTapRightSelector();
    void onTapLeftSelector();
    void onTapDate();
    void onTapUser();
    void onTapCall();
    void onTapVideoCall();
    void onTapEmail();
    void onTapTextMessage();
    // After a pick or a request while on screen: the list again, then a new page for the active day.
    void reload();
    // On every appearance: the list again, then every page gets the selection anew.
    void refresh();
    void updateSelectedGrandma(const std::optional<qint64> &id);
    void showLocalTime();

    // The selector's text for a day: "Today", "Yesterday" or the long date.
    static QString formatForSelector(const QDate &date);

    // UIPageViewControllerDataSource, UIPageViewControllerDelegate, DatePickerViewDelegate
    UIViewController::Ptr viewControllerBefore(UIPageViewController &, UIViewController &page) override;
    UIViewController::Ptr viewControllerAfter(UIPageViewController &, UIViewController &page) override;
    void didFinishAnimating(UIPageViewController &, bool finished,
                            const std::vector<UIViewController::Ptr> &previousViewControllers,
                            bool transitionCompleted) override;
    void datePickerViewDidConfirm(const QDateTime &date) override;

    void prepare(UIStoryboardSegue &segue) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    enum class Reply { first, refresh, reload };
    void loadGrandmas(Reply reply, std::shared_ptr<DateSummaryViewController> firstPage = nullptr);
    void applyList(Reply reply, QList<ConnectGrandmaPtr> grandmas,
                   const std::shared_ptr<DateSummaryViewController> &firstPage);
    void initContactButtons();
    void initUserSelector();
    void onContactsLoaded();
    void toggleEmptyState(bool enable);
    void showEmptyState();
    void hideEmptyState();
    void rotateChevron(bool open);
    void loadDate(DateSummaryViewController *page);
    std::shared_ptr<DateSummaryViewController> getNewDateSummary(const QDate &date);
    void clearForLogout();
    void fitHeaderToHeight();
    void setCompactHeader(bool compact);
    QDate today() const;

    QList<ConnectGrandmaPtr> list;
    ConnectGrandmaPtr selected;
    std::shared_ptr<UIPageViewController> pager;
    QDate active;
    // The day the selector last showed as today, so that midnight moves "Today" and the arrow.
    QDate settledToday;
    bool emptyShown = false;
    // The header as a name and a row of icons, for large text or a short window; the size it was chosen at.
    bool compactHeader = false;
    QSize compactSize;
    Platform::DateFormatEnvironment::Timer timer;
    std::weak_ptr<UIAlertController> sheetShown;
    // The account logged in now: the tab outlives accounts and follows each next one.
    AccountRef following;
};
