#pragma once

#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Main/TabTitleable.h"

// The tab root controllers of the main tab bar. Each tab's own screens come with its feature; until then a tab
// shows its navigation controller with an empty screen under the tab's title.
class FeedNavigationController : public UINavigationController, public TabTitleable {
    Q_OBJECT
public:
    FeedNavigationController();
    QString titleText() const override;
};

class ShareViewController : public UIViewController, public TabTitleable {
    Q_OBJECT
public:
    QString titleText() const override;
};

class ContactsNavigationController : public UINavigationController, public TabTitleable {
    Q_OBJECT
public:
    ContactsNavigationController();
    QString titleText() const override;
};

class TidewellNavigationController : public UINavigationController, public TabTitleable {
    Q_OBJECT
public:
    TidewellNavigationController();
    QString titleText() const override;
};
