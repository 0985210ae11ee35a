// The person's header above one person's posts: what it shows for a contact and for the signed-in user, its clock,
// its tap, and how it fades as the rows scroll over it.
#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/Store.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIView.h"
#include "Talvik/Contacts/ContactDetailHeaderView.h"
#include "Talvik/Feed/UserPostsTableViewController.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/UITest.h"
#include "tests/support/UnnamedButtons.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>

namespace {

std::shared_ptr<User> decodeUser(const QJsonObject &json)
{
    return JSONDecoder::apiDecoder().decode<std::shared_ptr<User>>(QJsonValue(json)).value();
}

// The display text is what the location label must show, and a contact with this place is expected
// to have a running clock.
const QJsonObject bergen{{"id", 3}, {"display", "Bergen, Norway"}, {"timezone", "Europe/Oslo"}};

class RecordingDelegate : public ContactDetailHeaderViewDelegate {
public:
    // Ids in tap order; a call without a user is stored as -1, so it still counts.
    QList<qint64> shown;
    void showInfo(const AccountRef &, const std::shared_ptr<User> &user) override { shown << (user ? user->id() : -1); }
};

// Starts each test from cleared defaults and stores with an in-memory keychain. User 2 is signed
// in, and that id makes the last row of the header test the user's own.
class PersonHeaderTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        Defaults::clear();
        (void)Store::current().removeAllObjects();
        Store::User::clearMemory();
        // Comes after the clearing, so the signed-in user is in place when the test body starts.
        Store::User::setCurrent(decodeUser({{"id", 2}, {"name", "Maren Halvorsen"}}));
    }
    void TearDown() override
    {
        UITest::TearDown();
        Defaults::clear();
        (void)Store::current().removeAllObjects();
        Store::User::clearMemory();
    }
};

TEST_F(PersonHeaderTest, showsAContactWithClockAndTapAndTheSignedInUserWithout)
{
    struct Case {
        const char *what;
        QJsonObject person;
        bool resourcesSetting;
        bool contact;
        QString birthday; // empty: the birthday line is hidden
        bool clock;
        bool resources;
    };
    // The last row has the same place as the first but expects no clock, so a place alone isn't
    // enough. The relative shares the companion role with the signed-in user and still counts as a
    // contact, so the role doesn't separate them.
    const QList<Case> cases = {
        {"tablet user with place and birthday",
         {{"id", 1},
          {"firstname", "Ingrid"},
          {"lastname", "Halvorsen"},
          {"role", "grandma"},
          {"birthday", "1946-03-14"},
          {"location", bergen}},
         true,
         true,
         QStringLiteral("March 14"),
         true,
         true},
        {"tablet user while the resources are off",
         {{"id", 1}, {"role", "grandma"}, {"location", bergen}},
         false,
         true,
         QString(),
         true,
         false},
        {"relative without place or birthday", {{"id", 3}, {"role", "companion"}}, true, true, QString(), false, false},
        {"the signed-in user",
         {{"id", 2}, {"role", "companion"}, {"location", bergen}},
         true,
         false,
         QString(),
         false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before initialize, so the header is filled under this row's setting.
        Defaults::setHelpfulResourcesEnabled(c.resourcesSetting);
        // New for each row, so the tap count starts at zero, and declared outside the header's
        // lifetime because the header is given its address.
        RecordingDelegate delegate;
        auto host = std::make_shared<UIViewController>();
        show(host);
        auto *header = ContactDetailHeaderView::root();
        header->setParent(host->view());
        header->resize(390, 328);
        header->show();
        header->initialize(decodeUser(c.person), &delegate, AccountRef());
        settle();

        EXPECT_EQ(header->nameLabel->text(), decodeUser(c.person)->name());
        EXPECT_EQ(header->locationLabel->text(), c.person.contains("location") ? "Bergen, Norway" : "");
        // isHidden reports the widget's own state, while isVisible would also depend on its
        // ancestors being shown.
        EXPECT_EQ(!header->chevronRight->isHidden(), c.contact);
        // Compared as text, so a failure prints what the helper returned.
        EXPECT_EQ(unnamedIconButtons(header), "");
        EXPECT_EQ(header->isClockRunning(), c.clock);
        EXPECT_EQ(!header->localTimeLabel->isHidden(), c.clock);
        // Only the ending is checked, because the time itself depends on when the test runs.
        if (c.clock) {
            EXPECT_TRUE(header->localTimeLabel->text().endsWith(QStringLiteral(" local time")));
        }
        EXPECT_EQ(!header->birthdayContainer->isHidden(), !c.birthday.isEmpty());
        if (!c.birthday.isEmpty()) {
            EXPECT_EQ(header->birthdayDateLabel->text(), c.birthday);
        }
        EXPECT_EQ(!header->helpfulResourcesButton->isHidden(), c.resources);

        QTest::mouseClick(header->nameLabel, Qt::LeftButton);
        EXPECT_EQ(delegate.shown.size(), c.contact ? 1 : 0) << "only another person's header opens their information";
        header->cleanUp();
        EXPECT_FALSE(header->isClockRunning());
        // Deleting the header also takes it out of the host's view, so the host won't delete it a
        // second time.
        delete header;
    }
}

// A screen that starts its rows further down than the person's header needs: the rows move up to the header.
class InsetPostsScreen : public UserPostsTableViewController {
protected:
    void viewDidLoad() override
    {
        // Set before the base class loads, so it meets an inset that is already there; the test
        // below expects the header's preferred height in its place.
        tableView()->setContentInset(QMargins(0, 300, 0, 0));
        UserPostsTableViewController::viewDidLoad();
    }
};

TEST_F(PersonHeaderTest, theHeaderFadesAsTheRowsCoverIt)
{
    // Stored before the screen is shown, under the id the screen gets as userID.
    Store::User::setList({decodeUser({{"id", 1}, {"name", "Ingrid Halvorsen"}, {"location", bergen}})});
    auto screen = std::make_shared<InsetPostsScreen>();
    screen->userID = 1;
    show(screen);
    ASSERT_TRUE(screen->header());
    // Offsets are set only after the refresh has ended, so the loading can't move the rows between
    // a step and its check.
    ASSERT_TRUE(waitUntil([&] { return !screen->isRefreshing(); }, std::chrono::seconds(10)));
    settle();
    QWidget *content = screen->header()->contentView;
    // The rows start right below the header.
    const double span = screen->tableView()->contentInset().top();
    EXPECT_EQ(span, screen->header()->preferredHeight(screen->tableView()->viewport()->width()));

    struct Step {
        double y;
        // With f = -y / span, the values fit f to the power 1 + 3f, capped at 1. Halfway, f = 0.5
        // gives 0.5 to the power 2.5, or 0.176777; at a tenth, 0.1 to the power 1.3 is about 0.05.
        double alpha;
    };
    // At rest the whole header shows; halfway 0.5 to the power 2.5; at and below the top of the rows it stays.
    const QList<Step> steps = {{-span, 1.0},   {-span / 2, 0.176777}, {0, 0.176777},
                               {80, 0.176777}, {-span - 100, 1.0},    {-span / 10, std::pow(0.1, 1.3)}};
    // The order matters: offsets 0 and 80 keep the alpha left by the halfway step. The last two
    // steps show that the fade follows the offset again once it is negative.
    for (const Step &step : steps) {
        screen->tableView()->setContentOffset(QPointF(0, step.y));
        EXPECT_NEAR(UIViewExt::alpha(content), step.alpha, 1e-4) << step.y;
    }

    // A background without subviews is left alone.
    screen->tableView()->setBackgroundView(new QWidget);
    // Scrolling makes the screen handle a background with no child to fade; header() then has to
    // give null.
    screen->tableView()->setContentOffset(QPointF(0, -span));
    EXPECT_EQ(screen->header(), nullptr);
}

} // namespace
