/*
 * Builds the card's three rows in code and fills them from three notifications: new data, loading
 * and unavailable. loadView makes the labels and icon views and files them in lists by row, and
 * viewDidLoad registers the handlers that write into those lists. Data and the unavailable state
 * both end in showRows, which writes each row afresh, so nothing of an earlier state stays behind.
 * Icons load asynchronously, so each path that changes a row also deals with a load that may still
 * be under way.
 */
#include "Talvik/Usage/UsageTopAppsViewController.h"

#include "Core/Extension/TimeIntervalExt.h"
#include "Core/Localization/Categories/Usage.h"
#include "Core/Module/Notification/Name/UsageNotificationName.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QGridLayout>
#include <QVBoxLayout>

UsageTopAppsViewController::~UsageTopAppsViewController()
{
    // The handlers registered in viewDidLoad capture this object, so they have to be gone before
    // it is.
    unregisterFrom(NotificationNameExt::usageTopAppsUsage());
    unregisterFrom(NotificationNameExt::usageLoading());
    unregisterFrom(NotificationNameExt::usageUnavailable());
}

void UsageTopAppsViewController::loadView()
{
    UIViewController::loadView();
    QWidget *card = view();
    UILayer::of(card)->setBackgroundColor(Qt::white);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    mostUsedAppsLabel = new StyledLabel(QString(), card);
    mostUsedAppsLabel->setTextStyle(QStringLiteral("Headline"));
    mostUsedAppsLabel->setNumberOfLines(0);
    last30DaysLabel = new StyledLabel(QString(), card);
    last30DaysLabel->setTextStyle(QStringLiteral("Footnote"));
    last30DaysLabel->setTextColor(UIColor::textGrayDark());
    last30DaysLabel->setNumberOfLines(0);
    column->addWidget(mostUsedAppsLabel);
    column->addWidget(last30DaysLabel);
    column->addSpacing(8);

    auto *table = new QGridLayout;
    table->setHorizontalSpacing(12);
    table->setVerticalSpacing(10);
    // The name's column takes all spare width, which keeps the rank and icon at their own size and
    // pushes the hours to the card's edge.
    table->setColumnStretch(2, 1);
    const QFontMetrics metrics(UIFont::preferredFont(UIFont::TextStyle::body));
    // At a large text size the time goes under the app's name, which keeps the width of the row for itself, and the
    // icon stops growing.
    const bool stacked = UIFont::fontScale() >= 1.5;
    // Unstacked, the icon is two text lines high but at least 40: a line height of 17 gives 34 and
    // so 40, one of 24 gives 48.
    const int icon = stacked ? 56 : qMax(40, metrics.height() * 2);
    for (int row = 0; row < rows; ++row) {
        auto *rank = new SkeletonStyledLabel(card);
        rank->setTextStyle(QStringLiteral("CalloutSemibold"));
        auto *image = new ActivityIndicatedImageView(card);
        image->setFixedSize(icon, icon);
        // The corner radius follows the size: 8 for an icon of 40.
        image->setCornerRadius(float(icon) / 5);
        auto *name = new SkeletonStyledLabel(card);
        name->setTextStyle(QStringLiteral("Body"));
        name->setNumberOfLines(0);
        auto *hours = new SkeletonStyledLabel(card);
        hours->setTextStyle(QStringLiteral("Subheadline"));
        hours->setTextColor(UIColor::textGrayDark());
        // Beside the name the time lines up at the card's right edge; under the name it starts
        // where the name starts.
        hours->setTextAlignment((stacked ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        table->addWidget(rank, row, 0);
        table->addWidget(image, row, 1);
        if (stacked) {
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(name);
            texts->addWidget(hours);
            table->addLayout(texts, row, 2);
        } else {
            table->addWidget(name, row, 2);
            table->addWidget(hours, row, 3);
        }
        (row == 0 ? firstLabel : row == 1 ? secondLabel : thirdLabel) = rank;
        // The three lists grow together, so an index in any of them is the row number. showRows
        // relies on this to match an app to its row.
        appImageViews.append(image);
        appNameLabels.append(name);
        usageHoursLabels.append(hours);
    }
    column->addLayout(table);
}

void UsageTopAppsViewController::viewDidLoad()
{
    CardViewController::viewDidLoad();
    mostUsedAppsLabel->setText(LocalizedString::Usage::mostUsedApplications());
    last30DaysLabel->setText(LocalizedString::Usage::inTheLast30Days());
    // The handlers write to views that loadView creates, so they are registered here, once those
    // exist.
    registerFor(NotificationNameExt::usageTopAppsUsage(),
                [this](const std::optional<QList<TopApps>> &apps) { showData(apps); });
    registerFor(NotificationNameExt::usageLoading(), [this] { showLoading(); });
    registerFor(NotificationNameExt::usageUnavailable(), [this] { showUnavailable(); });
}

void UsageTopAppsViewController::showLoading()
{
    for (SkeletonStyledLabel *rank : {firstLabel, secondLabel, thirdLabel})
        rank->skeletonize();
    for (ActivityIndicatedImageView *image : appImageViews) {
        // An icon still on its way would otherwise land on the loading row.
        image->dropPendingLoads();
        // Clearing comes after dropping the pending load, so the row stays without an icon until
        // showRows sets one.
        image->setImage(UIImage());
    }
    for (SkeletonStyledLabel *label : appNameLabels)
        label->skeletonize();
    for (SkeletonStyledLabel *label : usageHoursLabels)
        label->skeletonize();
}

// A missing list and an empty one differ: the first leaves the card as it is, the second reaches
// showRows and blanks every row.
void UsageTopAppsViewController::showData(const std::optional<QList<TopApps>> &apps)
{
    if (apps)
        showRows(*apps);
}

void UsageTopAppsViewController::showUnavailable()
{
    // With no apps, every row falls into showRows' branch for rows without data.
    showRows({});
}

void UsageTopAppsViewController::showRows(const QList<TopApps> &apps)
{
    firstLabel->setText(LocalizedString::Usage::first());
    secondLabel->setText(LocalizedString::Usage::second());
    thirdLabel->setText(LocalizedString::Usage::third());
    // The loops run over the rows, not the apps, so a list of any length fits. With two apps the
    // third row gets blank texts and the default icon; a fourth app is ignored.
    const qsizetype n = apps.size();
    for (qsizetype i = 0; i < usageHoursLabels.size(); ++i)
        usageHoursLabels[i]->setText(i < n ? TimeIntervalExt::timeDescriptorShort(double(apps[i].seconds))
                                           : QStringLiteral(" "));
    for (qsizetype i = 0; i < appNameLabels.size(); ++i)
        appNameLabels[i]->setText(i < n ? apps[i].appName : QStringLiteral(" "));
    for (qsizetype i = 0; i < appImageViews.size(); ++i) {
        ActivityIndicatedImageView *image = appImageViews[i];
        if (i < n && apps[i].mediaKey) {
            // Fetched off the main thread through the image cache; the view shows only its newest request, so an
            // icon that comes after the row has moved on to another app is dropped.
            image->loadImage(apps[i].mediaKey, iconSizeSpec, false, false, [image](const UIImage &shown) {
                // A load that brings no image falls back to the same icon as an app without a
                // media key.
                if (shown.isNull())
                    image->set(UIImageExt::defaultAppIcon(), false, 1.0);
            });
        } else {
            // A load begun for the row's former app could otherwise finish later and cover the
            // default icon.
            image->dropPendingLoads();
            image->set(UIImageExt::defaultAppIcon(), false, 1.0);
        }
    }
}
