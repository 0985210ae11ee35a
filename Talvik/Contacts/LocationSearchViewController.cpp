/*
 * Searches for places while the user types and hands the chosen one to the profile screen. Typing
 * stores the text in searchText and starts a request unless one is under way; the reply compares
 * its own term with searchText to decide whether to show its results or search again. The list
 * widget and locationDataSource are filled together, so a clicked row is an index into both.
 */
#include "Talvik/Contacts/LocationSearchViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Log/Log.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Response/Location/LocationResponse.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

int LocationSearchViewController::characterCount(const QString &text)
{
    // The finder moves one grapheme at a time and returns -1 past the end, so "e" followed by a
    // combining accent is two code units but counts 1. An empty text counts 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void LocationSearchViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    auto *column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    searchBar = new UISearchBar(view());
    searchBar->setPlaceholder(LocalizedString::Profile::typeInLocation());
    searchBar->setDelegate(this);
    column->addWidget(searchBar);
    locationTableView = new QListWidget(view());
    locationTableView->setFrameShape(QFrame::NoFrame);
    locationTableView->setWordWrap(true);
    locationTableView->setFont(UIFont::body());
    locationTableView->setStyleSheet(
        QStringLiteral("QListWidget::item { padding: 12px 16px; border-bottom: 1px solid #e5e5ea; }"));
    column->addWidget(locationTableView, 1);
    connect(locationTableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(locationTableView->row(item)); });
}

void LocationSearchViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { searchBar->becomeFirstResponder(); }));
}

void LocationSearchViewController::textDidChange(UISearchBar &, const QString &text)
{
    // Stored before the early return below, because the handler of the running search compares its
    // term with this.
    searchText = text;
    if (text.isEmpty())
        show({});
    // The running search starts the next one for the text in the field when it ends.
    if (isSearching())
        return;
    search(text);
}

void LocationSearchViewController::search(const QString &term)
{
    // This also ends the chain when the reply handler asks for a text that has become too short:
    // "abc" sends nothing, "abcd" does.
    if (characterCount(term) < minimumCharacters)
        return;
    searching = Account::requests().request<LocationResponse>(
        locationApiProvider(), LocationAPI::search(term), nullptr,
        Platform::guarded(weak_from_this(), [this, term](Platform::Result<LocationResponse, Platform::RequestError> r) {
            // A failure is only logged and the list stays as it is. If the text has not changed
            // meanwhile, nothing is sent again until the user types.
            if (!r)
                Log::error(r.error().description());
            else if (term == searchText)
                show(r.value().results);
            // A reply for an older text is dropped, and the text now in the field is searched instead.
            if (term != searchText)
                search(searchText);
        }));
}

void LocationSearchViewController::show(const QList<Location> &places)
{
    locationDataSource = places;
    locationTableView->clear();
    for (const Location &place : places)
        locationTableView->addItem(place.display);
}

void LocationSearchViewController::searchBarSearchButtonClicked(UISearchBar &bar)
{
    bar.resignFirstResponder();
}

void LocationSearchViewController::searchBarCancelButtonClicked(UISearchBar &)
{
    // With the text cleared, a reply still under way no longer matches and is not shown; the
    // search it then tries stops at the minimum length.
    searchText.clear();
    show({});
}

void LocationSearchViewController::choose(int row)
{
    if (row < 0 || row >= locationDataSource.size())
        return;
    const Location &place = locationDataSource.at(row);
    // The place is copied to the profile before the pop, so it is there when that screen shows
    // again. If the profile is gone, only the pop happens.
    if (const auto profile = returnTo.lock())
        profile->location = UserInfoViewController::UserLocation{place.id, place.display};
    if (auto *navigation = navigationController())
        navigation->popViewController(true);
}
