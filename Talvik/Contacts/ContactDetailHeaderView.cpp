/*
 * Builds the header for one person and keeps it current. Initialising stores the person, delegate
 * and account, then either starts a one-second clock or, for the signed-in user, may ask for a
 * newer profile. A new person always goes through setUser, which queues redraw; that fills the
 * labels, loads the photo and passes it to tint for the gradient. Answers that come later hold
 * only a guarded pointer and are compared with the person shown by then, because the view may be
 * gone or showing someone else. Taps end at the delegate, whose default bodies are also here.
 */
#include "Talvik/Contacts/ContactDetailHeaderView.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Extension/Date/TimeZoneExt.h"
#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/HelpfulResources.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Contacts/ProfileModel.h"
#include "Talvik/Contacts/Temperature.h"
#include "Talvik/Contacts/WeatherConditionExt.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Error/User/UserErrors.h"
#include "Talvik/Palette/Palette.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Used for both the photo load and the palette request, so the tint belongs to the same rendition
// that is on screen.
const QString photoRendition = QStringLiteral("192s.jpg");

UIImage drawn(QSize size, const std::function<void(QPainter &)> &draw)
{
    // Twice the pixels at a device ratio of 2, so callers draw in logical units: a 12 by 20
    // chevron is painted on 24 by 40 pixels.
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return UIImage(image);
}

// The disclosure chevron of a tappable header.
UIImage chevronImage()
{
    return drawn(QSize(12, 20), [](QPainter &painter) {
        painter.setPen(QPen(UIColor::textGrayDark(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(3, 3);
        path.lineTo(9, 10);
        path.lineTo(3, 17);
        painter.drawPath(path);
    });
}

// A small cake before the birthday.
UIImage cakeImage()
{
    return drawn(QSize(16, 16), [](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(UIColor::textGrayDark());
        painter.drawRoundedRect(QRectF(2, 8, 12, 7), 1.5, 1.5);
        painter.drawRect(QRectF(7.25, 3.5, 1.5, 4));
        painter.drawEllipse(QRectF(6.75, 0.5, 2.5, 3));
    });
}

StyledLabel *centredLabel(const QString &style, QWidget *parent)
{
    auto *label = new StyledLabel(QString(), parent);
    label->setTextStyle(style);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// A null person opens nothing.
void ContactDetailHeaderViewDelegate::showInfo(const AccountRef &account, const std::shared_ptr<User> &user)
{
    if (user)
        AppFeatures::shared().contactPage->openUserInfo(account, *user);
}

void ContactDetailHeaderViewDelegate::showHelpfulResources()
{
    // The delegate is a plain interface, so the alert needs the object behind it to be a screen
    // too. For any other delegate the tap ends here, before it is logged.
    auto *screen = dynamic_cast<UIViewController *>(this);
    if (!screen)
        return;
    // Logged before the network check, so taps made offline are counted as well.
    log(AnalyticsEvent::helpfulResources());
    if (Device::hasNetwork()) {
        AppFeatures::shared().contactPage->openHelpfulResources();
        return;
    }
    screen->present(UIAlertControllerExt::make(std::nullopt, LocalizedString::HelpfulResources::Error::noNetwork(),
                                               LocalizedString::dismiss(), false, std::nullopt, false, {}, {}),
                    true);
}

ContactDetailHeaderView::ContactDetailHeaderView()
{
    // Only the content view is a direct subview: it is what a host fades, over the gradient that stays.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    contentView = new QWidget(this);
    // Aligned to the top with a stretch below, so in a header taller than its content the spare
    // room falls underneath.
    outer->addWidget(contentView, 0, Qt::AlignTop);
    outer->addStretch(1);

    auto *row = new QHBoxLayout(contentView);
    row->setContentsMargins(16, 16, 8, 12);
    row->setSpacing(4);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    row->addSpacing(24);
    row->addLayout(column, 1);

    profileImageView = new ActivityIndicatedImageView(contentView);
    profileImageView->setFixedSize(96, 96);
    // Half of the fixed side of 96, which makes the photo a circle; the mask on the next line
    // clips the picture to it.
    profileImageView->setCornerRadius(48);
    UILayer::of(profileImageView)->setMasksToBounds(true);
    column->addWidget(profileImageView, 0, Qt::AlignHCenter);
    column->addSpacing(4);

    nameLabel = centredLabel(QStringLiteral("Title2"), contentView);
    nameLabel->setShowsWholeText(true);
    column->addWidget(nameLabel);
    locationLabel = centredLabel(QStringLiteral("Subheadline"), contentView);
    locationLabel->setTextColor(UIColor::textGrayDark());
    column->addWidget(locationLabel);

    auto *weather = new QHBoxLayout;
    weather->setSpacing(4);
    weather->addStretch(1);
    weatherConditionImageView = new UIImageView(UIImage(), contentView);
    weatherConditionImageView->setFixedSize(20, 20);
    weatherTemperatureLabel = centredLabel(QStringLiteral("Subheadline"), contentView);
    weather->addWidget(weatherConditionImageView);
    weather->addWidget(weatherTemperatureLabel);
    weather->addStretch(1);
    column->addLayout(weather);

    birthdayContainer = new QWidget(contentView);
    auto *birthday = new QHBoxLayout(birthdayContainer);
    birthday->setContentsMargins(0, 0, 0, 0);
    birthday->setSpacing(6);
    birthdayDateLabel = centredLabel(QStringLiteral("Subheadline"), birthdayContainer);
    auto *cake = new UIImageView(cakeImage(), birthdayContainer);
    cake->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    // As tall as the text beside it, whatever the text size.
    const int cakeSide = qMax(16, birthdayDateLabel->fontMetrics().ascent());
    // An ascent of 12 still gives a side of 16, while an ascent of 22 gives 22.
    cake->setFixedSize(cakeSide, cakeSide);
    birthdayDateLabel->setWordWrap(false);
    birthday->addStretch(1);
    birthday->addWidget(cake);
    birthday->addWidget(birthdayDateLabel);
    birthday->addStretch(1);
    column->addWidget(birthdayContainer);

    localTimeLabel = centredLabel(QStringLiteral("Subheadline"), contentView);
    localTimeLabel->setTextColor(UIColor::textGrayDark());
    column->addWidget(localTimeLabel);

    helpfulResourcesButton = new UIButton(contentView);
    // Stays hidden until redraw knows the person's role.
    helpfulResourcesButton->setHidden(true);
    column->addWidget(helpfulResourcesButton, 0, Qt::AlignHCenter);

    chevronRight = new UIButton(contentView);
    chevronRight->setImage(chevronImage());
    chevronRight->setFixedSize(24, 32);
    chevronRight->setHidden(true);
    chevronRight->setAccessibilityLabel(LocalizedString::Contact::information());
    row->addWidget(chevronRight, 0, Qt::AlignVCenter);

    // The chevron and a release on the content both lead to onTap, so they open the same screen.
    connect(chevronRight, &UIButton::clicked, this, [this] { onTap(); });
    connect(helpfulResourcesButton, &UIButton::clicked, this, [this] { onTapHelpfulResources(); });
}

ContactDetailHeaderView::~ContactDetailHeaderView() = default;

// May be called again to show another person. A null person changes nothing: the former person,
// delegate, account and clock all stay.
void ContactDetailHeaderView::initialize(std::shared_ptr<User> person, ContactDetailHeaderViewDelegate *newDelegate,
                                         const AccountRef &shownFor, bool fresh)
{
    if (!person)
        return;
    setUser(person);
    delegate = newDelegate;
    account = shownFor;
    const auto current = Store::User::current();
    // With nobody signed in, the person counts as someone else and gets the clock.
    if (!current || current->id() != person->id()) {
        // Called once directly because the timer first fires a second later. For a person without
        // a place, this call also hides the label and stops a clock left from the person before.
        showLocalTime();
        // Without a place there is no time to keep.
        if (user->location()) {
            timer.cancel();
            timer =
                Platform::DateFormatEnvironment::repeating(std::chrono::seconds(1), this, [this] { showLocalTime(); });
        }
        return;
    }
    // The signed-in user's own header shows no clock, and asks for the profile with the weather at their place.
    localTimeLabel->hide();
    // A clock left from another person would show the hidden label again on its next tick.
    timer.cancel();
    if (fresh)
        return;
    // Without an account object there is nobody to ask, and the person given stays as shown.
    Account *owner = account.get();
    if (!owner)
        return;
    QPointer<ContactDetailHeaderView> guard(this);
    owner->profile().load([guard](Platform::Result<UserPtr, Platform::RequestError> result) {
        if (!result) {
            // Only a failure that carries a refusal code is handed on for handling, even if the
            // header is gone by then. Any other failure is silent and the header keeps what it
            // shows.
            if (const auto code = RequestFailure::refusalCode(result.error()))
                UserProfileWithWeatherError(*code).handle(nullptr);
            return;
        }
        // The header may show another person by the time the answer comes, so the ids must match.
        // Going through setUser rather than initialize redraws without sending a second request.
        if (guard && guard->user && result.value() && guard->user->id() == result.value()->id())
            guard->setUser(result.value());
    });
}

void ContactDetailHeaderView::cleanUp()
{
    timer.cancel();
}

bool ContactDetailHeaderView::isClockRunning() const
{
    return timer.isActive();
}

void ContactDetailHeaderView::setUser(std::shared_ptr<User> person)
{
    user = std::move(person);
    // Like every assignment of the person, the texts follow on a later turn.
    QPointer<ContactDetailHeaderView> guard(this);
    // The queued call reads the person when it runs, so two assignments in one turn both draw the
    // later one. The guard covers a header destroyed in between.
    MainQueue::async([guard] {
        if (guard)
            guard->redraw();
    });
}

void ContactDetailHeaderView::redraw()
{
    if (!user)
        return;
    nameLabel->setText(user->name());

    // Kept by value and sent along with the photo, so that tint can tell later whether this photo
    // is still the one wanted.
    const std::optional<QString> key = user->mediaKey();
    QPointer<ContactDetailHeaderView> guard(this);
    profileImageView->loadImage(key, photoRendition, true, true, [guard, key](const UIImage &image) {
        if (guard)
            guard->tint(image.toImage(), key);
    });

    const auto current = Store::User::current();
    // Decides the chevron, the cursor and the mouse handling together. It is false until the first
    // redraw, so a click on the content before that opens nothing.
    tappable = !current || current->id() != user->id();
    chevronRight->setHidden(!tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);

    // An empty text clears the place of the person shown before.
    locationLabel->setText(user->location() ? user->location()->display : QString());
    if (const std::optional<Weather> &weather = user->weather()) {
        weatherTemperatureLabel->setText(TemperatureExt::text(weather).value_or(QString()));
        weatherConditionImageView->setImage(WeatherConditionExt::icon(*weather));
        weatherTemperatureLabel->show();
        weatherConditionImageView->show();
    } else {
        weatherTemperatureLabel->hide();
        weatherConditionImageView->hide();
    }

    // Hidden, not removed: a later person with a birthday shows it again.
    birthdayContainer->setVisible(user->birthday().has_value());
    if (user->birthday())
        birthdayDateLabel->setText(DateExt::monthDayString(*user->birthday()));

    // Both the stored setting and the person's role must allow the link; otherwise it is hidden
    // and disabled.
    const bool resources = Defaults::helpfulResourcesEnabled() && user->role() == UserRole::grandma;
    helpfulResourcesButton->setHidden(!resources);
    helpfulResourcesButton->setEnabled(resources);
    if (resources) {
        QFont font = UIFont::subheadlineMedium();
        font.setUnderline(true);
        helpfulResourcesButton->setTitle(LocalizedString::Contact::helpfulResources());
        helpfulResourcesButton->setTitleFont(font);
        helpfulResourcesButton->setTitleColor(UIColor::brandContactDetailButton());
    }
    // Sent last, so a host that calls preferredHeight in answer measures the new texts.
    emit redrawn();
}

int ContactDetailHeaderView::preferredHeight(int width) const
{
    QLayout *layout = contentView->layout();
    // Wrapped labels grow taller as the width shrinks, so the layout is asked for this exact width
    // when it supports that. Both totals include the layout's margins.
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

void ContactDetailHeaderView::tint(const QImage &image, const std::optional<QString> &mediaKey)
{
    // A null image becomes no picture at all, and the palette is then asked for with the media key
    // alone.
    std::optional<Platform::Image> picture;
    if (!image.isNull())
        picture = Platform::Image(image);
    QPointer<ContactDetailHeaderView> guard(this);
    Talvik::Palette::from(picture, mediaKey, photoRendition,
                          [guard, mediaKey](std::shared_ptr<Talvik::Palette> palette, bool fromCache) {
                              // A late answer for a photo that was replaced meanwhile is dropped.
                              if (!guard || !guard->user || guard->user->mediaKey() != mediaKey)
                                  return;
                              // Removed before the palette is checked, so a photo without one does
                              // not keep the tint of the photo before it.
                              guard->removeGradient();
                              if (!palette)
                                  return;
                              // The last argument is true only when the palette did not come from
                              // the cache.
                              guard->gradient(QColor(Qt::white), std::nullopt, palette->vibrantColor(QColor(Qt::white)),
                                              std::nullopt, std::nullopt, !fromCache);
                          });
}

void ContactDetailHeaderView::showLocalTime()
{
    // Ends the clock from within its own tick if the person no longer has a place.
    if (!user || !user->location()) {
        localTimeLabel->hide();
        timer.cancel();
        return;
    }
    // A time zone name Qt does not know gives an invalid zone, and the time then falls back to the
    // current zone.
    const QTimeZone zone(user->location()->timezone.toUtf8());
    const QString time = DateExt::friendlyString(
        Platform::DateFormatEnvironment::now(), Platform::DateFormatter::Style::noStyle,
        Platform::DateFormatter::Style::shortStyle, zone.isValid() ? zone : TimeZoneExt::current());
    localTimeLabel->setText(LocalizedString::Contact::localTime(time));
    localTimeLabel->show();
}

void ContactDetailHeaderView::onTap()
{
    // Null until a first initialize and possibly after it, as the caller may pass no delegate.
    if (delegate)
        delegate->showInfo(account, user);
}

void ContactDetailHeaderView::onTapHelpfulResources()
{
    if (delegate)
        delegate->showHelpfulResources();
}

void ContactDetailHeaderView::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so that the release that opens the person comes back to this view.
    if (tappable && event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void ContactDetailHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The release must fall within the content, so a press dragged off it, or a release on the
    // empty gradient below, opens nothing. The event position and the content's geometry are both
    // in this view's coordinates.
    if (tappable && event->button() == Qt::LeftButton && contentView->geometry().contains(event->position().toPoint()))
        onTap();
}
