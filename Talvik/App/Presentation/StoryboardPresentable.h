#pragma once

#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UITypeName.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

#include <concepts>
#include <memory>
#include <variant>

// A controller that storyboards make by identifier; its identifier is its type name. Adopt it virtually, as
// StoryboardControllerPresentable does, so that adopting both gives one.
class StoryboardControllerInstantiable {
public:
    virtual ~StoryboardControllerInstantiable() = default;

    // The scene identifier of the adopter T: its unqualified type name.
    template <class T>
    static QString name()
    {
        return UITypeName::of<T>();
    }
};

template <class T>
concept StoryboardInstantiable = std::derived_from<T, StoryboardControllerInstantiable>;

// A controller made from a storyboard by its type name and handed one `Object` before it is shown; a flow that
// takes nothing adopts it without one.
template <class Object = std::monostate>
class StoryboardControllerPresentable : public virtual StoryboardControllerInstantiable {
public:
    using PresentedObject = Object;
    virtual void viewWillPresent(const Object &object) = 0;
};

// A storyboard descriptor: an empty type named after its storyboard plus "Storyboard" (PostDetailStoryboard is
// the storyboard "PostDetail") that builds the storyboard in its own makeStoryboard(), once.
template <class Descriptor>
struct StoryboardPresentable {
    static QString name() { return UITypeName::of<Descriptor>().chopped(10); }

    static std::shared_ptr<const UIStoryboard> storyboard()
    {
        static const std::shared_ptr<const UIStoryboard> board = Descriptor::makeStoryboard();
        return board;
    }

    // The scene named after T, when it is a T.
    template <StoryboardInstantiable T>
    static std::shared_ptr<T> instance()
    {
        return std::dynamic_pointer_cast<T>(
            storyboard()->instantiateViewController(StoryboardControllerInstantiable::name<T>()));
    }

    // A segue of another feature's storyboard, from its scene `From` to the scene `To` of this one: `To` is made
    // here, with this storyboard, so that the segues it performs in turn are this feature's.
    template <class From, class To>
    static UIStoryboard::Segue segueTo(UIStoryboardSegue::Kind kind = UIStoryboardSegue::Kind::show)
    {
        UIStoryboard::Segue segue;
        segue.identifier = UIStoryboard::Builder::identifier<From, To>();
        segue.kind = kind;
        segue.destinationFactory = [] { return storyboard()->template instantiate<To>(); };
        return segue;
    }

    // Makes the scene, hands it the object, then shows it above everything.
    template <class T>
    static void present(const typename T::PresentedObject &object = {})
    {
        if (auto controller = instance<T>())
            show(controller, object);
    }

protected:
    // `presented` runs once the presentation has ended.
    template <class T>
    static void show(const std::shared_ptr<T> &controller, const typename T::PresentedObject &object,
                     std::function<void()> presented = {})
    {
        controller->viewWillPresent(object);
        TopLevelPresentable::present(controller, true, false, UIScreen::main().bounds(), std::nullopt,
                                     std::move(presented));
    }
};

// A descriptor whose storyboard starts with an `Initial` controller.
template <class Descriptor, class Initial>
struct StoryboardInitialControllerPresentable : StoryboardPresentable<Descriptor> {
    using InitialViewController = Initial;

    static void present(const typename Initial::PresentedObject &object = {})
    {
        auto controller = std::dynamic_pointer_cast<Initial>(
            StoryboardPresentable<Descriptor>::storyboard()->instantiateInitialViewController());
        if (controller)
            StoryboardPresentable<Descriptor>::show(controller, object);
    }
};
