/*
 * Builds the round buttons for the four contact actions and, on a tap, hands the person's number,
 * address or video call to whatever carries it out. The constructor makes the buttons with empty
 * captions; initialize then stores the person, fills the captions, lays out the cells and switches
 * each action on or off. The tap handlers read the stored person when they run, so they act on
 * whoever initialize was last given. A video call passes through authorize twice, for video and
 * then for audio, before it starts.
 */
#include "Talvik/Contacts/ContactDetailSectionHeaderView.h"

#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Compose/ComposeController.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Utility/PhoneLink.h"

#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A blank field counts as missing, so an empty phone or address fades its action just as an absent
// one does.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

ContactDetailSectionHeaderView::ContactDetailSectionHeaderView()
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    auto *row = new QGridLayout(this);
    row->setContentsMargins(8, 12, 8, 12);
    row->setHorizontalSpacing(4);
    row->setVerticalSpacing(12);
    // The view, button and label pointers are taken by reference, so one call fills all three
    // members of an action and ties its button to the given handler.
    auto action = [this](const char *icon, QWidget *&view, UIButton *&button, StyledLabel *&label,
                         void (ContactDetailSectionHeaderView::*tap)()) {
        view = new QWidget(this);
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        button = new UIButton(view);
        button->setImage(UIImage::named(QString::fromLatin1(icon)));
        button->setIconSize(QSize(26, 26));
        button->setFixedSize(56, 56);
        // Half of the button's side of 56, which makes the square a circle.
        button->setCornerRadius(28);
        label = new StyledLabel(QString(), view);
        label->setTextStyle(QStringLiteral("Footnote"));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Captions wrap between words, which is why arrange measures single words and not whole
        // captions.
        label->setWordWrap(true);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addWidget(label);
        connect(button, &UIButton::clicked, this, [this, tap] { (this->*tap)(); });
    };
    action("ic_contact_call", voiceCallView, voiceCallButton, voiceCallLabel,
           &ContactDetailSectionHeaderView::handleTapVoiceCall);
    action("ic_contact_video", videoCallView, videoCallButton, videoCallLabel,
           &ContactDetailSectionHeaderView::handleTapVideochat);
    action("ic_contact_email", emailView, emailButton, emailLabel, &ContactDetailSectionHeaderView::handleTapEmail);
    action("ic_contact_sms", smsView, smsButton, smsLabel, &ContactDetailSectionHeaderView::handleTapTextMessage);
}

// Needs the captions to be set already, as it measures their words. It can run again for new
// captions, because the cells are taken out of the grid before they are placed.
void ContactDetailSectionHeaderView::arrange()
{
    // One row of four while every caption's longest word fits its quarter; with larger text two rows of two, so
    // that no word is broken.
    auto *grid = static_cast<QGridLayout *>(layout());
    // This is also the order on screen: in two columns, the calls share the upper row and email
    // and text message the lower one.
    const QList<QWidget *> views = {voiceCallView, videoCallView, emailView, smsView};
    const QList<StyledLabel *> labels = {voiceCallLabel, videoCallLabel, emailLabel, smsLabel};
    int widest = 0;
    for (StyledLabel *label : labels)
        for (const QString &word : label->text().split(QLatin1Char(' ')))
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(word));
    // The screen's width less the grid's left and right margins of 8 each.
    const int width = UIScreen::main().bounds().width() - 16;
    // On a screen 376 wide, width is 360 and a quarter is 90, so a longest word of 82 still gives
    // four columns and one of 83 gives two.
    const int columns = widest + 8 <= width / 4 ? 4 : 2;
    // This takes the cells out of the grid only; they remain children of this widget and keep
    // their state.
    for (QWidget *view : views)
        grid->removeWidget(view);
    // The third view, index 2, lands in row 0, column 2 when there are four columns, and in row 1,
    // column 0 when there are two.
    for (int i = 0; i < views.size(); ++i)
        grid->addWidget(views.at(i), i / columns, i % columns, Qt::AlignTop);
    // All four columns are set each time: a stretch left over from a four-column layout would let
    // the now empty columns 2 and 3 go on taking width.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, c < columns ? 1 : 0);
}

// A null person is accepted: the captions still appear and all four actions are switched off.
void ContactDetailSectionHeaderView::initialize(const UserPtr &person)
{
    user = person;
    voiceCallLabel->setText(LocalizedString::voiceCall());
    videoCallLabel->setText(LocalizedString::Videochat::title());
    emailLabel->setText(LocalizedString::email());
    smsLabel->setText(LocalizedString::sms());
    arrange();
    for (UIButton *button : {voiceCallButton, videoCallButton, emailButton, smsButton})
        button->setBackgroundColor(UIColor::brandContactDetailButton());

    // Faded and deaf to clicks and keys, its button included.
    UIViewExt::set(videoCallView, user && user->videochatMode() == VideochatMode::opentok);
    // Calls and text messages depend on separate fields, phone and phoneSms, so one can be offered
    // without the other.
    UIViewExt::set(voiceCallView, user && present(user->phone()) && Device::supportsTelephony());
    UIViewExt::set(emailView, user && present(user->email()) && MailComposeController::canSendMail());
    UIViewExt::set(smsView, user && present(user->phoneSms()) && Device::supportsSMS());
}

// The tap is logged before the number is checked, so taps that end in the banner are counted too.
void ContactDetailSectionHeaderView::handleTapVoiceCall()
{
    log(AnalyticsEvent::contactCall(AnalyticsEvent::ContactPath::contacts));
    // Only a number becomes a link: anything else in the field never reaches the desktop's handler.
    if (const auto link = PhoneLink::call(user ? user->phone() : std::nullopt)) {
        UIApplication::shared().open(*link);
        return;
    }
    (new Banner(LocalizedString::Contact::Error::noPhoneNumber()))->present(nullptr);
}

void ContactDetailSectionHeaderView::handleTapTextMessage()
{
    log(AnalyticsEvent::contactSMS(AnalyticsEvent::ContactPath::contacts));
    if (const auto link = PhoneLink::message(user ? user->phoneSms() : std::nullopt)) {
        UIApplication::shared().open(*link);
        return;
    }
    (new Banner(LocalizedString::Contact::Error::noPhoneNumber()))->present(nullptr);
}

void ContactDetailSectionHeaderView::handleTapEmail()
{
    log(AnalyticsEvent::contactEmail(AnalyticsEvent::ContactPath::contacts));
    // Email is faded for such a person, but the handler is public and dereferences the address
    // below, so it checks for itself.
    if (!user || !present(user->email())) {
        (new Banner(LocalizedString::Contact::Error::noEmail()))->present(nullptr);
        return;
    }
    auto composer = std::make_shared<MailComposeController>(QStringList{*user->email()});
    composer->present();
}

// The person and the page are copied at the tap, so the call goes to the person shown then, even
// if the row is given another while access is being asked for. The page is held weakly, so the
// wait does not keep it alive.
void ContactDetailSectionHeaderView::handleTapVideochat()
{
    log(AnalyticsEvent::contactVideochat(AnalyticsEvent::ContactPath::contacts));
    // The reply to an access request can come after the row is destroyed; the pointer is null by
    // then, and the callbacks test it before using the row.
    QPointer<ContactDetailSectionHeaderView> guard(this);
    const UserPtr called = user;
    const std::weak_ptr<UIViewController> from = page;
    auto refused = [guard](MediaType type) {
        if (guard)
            guard->presentPermissionAlert(type, CallDirection::outbound);
    };
    authorize(
        MediaType::video,
        [guard, called, from, refused] {
            if (!guard)
                return;
            // Audio is asked for only after video is granted, so an earlier refusal of video shows
            // the alert for video and never gets to audio.
            guard->authorize(
                MediaType::audio,
                [called, from] {
                    // From here on only the copied person and page are used, so the call no longer
                    // depends on the row being there.
                    MainQueue::async([called, from] {
                        if (called)
                            AppFeatures::shared().videochat->startVideochat(*called, from);
                    });
                },
                refused);
        },
        refused);
}

void ContactDetailSectionHeaderView::authorize(MediaType type, std::function<void()> onCompletion,
                                               std::function<void(MediaType)> onError)
{
    using Status = Platform::CaptureAuthorizationStatus;
    switch (Platform::CaptureAuthorization::authorizationStatus(type)) {
    case Status::notDetermined:
        // The reply captures onCompletion and not the row, so any check that the row still exists
        // belongs in the callback passed in.
        Platform::CaptureAuthorization::requestAccess(type, [onCompletion](bool granted) {
            if (granted && onCompletion)
                onCompletion();
        });
        return;
    case Status::authorized:
        if (onCompletion)
            onCompletion();
        return;
    case Status::denied:
    case Status::restricted:
        if (onError)
            onError(type);
        return;
    }
}
