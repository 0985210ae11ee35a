#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Table/UITableViewExt.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class Rows : public UITableViewDataSource {
public:
    std::vector<int> counts;
    int numberOfSections(UITableView &) override { return int(counts.size()); }
    int numberOfRowsInSection(UITableView &, int section) override { return counts[size_t(section)]; }
    UITableViewCell *cellForRowAt(UITableView &table, const IndexPath &path) override
    {
        return table.dequeueReusableCell(QStringLiteral("Cell"), path);
    }
};

TEST(TableScrollingTest, MissingRowsAndSectionsAndSingleRowSectionsDoNotScroll)
{
    UIViewAnimation::setAnimationsEnabled(false);
    Rows rows;
    rows.counts = {40, 1, 0};
    UITableView table;
    table.registerCell(QStringLiteral("Cell"), []() { return new UITableViewCell; });
    table.setRowHeight(44);
    table.setDataSource(&rows);
    table.resize(390, 300);
    table.show();
    table.reloadData();

    using P = UITableView::ScrollPosition;
    UITableViewExt::scrollToLastRow(table, 0, P::bottom, false);
    const double atEnd = table.contentOffset().y();
    EXPECT_GT(atEnd, 0);
    for (auto attempt : std::vector<std::function<void()>>{
             [&] { UITableViewExt::scrollToLastRow(table, 1, P::bottom, false); },
             [&] { UITableViewExt::scrollToFirstRow(table, 2, P::top, false); },
             [&] { UITableViewExt::scrollToFirstRow(table, 3, P::top, false); },
             [&] { UITableViewExt::scrollToLastRow(table, 3, P::bottom, false); },
             [&] {
                 UITableViewExt::scrollTo(table, {0, 40}, P::top, false);
             },
             [&] {
                 UITableViewExt::scrollTo(table, {-1, 0}, P::top, false);
             },
             [&] {
                 UITableViewExt::scrollTo(table, {0, -1}, P::top, false);
             },
         })
        attempt();
    EXPECT_EQ(table.contentOffset().y(), atEnd);

    UITableViewExt::scrollToTop(table, false);
    EXPECT_EQ(table.contentOffset().y(), 0);

    rows.counts = {};
    table.reloadData();
    UITableViewExt::scrollToTop(table, false);
    UITableViewExt::scrollToFirstRow(table);
    UITableViewExt::scrollToLastRow(table);
}

} // namespace
