#pragma once

#include "Core/API/Response/Grandma/GetUsageResponse.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Talvik/App/Card/CardViewController.h"

#include <QList>

class ActivityIndicatedImageView;
class SkeletonStyledLabel;
class StyledLabel;

// The tablet user's three most-used apps of the last 30 days as a card: per row its rank, icon, name and time, in
// the order the server sends them. It shows only what the usage screen posts.
class UsageTopAppsViewController : public CardViewController, public virtual Notifiable {
    Q_OBJECT
public:
    static constexpr int rows = 3;
    static inline const QString iconSizeSpec = QStringLiteral("rgba_128s.png");

    ~UsageTopAppsViewController() override;

    StyledLabel *mostUsedAppsLabel = nullptr;
    StyledLabel *last30DaysLabel = nullptr;
    SkeletonStyledLabel *firstLabel = nullptr;
    SkeletonStyledLabel *secondLabel = nullptr;
    SkeletonStyledLabel *thirdLabel = nullptr;
    QList<SkeletonStyledLabel *> usageHoursLabels;
    QList<SkeletonStyledLabel *> appNameLabels;
    QList<ActivityIndicatedImageView *> appImageViews;

    void showLoading();
    // The top apps; none changes nothing.
    void showData(const std::optional<QList<TopApps>> &apps);
    // After a failed request, or with no tablet user to show: the ranks, default icons and blank rows.
    void showUnavailable();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showRows(const QList<TopApps> &apps);
};
