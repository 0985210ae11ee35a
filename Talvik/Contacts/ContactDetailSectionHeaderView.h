#pragma once

#include "Core/Model/User.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Videochat/VideoCallable.h"

#include <QWidget>

#include <functional>
#include <memory>

class UIViewController;
class StyledLabel;
class UIButton;

// The four actions on a person's page: Voice Call, Videochat, Email and Text Message. Each is offered only when the
// person has what it needs and this desktop can carry it out (a handler for "tel:" or "sms:" links, a mail program);
// an action it cannot take is drawn faded and ignores clicks.
class ContactDetailSectionHeaderView : public QWidget,
                                       public Nibbable<ContactDetailSectionHeaderView>,
                                       public VideoCallable {
    Q_OBJECT
public:
    ContactDetailSectionHeaderView();
    void initialize(const UserPtr &user);

    void handleTapVoiceCall();
    void handleTapVideochat();
    void handleTapEmail();
    void handleTapTextMessage();
    // Calls `onCompletion` when the device may be used, `onError` when it was refused before; a refusal at the
    // request itself ends the attempt in silence.
    void authorize(MediaType type, std::function<void()> onCompletion, std::function<void(MediaType)> onError);

    QWidget *voiceCallView = nullptr;
    StyledLabel *voiceCallLabel = nullptr;
    QWidget *videoCallView = nullptr;
    StyledLabel *videoCallLabel = nullptr;
    QWidget *emailView = nullptr;
    StyledLabel *emailLabel = nullptr;
    QWidget *smsView = nullptr;
    StyledLabel *smsLabel = nullptr;
    UIButton *voiceCallButton = nullptr;
    UIButton *videoCallButton = nullptr;
    UIButton *emailButton = nullptr;
    UIButton *smsButton = nullptr;
    UserPtr user;
    // The page the row is on, from which a call is placed.
    std::weak_ptr<UIViewController> page;

private:
    void arrange();
};
