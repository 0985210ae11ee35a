#pragma once

#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Settings/SupportCallable.h"

#include <QWidget>

#include <memory>

class Button;
class StyledLabel;

// Whoever acts on the paused card's logout button.
class LogoutDelegate {
public:
    virtual ~LogoutDelegate() = default;
    virtual void handleLogout() = 0;
};

// The standard card of a paused plan: title, subtitle, call support, logout.
class PausedView : public QWidget, public Nibbable<PausedView>, public SupportCallable {
    Q_OBJECT
public:
    PausedView();

    StyledLabel *titleLabel = nullptr;
    StyledLabel *subtitleLabel = nullptr;
    Button *callSupportButton = nullptr;
    Button *logoutButton = nullptr;
    std::weak_ptr<LogoutDelegate> logoutDelegate;

    void onTapLogout();
    void onTapCallSupport();

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // The list of the retail card sits between subtitle and buttons.
    explicit PausedView(const QStringList &listItems);

private:
    void fitTitle();

    QWidget *body = nullptr;
};

// The card of a paused retail plan, which also lists what the full service offers.
class PausedRetailView : public PausedView, public Nibbable<PausedRetailView> {
    Q_OBJECT
public:
    using Nibbable<PausedRetailView>::name;
    using Nibbable<PausedRetailView>::root;
    PausedRetailView();

    StyledLabel *listItem1 = nullptr;
    StyledLabel *listItem2 = nullptr;
    StyledLabel *listItem3 = nullptr;
    StyledLabel *listItem4 = nullptr;
};
