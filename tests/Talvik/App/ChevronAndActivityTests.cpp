/*
 * Drives the chevron selector and the activity overlay directly and reads back their labels, sheet
 * actions and delegate calls. In the fixture one selector reports to one recorder, which turns
 * every report into a string, so a whole test's choices can be compared as a single ordered list.
 * Sheet choices are made by running the alert actions in code, with animations off, and windows
 * still showing are hidden after each test.
 */
#include "Core/Localization/LocalizedString.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Activity/ActivityViewController.h"
#include "Talvik/App/Chevron/ChevronSelector.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/Screenshots.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Identity is the id alone, so two objects with the same id and different names count as the same
// option. The tests use this to tell matching by equals from matching by pointer.
struct Person : ChevronSelectable {
    int id;
    QString name;
    Person(int id, QString name)
        : id(id)
        , name(std::move(name))
    {
    }
    QString display() const override { return name; }
    bool equals(const ChevronSelectable &other) const override
    {
        // The cast gives null for an option of another type, which then compares as unequal
        // instead of being read as a Person.
        auto *person = dynamic_cast<const Person *>(&other);
        return person && person->id == id;
    }
};

struct SelectionRecorder : ChevronSelectorDelegate {
    QStringList calls;
    void chevronSelectorDidSelect(const std::shared_ptr<ChevronSelectable> &option) override
    {
        calls << option->display();
    }
    void chevronSelectorDidCancel() override { calls << "cancel"; }
};

class ChevronSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        UIScreen::main().resize(TestScreenshots::screenSize());
        recorder = std::make_shared<SelectionRecorder>();
        // The selector does not keep its delegate alive, so the recorder member of the fixture has
        // to.
        selector.delegate = recorder;
    }
    void TearDown() override
    {
        for (const auto &shown : UIScreen::main().windows())
            shown->setHidden(true);
        // Several rounds let events run that were queued while earlier ones were handled.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    std::shared_ptr<Person> ann = std::make_shared<Person>(1, QStringLiteral("Ann"));
    std::shared_ptr<Person> olav = std::make_shared<Person>(2, QStringLiteral("Olav"));
    std::shared_ptr<SelectionRecorder> recorder;
    ChevronSelector selector;
};

TEST_F(ChevronSelectorTest, FillingSelectsTheGivenOrFirstOptionAndAStrangerClearsSilently)
{
    selector.setOptions({ann});
    EXPECT_EQ(selector.nameLabel()->text(), "Ann");
    EXPECT_TRUE(selector.chevron()->isHidden()) << "one option: no sheet to open";
    selector.onTap();
    EXPECT_FALSE(selector.presentedSheet());

    // This object is not in the list but equals olav by id. The label then reads "Olav again", so
    // the selector holds the object passed in, not its match from the list.
    selector.setOptions({ann, olav}, std::make_shared<Person>(2, QStringLiteral("Olav again")));
    EXPECT_FALSE(selector.chevron()->isHidden());
    EXPECT_EQ(selector.nameLabel()->text(), "Olav again");

    // Id 3 matches neither option, so the selection becomes null and the label empties.
    selector.setOptions({ann, olav}, std::make_shared<Person>(3, QStringLiteral("Eve")));
    EXPECT_EQ(selector.selectedOption(), nullptr);
    EXPECT_EQ(selector.nameLabel()->text(), "");

    selector.setOptions({});
    // The first two fills report one choice each; the stranger and the empty list add nothing.
    EXPECT_EQ(recorder->calls, QStringList({"Ann", "Olav again"}));
}

TEST_F(ChevronSelectorTest, SheetListsOptionsChecksTheChosenOneAndReportsEveryChoice)
{
    selector.setOptions({ann, olav});
    selector.onTap();
    auto sheet = selector.presentedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferredStyle(), UIAlertController::Style::actionSheet);
    ASSERT_EQ(sheet->actions().size(), 3u);
    EXPECT_EQ(sheet->actions()[2]->title(), LocalizedString::cancel());
    EXPECT_EQ(sheet->actions()[2]->style(), UIAlertAction::Style::cancel);

    sheet->actions()[0]->run(); // Ann again
    sheet->actions()[1]->run();
    sheet->actions()[2]->run();
    // The first "Ann" comes from setOptions picking the first option, the second from running her
    // row, so choosing the current option again is still reported.
    EXPECT_EQ(recorder->calls, QStringList({"Ann", "Ann", "Olav", "cancel"}));
    EXPECT_EQ(selector.nameLabel()->text(), "Olav");

    // Only the chosen option's row asks for the check image.
    auto chosen = selector.createAction(olav), other = selector.createAction(ann);
    // Comparing against the named image keeps the check valid even where that image cannot be
    // loaded.
    EXPECT_EQ(chosen->image().isNull(), UIImage::named(QStringLiteral("check")).isNull());
    EXPECT_TRUE(other->image().isNull());
    selector.setSelectedOption(nullptr);
    EXPECT_TRUE(selector.createAction(olav)->image().isNull());
}

TEST_F(ChevronSelectorTest, ChoicesAfterTheSelectorWentOrWithoutDelegateDoNothing)
{
    auto owned = std::make_unique<ChevronSelector>();
    owned->setOptions({ann, olav});
    auto action = owned->createAction(olav);
    // The action outlives its selector here, and running it must not reach the destroyed object.
    owned.reset();
    action->run();

    std::weak_ptr<SelectionRecorder> weak = recorder;
    recorder.reset();
    EXPECT_TRUE(weak.expired()) << "the selector does not keep its delegate";
    selector.setOptions({ann, olav});
    selector.createAction(olav)->run();
    EXPECT_EQ(selector.nameLabel()->text(), "Olav");
}

// The chevron after the name is as large beside it at twice the text size as at the usual size.
TEST(ChevronSelectorScale, ChevronGrowsWithTheName)
{
    // A fresh selector is built after each scale change, so its font and chevron are made at that
    // scale. The cast avoids integer division.
    const auto ratio = [](double scale) {
        UIFont::setFontScale(scale);
        ChevronSelector selector;
        return double(selector.chevron()->height()) / selector.nameLabel()->fontMetrics().height();
    };
    const double usual = ratio(1.0);
    const double large = ratio(2.0);
    // The font scale is global, so it goes back to 1 before the check for the sake of later tests.
    UIFont::setFontScale(1.0);
    // The tenth of slack allows for rounding to whole pixels. A 10 pixel chevron beside a 20 pixel
    // line gives 0.5, so the large ratio must reach 0.45; a chevron stuck at 10 beside 40 would
    // give 0.25 and fail.
    EXPECT_GE(large, usual * 0.9);
}

TEST(ActivityOverlayTest, CoversTheScreenWithTheGivenMessageOrItsOwn)
{
    ActivityViewController plain;
    EXPECT_EQ(plain.activityView()->messageLabel()->text(), LocalizedString::loading());
    ActivityViewController loading(QStringLiteral("Preparing 3 photos"));
    EXPECT_EQ(loading.modalPresentationStyle(), UIModalPresentationStyle::overFullScreen);
    EXPECT_EQ(loading.modalTransitionStyle(), UIModalTransitionStyle::crossDissolve);
    EXPECT_EQ(loading.view(), loading.activityView());
    EXPECT_EQ(loading.activityView()->messageLabel()->text(), "Preparing 3 photos");
}

} // namespace
