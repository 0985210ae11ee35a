#pragma once

#include <functional>
#include <type_traits>

class UIViewController;

// The one input a screen takes when a segue opens it. A screen that takes one names it in a small route header
// beside it, which its openers include:
//
//     template <> struct UIRoute<PostDetailViewController> { using Input = PostDetailData; };
//
// and adopts UIRouteDestination<PostDetailViewController>, whose receive() gets the input before the source's
// prepare and before the screen's view loads. A segue to a screen with a route takes exactly its input; a segue to
// a screen without one takes none (UIRouteInput::to does not compile for it).
template <class Destination>
struct UIRoute;

template <class Destination>
concept UIRouted = requires
{
    typename UIRoute<Destination>::Input;
};

template <class Destination>
class UIRouteDestination {
public:
    using Input = typename UIRoute<Destination>::Input;
    virtual ~UIRouteDestination() = default;
    virtual void receive(const Input &input) = 0;
};

// A typed input on its way with a segue: the storyboard hands it to the destination without knowing its type.
class UIRouteInput {
public:
    UIRouteInput() = default;

    template <UIRouted Destination>
    static UIRouteInput to(typename UIRoute<Destination>::Input input)
    {
        UIRouteInput route;
        route.deliver = [input = std::move(input)](auto &destination) {
            auto *routed = dynamic_cast<UIRouteDestination<Destination> *>(&destination);
            if (routed)
                routed->receive(input);
            return routed != nullptr;
        };
        return route;
    }

    bool isEmpty() const { return !deliver; }
    // False when the destination does not take this input: a storyboard whose segue leads elsewhere than its name.
    bool deliverTo(UIViewController &destination) const { return !deliver || deliver(destination); }

private:
    std::function<bool(UIViewController &)> deliver;
};
