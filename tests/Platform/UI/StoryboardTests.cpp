/*
 * Builds a small storyboard and checks how its segues move between the screens. The builder
 * registers scenes and connections by type; the fixture instantiates the initial scene and shows
 * it, and the tests then perform segues by identifiers of the form "Source->Destination". A typed
 * input reaches the destination first, and the source's prepare runs after it. Unwind segues go
 * the other way: they look back from the source for the nearest controller that accepts the
 * action. The screens note what they receive so that the tests can compare it.
 */
#include "tests/support/UITest.h"

#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UITabBarController.h"

#include <QVBoxLayout>
#include <QWidget>

namespace {

// Screens of a small flow: a list in a navigation controller, a detail pushed from it, a modal editor presented
// from the detail, and an embedded child inside the detail.
struct Flow {
    QStringList *log = nullptr;
};

// Bottom screen of the flow. Its prepare only records the segue's identifier and sender, and its
// unwind action records which segue came back to it.
class ListViewController : public UIViewController {
public:
    ListViewController() { addUnwindAction(QStringLiteral("unwindToList"), &ListViewController::unwindToList); }
    QStringList prepared;
    std::any lastSender;
    QStringList unwound;
    bool allowUnwind = true;

    void prepare(UIStoryboardSegue &segue) override
    {
        prepared.append(segue.identifier());
        lastSender = segue.sender();
    }
    bool canPerformUnwindSegueAction(const QString &action, UIViewController *from, const std::any &sender) override
    {
        // The flag is asked first, so a test can make the list refuse while its action stays
        // registered.
        return allowUnwind && UIViewController::canPerformUnwindSegueAction(action, from, sender);
    }
    void unwindToList(UIStoryboardSegue &segue) { unwound.append(segue.identifier()); }
};

class DetailViewController : public UIViewController {
public:
    // Registers the same action name as the list, so an unwind from the editor meets two
    // candidates, the detail being the nearer one.
    DetailViewController() { addUnwindAction(QStringLiteral("unwindToList"), &DetailViewController::unwindHere); }
    int item = -1;
    // Off by default, so unwinds pass the detail by unless a test turns it on.
    bool answersUnwind = false;
    QStringList unwound;
    std::shared_ptr<UIViewController> embedded;

    void prepare(UIStoryboardSegue &segue) override
    {
        if (auto *editor = segue.destinationAs<DetailViewController>())
            editor->item = segue.sender().has_value() ? std::any_cast<int>(segue.sender()) : -1;
    }
    bool canPerformUnwindSegueAction(const QString &action, UIViewController *from, const std::any &sender) override
    {
        return answersUnwind && UIViewController::canPerformUnwindSegueAction(action, from, sender);
    }
    void unwindHere(UIStoryboardSegue &segue) { unwound.append(segue.identifier()); }
};

class EditorViewController;

} // namespace

// A template can be specialised only in a namespace that encloses it, so the unnamed namespace is
// closed here and opened again below. The specialisation also stands before the class that uses
// its route, which is why the class is declared ahead.
template <>
struct UIRoute<EditorViewController> {
    using Input = QString;
};

namespace {

// Takes a typed input, and notes when it arrives relative to its presenter's prepare.
class EditorViewController : public UIViewController, public UIRouteDestination<EditorViewController> {
public:
    QString received;
    // Stays null until a presenter's prepare sets it. An input that arrives earlier is stored in
    // received but leaves no event, and the order test relies on that.
    QStringList *events = nullptr;
    void receive(const QString &input) override
    {
        received = input;
        if (events)
            events->append(QStringLiteral("receive"));
    }
};

// An input is checked against the destination's route when the segue is written.
template <class Destination, class Input>
concept Routable = requires(Input input)
{
    // The concept turns false only if to() rejects a type in its declaration. An error inside its
    // body would stop the build instead of giving false.
    UIRouteInput::to<Destination>(input);
};
static_assert(Routable<EditorViewController, QString>);
static_assert(!Routable<EditorViewController, int>);
// DetailViewController has no UIRoute of its own, so no typed input can be made for it, not even a
// QString.
static_assert(!Routable<DetailViewController, QString>);

class BadgeViewController : public UIViewController { };

// Gives the navigation scene a type name of its own, which the storyboard uses to tell scenes
// apart.
class ListNavigationController : public UINavigationController { };

// Connections get their identifiers from the two types, for instance
// "ListViewController->DetailViewController". For the two unwinds that name does not settle where
// they end: both carry the action unwindToList, and the first controller on the way back that
// accepts it receives the segue.
std::shared_ptr<UIStoryboard> flowStoryboard()
{
    using Builder = UIStoryboard::Builder;
    return Builder(QStringLiteral("Flow"))
        .scene<ListNavigationController>()
        .scene<ListViewController>()
        .scene<DetailViewController>()
        .scene<EditorViewController>()
        .scene<BadgeViewController>()
        .root<ListNavigationController, ListViewController>()
        .initial<ListNavigationController>()
        .show<ListViewController, DetailViewController>()
        .presentModally<DetailViewController, EditorViewController>(UIModalPresentationStyle::overFullScreen,
                                                                    UIModalTransitionStyle::crossDissolve)
        .embed<DetailViewController, BadgeViewController>()
        .unwind<EditorViewController, ListViewController>(QStringLiteral("unwindToList"))
        .unwind<DetailViewController, ListViewController>(QStringLiteral("unwindToList"))
        .build();
}

class StoryboardTest : public UITest {
protected:
    void SetUp() override
    {
        // The base set-up has to run before show() is used. A failed ASSERT below leaves SetUp at
        // once, and the test body is then skipped, so the tests can use navigation and list
        // without checking them.
        UITest::SetUp();
        board = flowStoryboard();
        navigation = std::dynamic_pointer_cast<ListNavigationController>(board->instantiateInitialViewController());
        ASSERT_TRUE(navigation);
        list = std::dynamic_pointer_cast<ListViewController>(navigation->topViewController());
        ASSERT_TRUE(list);
        show(navigation);
    }

    std::shared_ptr<DetailViewController> openDetail(const std::any &sender)
    {
        // The result is read right after the segue, so the push has to be done when performSegue
        // returns. If something other than a detail is on top, the cast gives null.
        list->performSegue(QStringLiteral("ListViewController->DetailViewController"), sender);
        return std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
    }

    std::shared_ptr<UIStoryboard> board;
    std::shared_ptr<ListNavigationController> navigation;
    std::shared_ptr<ListViewController> list;
};

TEST_F(StoryboardTest, InstantiatesScenesByTypeNameWithTheirStoryboard)
{
    EXPECT_EQ(list->storyboard(), board);
    EXPECT_TRUE(board->instantiate<EditorViewController>());
    EXPECT_FALSE(board->instantiate<ListViewController>() == nullptr);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((UIStoryboard::Builder::identifier<ListViewController, DetailViewController>()),
              "ListViewController->DetailViewController");
    EXPECT_EQ(list->typeName(), "ListViewController");
}

TEST_F(StoryboardTest, ShowSeguePushesAndPrepareReceivesTheSender)
{
    auto detail = openDetail(42);
    ASSERT_TRUE(detail);
    EXPECT_EQ(list->prepared, QStringList({"ListViewController->DetailViewController"}));
    ASSERT_TRUE(list->lastSender.has_value());
    // any_cast by value throws if the stored type is not exactly int, so the sender has to arrive
    // with its type unchanged.
    EXPECT_EQ(std::any_cast<int>(list->lastSender), 42);
    EXPECT_EQ(detail->storyboard(), board);
}

TEST_F(StoryboardTest, SegueWithoutSenderPassesAnEmptySender)
{
    // Starts with a value in place, so an empty sender afterwards proves that prepare ran and
    // overwrote it.
    list->lastSender = 1;
    openDetail({});
    EXPECT_FALSE(list->lastSender.has_value());
}

TEST_F(StoryboardTest, ModalSegueTakesItsStyleAndPrepareConfiguresTheDestination)
{
    auto detail = openDetail({});
    detail->performSegue(QStringLiteral("DetailViewController->EditorViewController"), 7);
    // The detail performs the segue, but the presentation is found on the navigation controller,
    // its root.
    auto editor = std::dynamic_pointer_cast<EditorViewController>(navigation->presentedViewController());
    ASSERT_TRUE(editor);
    // Nothing here sets a style on the editor; both values come from the presentModally entry in
    // flowStoryboard().
    EXPECT_EQ(editor->modalPresentationStyle(), UIModalPresentationStyle::overFullScreen);
    EXPECT_EQ(editor->modalTransitionStyle(), UIModalTransitionStyle::crossDissolve);
}

TEST_F(StoryboardTest, RouteInputReachesTheDestinationBeforeThePresenterPrepares)
{
    // Notes its own prepare and wires the editor to the same list there. If the input came only
    // after that, the list would read prepare, receive; since it comes before, the list holds
    // prepare alone.
    struct Noting : DetailViewController {
        QStringList events;
        void prepare(UIStoryboardSegue &segue) override
        {
            events.append(QStringLiteral("prepare"));
            if (auto *editor = segue.destinationAs<EditorViewController>())
                editor->events = &events;
        }
    };
    auto detail = std::make_shared<Noting>();
    // This controller was not made by the board, so it has to be given one before it can look up a
    // segue. The identifier below is a plain string and need not match the local class's name.
    detail->setStoryboard(board);
    navigation->pushViewController(detail, false);
    detail->performSegue(QStringLiteral("DetailViewController->EditorViewController"),
                         UIRouteInput::to<EditorViewController>(QStringLiteral("draft")));
    auto editor = std::dynamic_pointer_cast<EditorViewController>(navigation->presentedViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->received, "draft");
    // The input was there before prepare wired the editor up, so only prepare is noted.
    EXPECT_EQ(detail->events, QStringList({"prepare"}));
}

TEST_F(StoryboardTest, UnwindReachesTheNearestControllerThatAcceptsTheAction)
{
    auto detail = openDetail({});
    detail->performSegue(QStringLiteral("DetailViewController->EditorViewController"));
    auto editor = navigation->presentedViewController();
    ASSERT_TRUE(editor);

    // The detail answers the same action but refuses it, so the list below gets it.
    editor->performSegue(QStringLiteral("EditorViewController->ListViewController"), QStringLiteral("saved"));
    EXPECT_EQ(list->unwound, QStringList({"EditorViewController->ListViewController"}));
    EXPECT_TRUE(detail->unwound.isEmpty());
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), list);
}

TEST_F(StoryboardTest, UnwindStopsAtACloserControllerThatAccepts)
{
    auto detail = openDetail({});
    detail->answersUnwind = true;
    detail->performSegue(QStringLiteral("DetailViewController->EditorViewController"));
    navigation->presentedViewController()->performSegue(QStringLiteral("EditorViewController->ListViewController"));
    // The segue is named after the list, yet the detail gets it because it is nearer and accepts.
    // Only the editor closes, so the detail stays on top.
    EXPECT_EQ(detail->unwound, QStringList({"EditorViewController->ListViewController"}));
    EXPECT_TRUE(list->unwound.isEmpty());
    EXPECT_EQ(navigation->topViewController(), detail);
}

TEST_F(StoryboardTest, UnwindThatNobodyAcceptsChangesNothing)
{
    auto detail = openDetail({});
    // The detail refuses by default, so with the list refusing too nobody is left to accept. The
    // unwind must then do nothing, not even pop the detail.
    list->allowUnwind = false;
    detail->performSegue(QStringLiteral("DetailViewController->ListViewController"));
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_TRUE(list->unwound.isEmpty());
}

TEST_F(StoryboardTest, TriggeredSeguesAskShouldPerformSegue)
{
    struct Refusing : ListViewController {
        bool shouldPerformSegue(const QString &, const std::any &) override { return false; }
    };
    auto refusing = std::make_shared<Refusing>();
    refusing->setStoryboard(board);
    navigation->setViewControllers({refusing});
    // triggerSegue asks shouldPerformSegue first, and a refusal leaves the stack as it was. The
    // same segue through performSegue below goes ahead.
    refusing->triggerSegue(QStringLiteral("ListViewController->DetailViewController"));
    EXPECT_EQ(navigation->topViewController(), refusing);
    // Performing in code does not ask.
    refusing->performSegue(QStringLiteral("ListViewController->DetailViewController"));
    EXPECT_NE(navigation->topViewController(), refusing);
}

TEST_F(StoryboardTest, EmbedAddsTheChildIntoTheContainer)
{
    auto detail = openDetail({});
    // The container belongs to the detail's view, which is already on screen.
    auto *container = new QWidget(detail->view());
    auto child = detail->embed(QStringLiteral("DetailViewController->BadgeViewController"), container);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->parentViewController(), detail.get());
    EXPECT_EQ(child->view()->parentWidget(), container);
    // The child must have caught up with its visible parent by the time embed returns, as nothing
    // here waits for the event loop.
    EXPECT_EQ(child->appearance(), UIViewController::Appearance::appeared);
}

// uiProgrammingError asserts through Q_ASSERT, which Qt turns off in every build type but Debug.
#ifndef QT_NO_DEBUG
TEST_F(StoryboardTest, UnknownSegueOrSceneIsAProgrammingError)
{
    // The threadsafe style runs the test program anew for each death check instead of only
    // forking, which matters when the process may hold other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call runs in a child process, so the screens here keep their state for the next check.
    // The text is matched against what the child wrote to its error output.
    EXPECT_DEATH(list->performSegue(QStringLiteral("ListViewController->Nowhere")), "no segue with identifier");
    EXPECT_DEATH(board->instantiateViewController(QStringLiteral("Nowhere")), "doesn't contain a view controller");
    // A storyboard whose segue leads elsewhere than the route it was performed with.
    EXPECT_DEATH(list->performSegue(QStringLiteral("ListViewController->DetailViewController"),
                                    UIRouteInput::to<EditorViewController>(QStringLiteral("x"))),
                 "does not take the input");
}
#endif

} // namespace
