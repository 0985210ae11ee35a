#pragma once

#include "Platform/UI/UIPageViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Share/Composer/SharePostCellData.h"
#include "Talvik/Share/Pager/ShareMediaPageRoute.h"

#include <QList>

#include <memory>

class ShareMediaPageItemViewController;

// The composer's items full size, one a page in the composer's order, without wrapping around; it only reads them.
class ShareMediaPageViewController : public UIPageViewController,
                                     public UIPageViewControllerDataSource,
                                     public StoryboardControllerInstantiable,
                                     public UIRouteDestination<ShareMediaPageViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { index = input; }
    QList<SharePostCellData> data;
    int index = 0;

    UIViewController::Ptr viewControllerBefore(UIPageViewController &, UIViewController &page) override;
    UIViewController::Ptr viewControllerAfter(UIPageViewController &, UIViewController &page) override;
    void resetDataSource();

    std::shared_ptr<ShareMediaPageItemViewController> firstPage() const { return itemViewController; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    // The first position whose item stands for the page's item; -1 for none.
    int positionOf(UIViewController &page) const;
    std::shared_ptr<ShareMediaPageItemViewController> makePage(int position) const;

    std::shared_ptr<ShareMediaPageItemViewController> itemViewController;
};
