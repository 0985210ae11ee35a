#pragma once

#include "Platform/UI/UIViewController.h"

#include <optional>
#include <utility>
#include <vector>

class UITabBarController;

// The main tab bar's four tab root controllers and which of them are shown, as a bit set.
class MainControllers {
public:
    enum class Tab { feed = 1, share = 2, contact = 4, tidewell = 8 };
    static int rawValue(Tab tab) { return int(tab); }
    static std::optional<Tab> fromRawValue(int value);

    // The bit each tab adds to the enabled set at the moment of reading: the daily activity only while the server
    // enables it.
    struct Enabled {
        static int feed() { return 1; }
        static int share() { return 2; }
        static int contact() { return 4; }
        static int tidewell();
        static int getBitMask() { return feed() | share() | contact() | tidewell(); }
    };

    // Takes the tab bar's first four controllers by position: feed, share, contacts, daily activity.
    explicit MainControllers(UITabBarController &delegate);

    int enabled = 0;
    UITabBarController *delegate = nullptr;

    // The enabled tabs' controllers, in the order feed, share, contact, tidewell.
    std::vector<UIViewController::Ptr> viewControllers() const;
    UIViewController::Ptr shareController() const;
    // Whether or not the tab is enabled.
    UIViewController::Ptr controller(Tab tab) const;
    void enable(Tab tab) { enabled |= rawValue(tab); }
    void disable(Tab tab) { enabled &= ~rawValue(tab); }

private:
    std::vector<std::pair<Tab, UIViewController::Ptr>> controllers;
};
