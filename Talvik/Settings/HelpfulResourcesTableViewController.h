#pragma once

#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Response/ExternalResource/ExternalResourceResponses.h"
#include "Talvik/TargetType/ExternalResourceAPI.h"

#include <QWidget>

#include <functional>
#include <optional>

class ActivityIndicatedImageView;
class Button;
class SkeletonStyledLabel;
class StyledLabel;
class UILabel;

// The list's two-line title.
class HelpfulResourcesHeaderView : public QWidget, public Nibbable<HelpfulResourcesHeaderView> {
    Q_OBJECT
public:
    HelpfulResourcesHeaderView();
    StyledLabel *titleLabel = nullptr;
    void initialize();
};

// One partner website: its banner when it has one, name, description and "VISIT SITE".
class HelpfulResourcesCell : public UITableViewCell, public Nibbable<HelpfulResourcesCell> {
    Q_OBJECT
public:
    HelpfulResourcesCell();
    ActivityIndicatedImageView *resourceImage = nullptr;
    UILabel *titleLabel = nullptr;
    UILabel *descriptionLabel = nullptr;
    UILabel *visitSiteLabel = nullptr;
    std::optional<Website> resource;

    void initialize(const Website &resource);
    void prepareForReuse() override;
};

// A row that stands for a resource while the list loads.
class HelpfulResourcesSkeletonCell : public UITableViewCell, public Nibbable<HelpfulResourcesSkeletonCell> {
    Q_OBJECT
public:
    HelpfulResourcesSkeletonCell();
};

// What the list says instead of resources: that none could be loaded (with Retry), or that there are none.
class HelpfulResourcesMessageCell : public UITableViewCell, public Nibbable<HelpfulResourcesMessageCell> {
    Q_OBJECT
public:
    HelpfulResourcesMessageCell();
    UILabel *messageLabel = nullptr;
    Button *retryButton = nullptr;
    void initialize(const QString &message, std::function<void()> retry);

private:
    std::function<void()> onRetry;
};

// The helpful resources: loaded once the screen is made, two placeholder rows meanwhile; a tap opens the site in the
// desktop's browser (web pages only).
class HelpfulResourcesTableViewController : public UITableViewController, public ExternalResourceAPIConsumer {
    Q_OBJECT
public:
    enum class State { loading, loaded, failed };

    // Over the screen the person sees.
    static void open();

    void loadResources();
    State state() const { return loadState; }
    const QList<Website> &resources() const { return list; }

    int numberOfRowsInSection(UITableView &, int) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    QWidget *viewForHeaderInSection(UITableView &, int) override;
    std::optional<int> heightForHeaderInSection(UITableView &table, int) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QList<Website> list;
    State loadState = State::loading;
};
