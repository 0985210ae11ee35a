#pragma once

#include "Core/Model/User.h"
#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"

class ActivityIndicatedImageView;
class BackgroundGradableView;
class StyledLabel;
class UIImage;
class UIImageView;

// One person of the contacts tab: photo, name, place, and the weather there. A tablet user's row lies on a
// gradient from white to the photo's vibrant colour.
class ContactsTableViewCell : public UITableViewCell, public Nibbable<ContactsTableViewCell> {
    Q_OBJECT
public:
    static inline const QString photoRendition = QStringLiteral("192s.jpg");

    ContactsTableViewCell();
    // Texts at once; the photo (and a tablet user's tint) only once the row is displayed, by `loadPhoto`.
    void initialize(const UserPtr &user, bool withGradient = false);
    void loadPhoto();
    void prepareForReuse() override;

    BackgroundGradableView *containerView = nullptr;
    ActivityIndicatedImageView *profileImageView = nullptr;
    UIImageView *weatherImageView = nullptr;
    StyledLabel *temperatureLabel = nullptr;
    StyledLabel *locationLabel = nullptr;
    StyledLabel *nameLabel = nullptr;
    UserPtr user;

private:
    bool withGradient = false;
    void tint(const UIImage &image, const std::optional<QString> &requestedKey, bool withGradient);
};
