#pragma once

#include "Core/Model/Location.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/TargetType/LocationAPI.h"

#include <memory>

class QListWidget;
class UserInfoViewController;

// Finds a place for the relative's profile: from the fourth character typed the backend is asked for the places
// whose names hold the text. One search runs at a time; a text typed meanwhile is searched once it ends, and a reply
// for a text no longer in the field is dropped. A chosen place goes back to the profile.
class LocationSearchViewController : public UIViewController,
                                     public UISearchBarDelegate,
                                     public LocationAPIConsumer,
                                     public StoryboardControllerInstantiable {
    Q_OBJECT
public:
    static constexpr int minimumCharacters = 4;

    std::weak_ptr<UserInfoViewController> returnTo;
    UISearchBar *searchBar = nullptr;
    QListWidget *locationTableView = nullptr;

    const QList<Location> &results() const { return locationDataSource; }
    bool isSearching() const { return !searching.expired(); }
    void choose(int row);

    void textDidChange(UISearchBar &, const QString &text) override;
    void searchBarSearchButtonClicked(UISearchBar &) override;
    void searchBarCancelButtonClicked(UISearchBar &) override;

    // User-perceived characters, so that a letter with its accents counts once.
    static int characterCount(const QString &text);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void search(const QString &term);
    void show(const QList<Location> &places);

    QList<Location> locationDataSource;
    // The search under way: gone when its reply has come, and when the account it was sent for has ended.
    std::weak_ptr<const void> searching;
    QString searchText;
};
