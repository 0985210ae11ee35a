/*
 * Lays out a contact's row once and refills it for each person it comes to show. Filling has two
 * steps: initialize stores the person and sets the texts and weather, then loadPhoto starts the
 * picture, whose callback goes through tint to a palette and the background gradient. Both answers
 * may come after the row has passed to someone else, so the requested media key and gradient flag
 * travel with them. initialize must run first, since loadPhoto and the late check both read the
 * stored person.
 */
#include "Talvik/Contacts/ContactsTableViewCell.h"

#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/Contacts/Temperature.h"
#include "Talvik/Contacts/WeatherConditionExt.h"
#include "Talvik/Palette/Palette.h"
#include "Talvik/UI/Extension/CGPointExt.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

ContactsTableViewCell::ContactsTableViewCell()
{
    auto *outer = new QVBoxLayout(contentView());
    outer->setContentsMargins(0, 0, 0, 0);
    containerView = new BackgroundGradableView(contentView());
    outer->addWidget(containerView);

    auto *row = new QHBoxLayout(containerView);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    profileImageView = new ActivityIndicatedImageView(containerView);
    profileImageView->setFixedSize(56, 56);
    // Half of the 56 side, which makes the photo a circle; the layer's mask cuts the picture to
    // it.
    profileImageView->setCornerRadius(28);
    UILayer::of(profileImageView)->setMasksToBounds(true);
    row->addWidget(profileImageView, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    nameLabel = new StyledLabel(QString(), containerView);
    nameLabel->setTextStyle(QStringLiteral("Headline"));
    nameLabel->setShowsWholeText(true);
    locationLabel = new StyledLabel(QString(), containerView);
    locationLabel->setTextStyle(QStringLiteral("Subheadline"));
    locationLabel->setTextColor(UIColor::textGrayDark());
    locationLabel->setWordWrap(true);
    column->addWidget(nameLabel);
    column->addWidget(locationLabel);
    // The stretch of 1 gives the text column the spare width and keeps the weather at the right
    // edge.
    row->addLayout(column, 1);

    auto *weather = new QVBoxLayout;
    weather->setSpacing(2);
    weatherImageView = new UIImageView(UIImage(), containerView);
    weatherImageView->setFixedSize(28, 28);
    weatherImageView->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    temperatureLabel = new StyledLabel(QString(), containerView);
    temperatureLabel->setTextStyle(QStringLiteral("Subheadline"));
    temperatureLabel->setAlignment(Qt::AlignCenter);
    weather->addWidget(weatherImageView, 0, Qt::AlignHCenter);
    weather->addWidget(temperatureLabel, 0, Qt::AlignHCenter);
    row->addLayout(weather);
}

void ContactsTableViewCell::initialize(const UserPtr &person, bool gradient)
{
    // Kept for loadPhoto and for the key check in tint. A null person is allowed and leaves the
    // texts empty and the weather hidden.
    user = person;
    withGradient = gradient;
    nameLabel->setText(user ? user->name() : QString());

    locationLabel->setText(user && user->location() ? user->location()->display : QString());
    const std::optional<Weather> weather = user ? user->weather() : std::nullopt;
    temperatureLabel->setText(TemperatureExt::text(weather).value_or(QString()));
    temperatureLabel->setHidden(temperatureLabel->text().isEmpty());
    if (weather) {
        weatherImageView->setImage(WeatherConditionExt::icon(*weather));
        weatherImageView->show();
    } else {
        weatherImageView->hide();
    }
    // The table asks the row's height right after this: no layout may answer from the previous texts.
    for (QLayout *layout : findChildren<QLayout *>())
        layout->invalidate();
    updateGeometry();
}

void ContactsTableViewCell::loadPhoto()
{
    // Key and flag are copied into the callback because initialize may change both members before
    // the image arrives. The QPointer turns null if the cell is deleted meanwhile.
    const std::optional<QString> requested = user ? user->mediaKey() : std::nullopt;
    QPointer<ContactsTableViewCell> guard(this);
    profileImageView->loadImage(requested, photoRendition, true, true,
                                [guard, requested, gradient = withGradient](const UIImage &image) {
                                    if (guard)
                                        guard->tint(image, requested, gradient);
                                });
}

void ContactsTableViewCell::tint(const UIImage &image, const std::optional<QString> &requestedKey, bool withGradient)
{
    std::optional<Platform::Image> picture;
    // An image that has no raster of its own is drawn into a 96 by 96 pixmap first, so the palette
    // has pixels to read. A null image leaves the optional empty.
    if (!image.isNull())
        picture =
            Platform::Image(image.toImage().isNull() ? image.pixmap(QSize(96, 96), 1).toImage() : image.toImage());
    QPointer<ContactsTableViewCell> guard(this);
    Talvik::Palette::from(
        picture, requestedKey, photoRendition,
        [guard, requestedKey, withGradient](std::shared_ptr<Talvik::Palette> palette, bool fromCache) {
            // A palette for a photo this cell no longer shows is dropped.
            if (!guard || !withGradient)
                return;
            // Compares with the person shown now: if the row asked for A's photo and was refilled
            // with B, the keys differ and A's colour is dropped.
            const std::optional<QString> shownKey = guard->user ? guard->user->mediaKey() : std::nullopt;
            if (shownKey != requestedKey || !palette)
                return;
            guard->containerView->gradient(QColor(Qt::white), CGPointExt::left,
                                           palette->vibrantColor(QColor(Qt::white)), CGPointExt::right, std::nullopt,
                                           !fromCache);
        });
}

void ContactsTableViewCell::prepareForReuse()
{
    // Texts and weather are overwritten by the next initialize, but a row without a gradient never
    // repaints the background, so it would keep the previous person's colour.
    containerView->removeGradient();
}
