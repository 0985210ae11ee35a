/*
 * Builds a person's profile page from one user record and redraws it when that record is replaced.
 * The page takes its account and user first, creates the fixed widgets once in viewDidLoad, then
 * lets setup choose between the editable and the read-only form and rebuild the contact rows.
 * Rows, footer and header keep the page as their delegate and call back into it to open editors,
 * and prepare gives the contact and place editors a pointer back to the page. Saves and fetches go
 * out through the account, while a changed profile arrives as a userUpdate notification, which
 * refills the header and runs setup again.
 */
#include "Talvik/Contacts/UserInfoViewController.h"

#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Contacts/EmailPhoneViewControllers.h"
#include "Talvik/Contacts/LocationSearchViewController.h"
#include "Talvik/Contacts/PhoneUtil.h"
#include "Talvik/Contacts/ProfileModel.h"
#include "Talvik/Palette/Palette.h"
#include "Talvik/Settings/Profile/EditProfilePhotoViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Extension/CGPointExt.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both to load the photo and to ask for its palette, so the band's colours belong to the same
// picture that is shown.
const QString photoRendition = QStringLiteral("128s.jpg");

StyledLabel *sectionLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new StyledLabel(text, parent);
    label->setTextStyle(style);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Row ------------------------------------------------------------------------------------------------------------

UserInfoTableViewCell::UserInfoTableViewCell()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    textField = new LabeledTextField(this);
    // The field only displays the value. Changes go through Edit, which opens the editor.
    textField->setEnabled(false);
    editButton = new UIButton(this);
    editButton->setTitle(LocalizedString::Profile::edit());
    editButton->setTitleColor(UIColor::brandAccessible());
    editButton->setTitleFont(UIFont::body());
    // Aligned, the field is given the height its caption's lines take at its width (its heightForWidth), where the
    // row would hold a control of fixed height to its one-line hint; at the bottom, level with Edit.
    row->addWidget(textField, 1, Qt::AlignBottom);
    row->addWidget(editButton, 0, Qt::AlignBottom);
    connect(editButton, &UIButton::clicked, this, [this] { onTapEdit(); });
}

void UserInfoTableViewCell::initialize(const ContactItem &entry, bool isEditable,
                                       EmailPhoneViewControllerShowable *newDelegate)
{
    // The whole record is kept, not just the shown text, because onTapEdit hands it to the editor
    // and a formatted number could not stand in for it.
    item = entry;
    delegate = newDelegate;
    if (const Phone *phone = std::get_if<Phone>(&entry)) {
        textField->setLabelText(LocalizedString::Profile::phoneNumber());
        textField->setText(PhoneUtil::formatPhoneNumber(phone->value, phone->country));
    } else {
        // ContactItem holds either an Email or a Phone, so once the Phone test has failed
        // std::get<Email> cannot throw. A third alternative in the variant would need its own
        // branch here and in onTapEdit.
        textField->setLabelText(LocalizedString::emailAddress());
        textField->setText(std::get<Email>(entry).value);
    }
    editButton->setVisible(isEditable);
}

void UserInfoTableViewCell::onTapEdit()
{
    // Both are unset until initialize has run, and a tap before that does nothing.
    if (!item || !delegate)
        return;
    if (const Email *email = std::get_if<Email>(&*item)) {
        log(AnalyticsEvent::emailEdit());
        delegate->showEmailAddressViewController(*email);
    } else {
        log(AnalyticsEvent::phoneEdit());
        delegate->showPhoneNumberViewController(std::get<Phone>(*item));
    }
}

// Footer and its menu -----------------------------------------------------------------------------------------------

UserInfoFooterView::UserInfoFooterView()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    button = new Button(this);
    button->setTitle(LocalizedString::Profile::addContactInfo());
    footnoteLabel =
        sectionLabel(LocalizedString::Profile::additionalContactInfoExplanation(), QStringLiteral("Footnote"), this);
    footnoteLabel->setTextColor(UIColor::textGrayDark());
    column->addWidget(button);
    column->addWidget(footnoteLabel);
    connect(button, &UIButton::clicked, this, [this] { onTapAddContactInfo(); });
}

void UserInfoFooterView::initialize(EmailPhoneViewControllerShowable *newDelegate)
{
    delegate = newDelegate;
}

void UserInfoFooterView::onTapAddContactInfo()
{
    log(AnalyticsEvent::profileAddContactInfo());
    auto sheet = std::make_shared<UIAlertController>(QString(), QString(), UIAlertController::Style::actionSheet);
    sheet->addAction(
        UIAlertActionExt::cancel(Device::isPhone() ? UIAlertAction::Style::cancel : UIAlertAction::Style::destructive));
    // The sheet's actions run later, when the footer may already be destroyed. The QPointer then
    // reads as null and the action does nothing, where a captured this would dangle.
    QPointer<UserInfoFooterView> guard(this);
    sheet->addAction(UIAlertAction::make(LocalizedString::Profile::addPhoneNumber(), UIAlertAction::Style::defaultStyle,
                                         [guard](UIAlertAction &) {
                                             // No item means a new one is added; the rows' Edit
                                             // passes the existing item through the same delegate
                                             // call.
                                             if (guard && guard->delegate)
                                                 guard->delegate->showPhoneNumberViewController(std::nullopt);
                                         }));
    sheet->addAction(UIAlertAction::make(LocalizedString::Profile::addEmailAddress(),
                                         UIAlertAction::Style::defaultStyle, [guard](UIAlertAction &) {
                                             if (guard && guard->delegate)
                                                 guard->delegate->showEmailAddressViewController(std::nullopt);
                                         }));
    TopLevelPresentable::present(sheet);
}

// Screen ---------------------------------------------------------------------------------------------------------

UserInfoViewController::UserInfoViewController() = default;

void UserInfoViewController::receive(const Input &input)
{
    account = input.account;
    setUser(input.user);
}

// Only swaps the record and redraws nothing. Once the view has loaded, the header is refilled by
// userUpdated and the rows by setup, so a bare call here leaves the old details on screen until
// then.
void UserInfoViewController::setUser(const UserPtr &person)
{
    shown = person;
}

// Together with additionals this splits the profile by the primary flag, so an item lands in
// exactly one of the two lists. With addresses A (primary) and B and numbers P (primary) and Q,
// primaries gives A, P and additionals gives B, Q.
QList<ContactItem> UserInfoViewController::primaries() const
{
    QList<ContactItem> out;
    if (!shown)
        return out;
    for (const Email &email : shown->emails())
        if (email.primary)
            out << email;
    for (const Phone &phone : shown->phones())
        if (phone.primary)
            out << phone;
    return out;
}

QList<ContactItem> UserInfoViewController::additionals() const
{
    QList<ContactItem> out;
    if (!shown)
        return out;
    for (const Email &email : shown->emails())
        if (!email.primary)
            out << email;
    for (const Phone &phone : shown->phones())
        if (!phone.primary)
            out << phone;
    return out;
}

void UserInfoViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    log(AnalyticsEvent::userInfoView());
    auto *outer = new QVBoxLayout(view());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(view());
    scrollArea = scroll;
    // The content takes the viewport's width, so long labels wrap instead of asking for the
    // sideways scrolling that is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    // Created without a parent; setWidget at the end hands it to the scroll area, which then owns
    // it and the widgets inside.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);

    topView = new BackgroundGradableView(content);
    auto *band = new QVBoxLayout(topView);
    band->setContentsMargins(16, 16, 16, 12);
    band->setSpacing(8);
    profileImageView = new ActivityIndicatedImageView(topView);
    profileImageView->setFixedSize(96, 96);
    // Half of the 96 side, which makes the photo a circle once the layer clips to its bounds.
    profileImageView->setCornerRadius(48);
    UILayer::of(profileImageView)->setMasksToBounds(true);
    topViewLabel = sectionLabel(QString(), QStringLiteral("Title3"), topView);
    topViewLabel->setShowsWholeText(true);
    topViewLabel->setAlignment(Qt::AlignCenter);
    band->addWidget(profileImageView, 0, Qt::AlignHCenter);
    band->addWidget(topViewLabel);
    column->addWidget(topView);
    // While the relative edits their own details, the photo and its "Change Photo" open the photo editor.
    auto *photoTap = new UITapGestureRecognizer([this](UIGestureRecognizer &) {
        // Tested at the tap and not when the recognizer is attached, because setup can change the
        // mode while the page is open.
        if (editMode)
            onTapEditProfilePhoto();
    });
    photoTap->attach(topView);

    headerView = UserInfoHeaderView::root();
    headerView->setParent(content);
    headerView->initialize(shown, this);
    column->addWidget(headerView);
    sections = new QWidget(content);
    // Constructed with sections as parent, the layout installs itself there; reloadSections finds
    // it again through sections->layout().
    new QVBoxLayout(sections);
    sections->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sections);
    column->addStretch(1);
    scroll->setWidget(content);

    saveBarButtonItem = std::make_shared<UIBarButtonItem>(LocalizedString::save(), UIBarButtonItem::Style::plain,
                                                          [this] { onTapSave(); });
    // Has to follow the creation of the button, since without one setChangesMade only records the
    // flag. setup comes last because it uses the header, the band and the sections without
    // checking them.
    setChangesMade(false);
    setup();
}

// Derives the mode from the record each time, so it can be run again after any change of the
// profile and also take the page back from editable to read-only.
void UserInfoViewController::setup()
{
    editMode = shown && shown->isEditable();
    if (editMode) {
        topViewLabel->setText(LocalizedString::EditProfile::changePhoto());
        navigationItem().setRightBarButtonItems({saveBarButtonItem});
        // Made once and reused by each later reloadSections, which moves it instead of building
        // another.
        if (!footerView) {
            footerView = UserInfoFooterView::root();
            footerView->initialize(this);
        }
    } else {
        topViewLabel->setText(shown ? shown->name() : QString());
        navigationItem().setRightBarButtonItems({});
    }
    headerView->setEditMode(editMode);
    topView->setCursor(editMode ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Goes before the rows: for the own profile it may replace shown with the stored user, and
    // reloadSections should list that user's items.
    setupProfileImage();
    reloadSections();
}

void UserInfoViewController::reloadSections()
{
    auto *column = static_cast<QVBoxLayout *>(sections->layout());
    // The footer outlives the rebuild, so it leaves the sections before the old rows are cleared
    // and is not deleted with them.
    if (footerView)
        footerView->setParent(nullptr);
    // takeAt gives up the layout item but not its widget, so each is disposed of separately.
    // deleteLater keeps a row alive until control is back in the event loop, in case one of its
    // handlers is still running.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && widget != footerView)
            widget->deleteLater();
        delete item;
    }
    auto addSection = [&](const QString &title, const QList<ContactItem> &items) {
        auto *header = sectionLabel(title, QStringLiteral("Headline"), sections);
        header->setContentsMargins(16, 16, 16, 4);
        column->addWidget(header);
        for (const ContactItem &item : items) {
            auto *row = UserInfoTableViewCell::root();
            row->setParent(sections);
            row->initialize(item, editMode, this);
            column->addWidget(row);
        }
    };
    // What appears depends on both lists and the mode. A contact with one additional number gets
    // just the second section, while an own profile with no items at all still gets the additional
    // heading with the footer under it, so that a first item can be added.
    const QList<ContactItem> primary = primaries();
    const QList<ContactItem> additional = additionals();
    if (!primary.isEmpty()) {
        addSection(LocalizedString::Profile::primaryContactInformation(), primary);
        if (editMode) {
            auto *explanation = sectionLabel(LocalizedString::Profile::primaryContactInfoExplanation(),
                                             QStringLiteral("Footnote"), sections);
            explanation->setTextColor(UIColor::textGrayDark());
            explanation->setContentsMargins(16, 4, 16, 4);
            column->addWidget(explanation);
        }
    }
    // Additional items show also when the profile has no primary one.
    if (!additional.isEmpty() || editMode)
        addSection(LocalizedString::Profile::additionalContactInformation(), additional);
    if (editMode && footerView) {
        footerView->setParent(sections);
        column->addWidget(footerView);
        // Changing a widget's parent hides it, so the footer must be shown again after the move.
        footerView->show();
    }
}

void UserInfoViewController::setupProfileImage()
{
    // For the own profile the stored current user becomes the page's record, so the photo key read
    // below is the stored one. With nothing stored, the record at hand stays.
    if (shown && shown->isEditable())
        if (const UserPtr current = Store::User::current())
            shown = current;
    const std::optional<QString> key = shown ? shown->mediaKey() : std::nullopt;
    // The image and then the palette may arrive after the page is gone. Both callbacks carry this
    // guard, and the inner one tests it before touching the band.
    QPointer<BackgroundGradableView> band(topView);
    profileImageView->loadImage(key, photoRendition, true, true, [band, key](const UIImage &image) {
        // Stays empty when loading gave no image; the palette is still asked for, with the key
        // alone.
        std::optional<Platform::Image> picture;
        if (!image.toImage().isNull())
            picture = Platform::Image(image.toImage());
        Talvik::Palette::from(
            picture, key, photoRendition, [band](std::shared_ptr<Talvik::Palette> palette, bool fromCache) {
                if (!band)
                    return;
                // Removed before the palette is tested, so a photo without one leaves a plain band
                // and not the colours of the photo before it.
                band->removeGradient();
                if (!palette)
                    return;
                band->gradient(QColor(Qt::white), CGPointExt::left, palette->vibrantColor(QColor(Qt::white)),
                               CGPointExt::right, std::nullopt, !fromCache);
            });
    });
}

void UserInfoViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Only the signed-in relative's own profile follows the stored current user.
    registerFor(NotificationNameExt::userUpdate(), [this](const UserPtr &user) { userUpdated(user); });
    registerFor(NotificationNameExt::reloadProfilePhoto(), [this] { setupProfileImage(); });
    // Photo notifications are heard only between appearing and disappearing, so a change made
    // while another screen was in front is caught up with here.
    setupProfileImage();
    // The id decides: a place without one is not applied, and one without a display text is set
    // with an empty text.
    if (location && location->id)
        headerView->setLocation(*location->id, location->display.value_or(QString()));
}

void UserInfoViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    unregisterFrom(NotificationNameExt::userUpdate());
    unregisterFrom(NotificationNameExt::reloadProfilePhoto());
}

void UserInfoViewController::userUpdated(const UserPtr &updated)
{
    // Drops updates for anybody else and for read-only pages: a page showing user 5 ignores an
    // update for user 7.
    if (!updated || !shown || updated->id() != shown->id() || !shown->isEditable())
        return;
    shown = updated;
    // The record is replaced at once but the widgets follow on the main queue. The block reads
    // shown when it runs, so two quick updates both draw the newer record, and the guard skips it
    // if the page has been destroyed meanwhile.
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        // The header keeps what the relative typed and has not saved yet.
        headerView->initialize(shown, this);
        setup();
    }));
}

void UserInfoViewController::setChangesMade(bool value)
{
    changed = value;
    // The header receives the page as delegate before viewDidLoad creates the button, so a call
    // can come while there is none.
    if (!saveBarButtonItem)
        return;
    saveBarButtonItem->setEnabled(value);
    saveBarButtonItem->setTintColor(value ? UIColor::barButtonPurple() : QColor(Qt::gray));
}

void UserInfoViewController::onTapSave()
{
    log(AnalyticsEvent::profileSave());
    // Trimmed first, so a name of spaces counts as blank. With a first name of two spaces and the
    // last name "Berg", the first-name message appears and nothing is saved.
    const bool firstBlank = headerView->firstNameTextField->trimmedText().isEmpty();
    const bool lastBlank = headerView->lastNameTextField->trimmedText().isEmpty();
    if (firstBlank || lastBlank) {
        const QString text = firstBlank && lastBlank ? LocalizedString::EditProfile::Error::blankName()
                             : firstBlank            ? LocalizedString::EditProfile::Error::firstNameBlank()
                                                     : LocalizedString::EditProfile::Error::lastNameBlank();
        (new Banner(text))->present(nullptr);
        return;
    }
    // Without an account, the tap sends nothing.
    if (Account *owner = account.get())
        headerView->saveInfo(*owner);
}

void UserInfoViewController::fetchProfile()
{
    if (Account *owner = account.get())
        owner->profile().load();
}

void UserInfoViewController::editorFinished()
{
    // The account loads its own relative's profile, so there is nothing to ask for on a contact's
    // page.
    if (shown && shown->isEditable())
        fetchProfile();
}

// The user is not passed on; the place search gets only its way back to this page, in prepare.
void UserInfoViewController::showLocationSearchController(const UserPtr &)
{
    performGuardedSegue<LocationSearchViewController>(*this);
}

void UserInfoViewController::showEmailAddressViewController(const std::optional<Email> &existingEmail)
{
    performGuardedSegue<EmailAddressViewController>(*this, existingEmail);
}

void UserInfoViewController::showPhoneNumberViewController(const std::optional<Phone> &existingPhone)
{
    performGuardedSegue<PhoneNumberViewController>(*this, existingPhone);
}

void UserInfoViewController::onTapEditProfilePhoto()
{
    performGuardedSegue<EditProfilePhotoViewController>(*this);
}

void UserInfoViewController::prepare(UIStoryboardSegue &segue)
{
    UIViewController::prepare(segue);
    // shared_from_this requires the page to be held by a shared_ptr, as it is while it performs a
    // segue.
    auto self = std::static_pointer_cast<UserInfoViewController>(shared_from_this());
    if (auto *phone = segue.destinationAs<PhoneNumberViewController>()) {
        const QList<Phone> phones = shown->phones();
        // True when no number is primary, which includes an empty list; one primary number makes
        // it false. The addresses below follow the same rule. Both read shown unchecked, which
        // holds because the rows and the footer that open these editors are built only when there
        // is a profile.
        phone->isFirstPrimary = std::none_of(phones.begin(), phones.end(), [](const Phone &p) { return p.primary; });
        phone->returnTo = self;
    } else if (auto *email = segue.destinationAs<EmailAddressViewController>()) {
        const QList<Email> emails = shown->emails();
        email->isFirstPrimary = std::none_of(emails.begin(), emails.end(), [](const Email &e) { return e.primary; });
        email->returnTo = self;
    } else if (auto *search = segue.destinationAs<LocationSearchViewController>()) {
        search->returnTo = self;
    }
}

void UserInfoViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    startObservingKeyboard();
}

void UserInfoViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopObservingKeyboard();
}

QAbstractScrollArea *UserInfoViewController::scrollView() const
{
    return scrollArea;
}

QWidget *UserInfoViewController::keyboardAnchorView() const
{
    QWidget *active = QApplication::focusWidget();
    // Focus can be nowhere, or in a widget outside the header such as the footer's button; both
    // give null, and only a field inside the header becomes the anchor.
    return headerView && active && headerView->isAncestorOf(active) ? active : nullptr;
}
