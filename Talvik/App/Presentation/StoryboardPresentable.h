#pragma once

#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UITypeName.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

#include <any>
#include <memory>

// A controller made from a storyboard by its type name and handed one object before it is shown.
class StoryboardControllerPresentable {
public:
    virtual ~StoryboardControllerPresentable() = default;
    virtual void viewWillPresent(const std::any &sender) = 0;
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
    template <class T>
    static std::shared_ptr<T> instance()
    {
        return std::dynamic_pointer_cast<T>(storyboard()->instantiateViewController(UITypeName::of<T>()));
    }

    // Makes the scene, hands it the object, then shows it above everything.
    template <class T>
    static void present(const std::any &object = {})
    {
        if (auto controller = instance<T>())
            show(controller, object);
    }

protected:
    template <class T>
    static void show(const std::shared_ptr<T> &controller, const std::any &object)
    {
        controller->viewWillPresent(object);
        TopLevelPresentable::present(controller, true, false, UIScreen::main().bounds(), std::nullopt, {});
    }
};

// A descriptor whose storyboard starts with an `Initial` controller.
template <class Descriptor, class Initial>
struct StoryboardInitialControllerPresentable : StoryboardPresentable<Descriptor> {
    using InitialViewController = Initial;

    static void present(const std::any &object = {})
    {
        auto controller = std::dynamic_pointer_cast<Initial>(
            StoryboardPresentable<Descriptor>::storyboard()->instantiateInitialViewController());
        if (controller)
            StoryboardPresentable<Descriptor>::show(controller, object);
    }
};
