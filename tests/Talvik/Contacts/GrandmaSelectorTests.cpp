/*
 * Checks how GrandmaSelector turns the stored users into a choice: whom it offers, whom it
 * selects, what it tells its delegate and what it writes to Defaults. The tests put decoded users
 * in Store::User, call loadUsers() and compare the options, the labels, the ids the recorder
 * collected and the remembered id. The store and Defaults outlive a single test, so both fixtures
 * clear them around their work. The second fixture runs at two font scales, places the selector on
 * a screen, opens its sheet and saves pictures of both states.
 */
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/Store.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/Contacts/GrandmaSelector.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>

namespace {

// The user is built by the API decoder from JSON, with the editor flag as the text "1" or "0". A
// null role leaves the key out altogether, which is how a user without a role is made.
UserPtr person(qint64 id, const char *first, const char *role, bool editor)
{
    QJsonObject json{{"id", id}, {"firstname", first}, {"lastname", "Lind"}, {"editor", editor ? "1" : "0"}};
    if (role)
        json.insert("role", role);
    return JSONDecoder::apiDecoder().decode<UserPtr>(QJsonValue(json)).value();
}

class Recorder : public GrandmaSelectorDelegate {
public:
    // Ids in the order of the calls with repeats kept, so two notifications for one user differ
    // from a single one.
    QList<qint64> chosen;
    void grandmaSelectorDidSelect(const UserPtr &user) override { chosen << user->id(); }
};

class GrandmaSelectorTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // gtest builds a new fixture, selector included, for each test, but the stored users and
        // Defaults carry over. A remembered id left behind would change which user a load selects.
        Store::current().removeAllObjects();
        Store::User::clearMemory();
        Defaults::clear();
        recorder = std::make_shared<Recorder>();
        selector.delegate = recorder;
    }
    void TearDown() override
    {
        Defaults::clear();
        Store::current().removeAllObjects();
        Store::User::clearMemory();
        UITest::TearDown();
    }

    // Keeps the selector's order, so comparing the list checks the order as well as who is in it.
    QStringList shownOptions() const
    {
        QStringList names;
        for (const auto &option : selector.options())
            names << option->display();
        return names;
    }

    GrandmaSelector selector;
    std::shared_ptr<Recorder> recorder;
};

// Only the tablet users the relative edits are offered, in stored order; the one chosen last is selected when it is
// still there, else the first, and whichever is shown becomes the remembered choice.
TEST_F(GrandmaSelectorTest, OffersEditableTabletUsersAndRemembersTheOneShown)
{
    // Users 1 and 5 fall out by role and user 3 by the editor flag, which leaves 2 and 4.
    Store::User::setList({person(1, "Rolf", "companion", true), person(2, "Gerd", "grandma", true),
                          person(3, "Gro", "grandma", false), person(4, "Grete", "grandma", true),
                          person(5, "Nils", nullptr, true)});
    struct Case {
        const char *name;
        std::optional<qint64> stored;
        qint64 selected;
    };
    // In the last case id 3 is still in the store but is not offered, so the choice falls back to
    // the first option, 2.
    const Case cases[] = {
        {"nothing stored", std::nullopt, 2},
        {"stored one still there", 4, 4},
        {"stored one removed", 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One selector serves all the cases. After the first case 2 is selected, yet the second
        // expects 4, so the stored id has to win over the selection left from the load before.
        recorder->chosen.clear();
        Defaults::setLastSelectedEditableGrandmaID(c.stored);
        selector.loadUsers();
        EXPECT_EQ(shownOptions(), QStringList({"Gerd Lind", "Grete Lind"}));
        ASSERT_TRUE(selector.selectedGrandma());
        EXPECT_EQ(selector.selectedGrandma()->id(), c.selected);
        EXPECT_EQ(selector.nameLabel()->text(), c.selected == 2 ? "Gerd Lind" : "Grete Lind");
        EXPECT_EQ(recorder->chosen, QList<qint64>{c.selected});
        // In the last case 3 was stored and 2 is read back, which shows that loading also writes
        // the fallback.
        EXPECT_EQ(Defaults::lastSelectedEditableGrandmaID(), c.selected);
        EXPECT_FALSE(selector.chevron()->isHidden());
    }
    EXPECT_EQ(selector.headerLabel()->text(), "Lorvane User");
}

TEST_F(GrandmaSelectorTest, NoneOrOneTabletUser)
{
    // No user has this id, so finding it again after the load means that nothing was written over
    // it.
    Defaults::setLastSelectedEditableGrandmaID(99);
    Store::User::setList({person(1, "Rolf", "companion", true)});
    selector.loadUsers();
    EXPECT_TRUE(selector.options().empty());
    EXPECT_FALSE(selector.selectedGrandma());
    EXPECT_EQ(selector.nameLabel()->text(), "");
    EXPECT_TRUE(recorder->chosen.isEmpty());
    EXPECT_EQ(Defaults::lastSelectedEditableGrandmaID(), 99) << "nobody shown, nothing remembered";

    Store::User::setList({person(2, "Gerd", "grandma", true)});
    selector.loadUsers();
    // The recorder has not been cleared since the test began, so this is the only notification
    // from both loads.
    EXPECT_EQ(recorder->chosen, QList<qint64>{2});
    EXPECT_TRUE(selector.chevron()->isHidden());
    // Hiding the chevron does not by itself stop a tap; onTap() has to decline too.
    selector.onTap();
    EXPECT_FALSE(selector.presentedSheet()) << "one tablet user offers nothing to choose";
}

// The same person counts as the same option whatever the name; a person who is not offered clears the selection
// without telling anyone.
TEST_F(GrandmaSelectorTest, WritingTheSelection)
{
    Store::User::setList({person(2, "Gerd", "grandma", true), person(4, "Grete", "grandma", true)});
    selector.loadUsers();
    recorder->chosen.clear();

    selector.setSelectedGrandma(person(4, "Renamed", "grandma", true));
    EXPECT_EQ(selector.selectedGrandma()->id(), 4);
    EXPECT_EQ(recorder->chosen, QList<qint64>{4});
    EXPECT_EQ(Defaults::lastSelectedEditableGrandmaID(), 4);

    // User 7 has the right role and flag and is turned away only because the loaded options lack
    // that id. The recorder is not cleared first, so an unchanged list shows that the clearing was
    // not reported.
    selector.setSelectedGrandma(person(7, "Stranger", "grandma", true));
    EXPECT_FALSE(selector.selectedGrandma());
    EXPECT_EQ(recorder->chosen, QList<qint64>{4});
    EXPECT_EQ(Defaults::lastSelectedEditableGrandmaID(), 4);
}

// The selector at the top of a screen, as the usage screen and the admin tools hold it, with its sheet open: every
// tablet user by name with a check beside the one shown, and nothing cut off at twice the text size.
class GrandmaSelectorLook : public ScaledUITest {
protected:
    void TearDown() override
    {
        // The selector is still null if the test stopped before creating it.
        if (const auto sheet = selector ? selector->presentedSheet() : nullptr)
            sheet->dismiss(false);
        Defaults::clear();
        Store::current().removeAllObjects();
        Store::User::clearMemory();
        ScaledUITest::TearDown();
    }
    // Not owned here: Qt deletes it together with its parent, the screen's view.
    GrandmaSelector *selector = nullptr;
};

TEST_P(GrandmaSelectorLook, OpenSheet)
{
    Store::current().removeAllObjects();
    Store::User::clearMemory();
    Defaults::clear();
    Store::User::setList({person(2, "Ingrid", "grandma", true), person(4, "Sigrid", "grandma", true),
                          person(6, "Astrid Kristoffersen-Bergström", "grandma", true)});
    // Remembering the middle user puts the check on a row other than the first, so the picture
    // tells a stored choice from the fallback.
    Defaults::setLastSelectedEditableGrandmaID(4);
    auto screen = std::make_shared<UIViewController>();
    auto *column = new QVBoxLayout(screen->view());
    column->setContentsMargins(16, 16, 16, 16);
    selector = new GrandmaSelector(screen->view());
    column->addWidget(selector);
    column->addStretch();
    show(screen);
    selector->loadUsers();
    settle();
    // The scale is part of the name, as in grandma-selector-2.0, so the two runs do not overwrite
    // each other's pictures.
    TestScreenshots::save(QStringLiteral("grandma-selector-%1").arg(GetParam(), 0, 'f', 1));
    EXPECT_LE(selector->nameLabel()->sizeHint().width(), selector->width());

    selector->onTap();
    const auto sheet = selector->presentedSheet();
    ASSERT_TRUE(sheet);
    QStringList offered;
    for (const auto &action : sheet->actions())
        offered << action->title();
    // Three users give four actions, in stored order with Cancel last.
    EXPECT_EQ(offered, QStringList({"Ingrid Lind", "Sigrid Lind", "Astrid Kristoffersen-Bergström Lind", "Cancel"}));
    settle();
    TestScreenshots::save(QStringLiteral("grandma-selector-open-%1").arg(GetParam(), 0, 'f', 1));
}

INSTANTIATE_TEST_SUITE_P(FontScales, GrandmaSelectorLook, ::testing::Values(1.0, 2.0));

} // namespace
