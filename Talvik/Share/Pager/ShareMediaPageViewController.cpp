/*
 * Supplies the pager with pages made on demand from the data list, starting at index. Both must be
 * set before the view loads. Pages don't store their position: a neighbour is found by matching
 * the page's item against the list again.
 */
#include "Talvik/Share/Pager/ShareMediaPageViewController.h"

#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/Share/Pager/ShareMediaPageItemViewController.h"
#include "Talvik/Share/ShareStoryboard.h"

void ShareMediaPageViewController::viewDidLoad()
{
    UIPageViewController::viewDidLoad();
    navigationItem().setHidesBackButton(true);
    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);
    setDataSource(this);
    // An index outside the list gives no page, and the pager then starts empty.
    if (auto page = makePage(index)) {
        setViewControllers({page}, NavigationDirection::forward, false);
        itemViewController = page;
    }
}

void ShareMediaPageViewController::viewWillDisappear(bool animated)
{
    UIPageViewController::viewWillDisappear(animated);
    // The item pages hide the bar as they appear, so it is restored here for the next screen.
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void ShareMediaPageViewController::resetDataSource()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        setDataSource(nullptr);
        setDataSource(this);
    }));
}

std::shared_ptr<ShareMediaPageItemViewController> ShareMediaPageViewController::makePage(int position) const
{
    if (position < 0 || position >= data.size())
        return nullptr;
    auto page = ShareStoryboard::instance<ShareMediaPageItemViewController>();
    // The item goes in before the page is shown, as the page reads it in viewDidLoad.
    if (page)
        page->data = data.at(position);
    return page;
}

int ShareMediaPageViewController::positionOf(UIViewController &page) const
{
    auto *item = dynamic_cast<ShareMediaPageItemViewController *>(&page);
    if (!item)
        return -1;
    // With matching items at 0 and 2, the page made for 2 is taken for 0.
    for (int position = 0; position < data.size(); ++position)
        if (data.at(position).matches(item->data))
            return position;
    return -1;
}

UIViewController::Ptr ShareMediaPageViewController::viewControllerBefore(UIPageViewController &, UIViewController &page)
{
    const int position = positionOf(page);
    if (position < 1)
        return nullptr;
    return makePage(position - 1);
}

UIViewController::Ptr ShareMediaPageViewController::viewControllerAfter(UIPageViewController &, UIViewController &page)
{
    const int position = positionOf(page);
    // An unknown page is -1 and must stop here, or position + 1 would lead to the first page.
    if (position < 0 || position >= data.size() - 1)
        return nullptr;
    return makePage(position + 1);
}
