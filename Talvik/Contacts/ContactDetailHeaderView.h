#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/UI/Gradient/BackgroundGradable.h"

#include <QWidget>

#include <memory>

class ActivityIndicatedImageView;
class StyledLabel;
class UIButton;
class UIImageView;
class User;

// Who answers the taps on a person's header.
class ContactDetailHeaderViewDelegate {
public:
    virtual ~ContactDetailHeaderViewDelegate() = default;
    // The person's information screen, for the account the header was shown for.
    virtual void showInfo(const AccountRef &account, const std::shared_ptr<User> &user);
    // For screens: the helpful resources list, or an alert while offline.
    virtual void showHelpfulResources();
};

// The large header that introduces one person above their posts: photo on a gradient tinted from the photo, name,
// place, birthday, the person's local time (for anyone but the signed-in user, who sees no chevron either) and, for
// tablet users, the helpful resources link. Everything it shows lies in `contentView`, its first subview, which a
// scrolling host may fade.
class ContactDetailHeaderView : public QWidget,
                                public Nibbable<ContactDetailHeaderView>,
                                public BackgroundGradable,
                                public UserAPIConsumer {
    Q_OBJECT
public:
    ContactDetailHeaderView();
    ~ContactDetailHeaderView() override;

    QWidget *gradableView() override { return this; }

    // The delegate is not owned: it is the screen that shows this header, opened for `account`. The signed-in user's
    // own header asks the server for their profile through that account, unless the user given has just come from
    // there (`fresh`).
    void initialize(std::shared_ptr<User> user, ContactDetailHeaderViewDelegate *delegate, const AccountRef &account,
                    bool fresh = false);
    // Stops the local-time clock; only a new initialize() starts it again.
    void cleanUp();
    void onTap();
    void onTapHelpfulResources();
    void showLocalTime();

    std::shared_ptr<User> shownUser() const { return user; }
    // The height the content needs at this width, with the texts shown now.
    int preferredHeight(int width) const;
    bool isClockRunning() const;

    QWidget *contentView = nullptr;
    ActivityIndicatedImageView *profileImageView = nullptr;
    StyledLabel *nameLabel = nullptr;
    StyledLabel *locationLabel = nullptr;
    UIImageView *weatherConditionImageView = nullptr;
    StyledLabel *weatherTemperatureLabel = nullptr;
    StyledLabel *localTimeLabel = nullptr;
    UIButton *helpfulResourcesButton = nullptr;
    QWidget *birthdayContainer = nullptr;
    StyledLabel *birthdayDateLabel = nullptr;
    UIButton *chevronRight = nullptr;

signals:
    // The texts changed: the content may need another height.
    void redrawn();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setUser(std::shared_ptr<User> person);
    void redraw();
    void tint(const QImage &image, const std::optional<QString> &mediaKey);

    // The person's local time, kept every second while shown.
    Platform::DateFormatEnvironment::Timer timer;
    std::shared_ptr<User> user;
    ContactDetailHeaderViewDelegate *delegate = nullptr;
    bool tappable = false;
    // The account of the screen that shows the header: the signed-in user's own profile is asked for through it.
    AccountRef account;
};
