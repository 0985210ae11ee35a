#include "Core/Localization/Categories/Notification.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UISwitch.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/Notifications/NotificationPreferenceCell.h"
#include "Talvik/Notifications/NotificationsBadgeUpdatable.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/UI/Badge/BadgeBarButtonItem.h"
#include "tests/support/UITest.h"

#include <limits>

namespace {

struct RecordingDelegate : NotificationPreferenceCellDelegate {
    QList<NotificationType::Push> changes;
    void onValueChanged(NotificationType::Push forType, UISwitch *) override { changes << forType; }
};

// The settings screen's part in the cell's life: one row per preference, in display order.
class PreferenceList : public UITableViewController {
public:
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

protected:
    void viewDidLoad() override
    {
        UITableViewController::viewDidLoad();
        tableView()->registerCell<NotificationPreferenceCell>();
    }
    int numberOfRowsInSection(UITableView &, int) override { return int(NotificationType::pushValues().size()); }
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &path) override
    {
        auto *cell = dequeue<NotificationPreferenceCell>(path);
        const NotificationType::Push type = NotificationType::pushValues().at(path.row);
        cell->initialize(type, LocalizedString::Notification::label(type), delegate);
        cell->handleResult(type == NotificationType::Push::games);
        return cell;
    }
};

class NotificationPreference : public ScaledUITest { };

} // namespace

// The cell shows what it is told, in order and without reporting it, and hands the person's change on.
TEST_P(NotificationPreference, CellRelaysChangesAndShowsResults)
{
    auto screen = std::make_shared<PreferenceList>();
    show(screen);
    settle();
    auto *games = dynamic_cast<NotificationPreferenceCell *>(screen->tableView()->cellForRow({0, 6}));
    ASSERT_NE(games, nullptr);
    EXPECT_TRUE(games->switchControl->isOn());
    games->handleResult(true);
    games->handleResult(false);
    EXPECT_TRUE(games->switchControl->isOn()) << "the result shows only once the main queue runs";
    settle();
    EXPECT_FALSE(games->switchControl->isOn());
    EXPECT_TRUE(screen->delegate->changes.isEmpty());

    games->switchControl->click();
    EXPECT_EQ(screen->delegate->changes, QList<NotificationType::Push>{NotificationType::Push::games});
    games->handleResult(true);
    saveScreenshot(QStringLiteral("notifications-5-preferences-%1").arg(GetParam(), 0, 'f', 1));
}

// The bell follows the server's count: outlined without a badge below 1, a badge with the count from 1 on.
// The bell shows the server's count once the bar has laid it out, again on each new view the bar makes for it, and
// drops the badge at zero.
TEST_P(NotificationPreference, BellFollowsTheUnreadCount)
{
    UIViewController owner;
    auto item = NotificationsBadgeUpdatable::makeBarButtonItem(owner);
    auto *bell = dynamic_cast<BadgeBarButtonItem *>(item.get());
    ASSERT_NE(bell, nullptr);
    Store::Notification::setUnreadCount(3);
    settle();
    EXPECT_EQ(bell->tintColor(), UIColor::brandAccessible());
    EXPECT_EQ(bell->badgeLayer(), nullptr) << "no view yet";

    QWidget bar;
    bar.resize(200, 44);
    auto *first = new QWidget(&bar);
    first->setGeometry(150, 0, 44, 44);
    bell->setView(first);
    settle();
    ASSERT_NE(bell->badgeLayer(), nullptr);
    delete first;
    settle();
    EXPECT_EQ(bell->badgeLayer(), nullptr);
    auto *second = new QWidget(&bar);
    second->setGeometry(150, 0, 44, 44);
    bell->setView(second);
    settle();
    ASSERT_NE(bell->badgeLayer(), nullptr) << "the bar's new view carries the count";
    EXPECT_EQ(bell->badgeLayer()->parentWidget(), &bar);

    Store::Notification::setUnreadCount(0);
    settle();
    EXPECT_EQ(bell->tintColor(), QColor(Qt::black));
    EXPECT_EQ(bell->badgeLayer(), nullptr);

    // Counts beyond what a badge can hold show as many, never as a small or negative number.
    struct Case {
        qint64 count;
        bool badge;
        const char *digit;
    };
    for (const Case &c : {Case{-4, false, ""}, Case{7, true, "7"}, Case{2147483648LL, true, ""},
                          Case{4294967297LL, true, ""}, Case{std::numeric_limits<qint64>::max(), true, ""}}) {
        Store::Notification::setUnreadCount(c.count);
        settle();
        ASSERT_EQ(bell->badgeLayer() != nullptr, c.badge) << c.count;
        if (c.badge) {
            const auto *digit = bell->badgeLayer()->findChild<BadgeTextLayer *>();
            ASSERT_TRUE(digit);
            EXPECT_EQ(digit->string(), QString::fromLatin1(c.digit)) << c.count;
        }
    }
}

// What the bar draws: with unread notices the filled bell in the accessible brand colour, without them the outlined
// bell in black.
TEST_P(NotificationPreference, BellIsDrawnInTheColourOfItsCount)
{
    // Whether the bell's drawing holds a pixel of about this colour.
    const auto draws = [](QWidget *view, const QColor &colour) {
        const QImage image = view->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                        + std::abs(c.blue() - colour.blue())
                    < 24)
                    return true;
            }
        return false;
    };
    UIViewController owner;
    UINavigationItem navigation;
    auto item = NotificationsBadgeUpdatable::makeBarButtonItem(owner);
    navigation.setRightBarButtonItem(item);
    UINavigationBar bar;
    bar.resize(390, UINavigationBar::barHeight);
    bar.show(&navigation, QString(), false);
    bar.QWidget::show();
    for (const qint64 count : {3, 0}) {
        Store::Notification::setUnreadCount(count);
        settle();
        ASSERT_TRUE(item->view());
        const bool unread = count > 0;
        EXPECT_EQ(draws(item->view(), UIColor::brandAccessible()), unread) << count;
        EXPECT_EQ(draws(item->view(), Qt::black), !unread) << count;
        const auto *badge = dynamic_cast<BadgeBarButtonItem &>(*item).badgeLayer();
        EXPECT_EQ(badge && badge->isVisible(), unread) << count;
    }
}

INSTANTIATE_TEST_SUITE_P(FontScales, NotificationPreference, ::testing::Values(1.0, 2.0));
