#pragma once

#include <QString>

// The root controller of a main tab: the tab's title.
class TabTitleable {
public:
    virtual ~TabTitleable() = default;
    virtual QString titleText() const = 0;
};
