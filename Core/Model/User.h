#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/BillingVesk.h"
#include "Core/Model/Email.h"
#include "Core/Model/Enum/UserGender.h"
#include "Core/Model/Enum/UserLanguage.h"
#include "Core/Model/Enum/UserModifier.h"
#include "Core/Model/Enum/UserRole.h"
#include "Core/Model/Enum/VideochatMode.h"
#include "Core/Model/Identifiable.h"
#include "Core/Model/Location.h"
#include "Core/Model/Nominable.h"
#include "Core/Model/Weather.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>

// One person of the family network: a relative who uses the app or a tablet user. Shared by reference between the
// store facade and the screens; it comes into being only by decoding, from a reply or from the stored form.
//
// The server's "name" field is `serverName()`: `name()` is the composed display name of FirstLastNominable.
class User : public Identifiable<User>, public FirstLastNominable {
public:
    static constexpr const char *typeName = "User";

    // Decodes a reply's user (API decoder) or a stored one (store decoder); throws DecodingError inside a decoding
    // run. A subclass decodes its own fields and then calls this with the same decoder.
    explicit User(const Decoder &decoder);
    ~User() override = default;

    qint64 id() const { return identifier; }
    std::optional<QString> pid() const { return pidValue; }

    virtual std::optional<QString> serverName() const { return nameValue; }
    virtual void setServerName(const std::optional<QString> &value) { nameValue = value; }
    std::optional<QString> firstName() const override { return firstNameValue; }
    void setFirstName(const std::optional<QString> &value) override { firstNameValue = value; }
    std::optional<QString> lastName() const override { return lastNameValue; }
    void setLastName(const std::optional<QString> &value) override { lastNameValue = value; }
    virtual std::optional<QString> email() const { return emailValue; }
    virtual void setEmail(const std::optional<QString> &value) { emailValue = value; }
    const QList<Email> &emails() const { return emailList; }
    virtual std::optional<QString> phone() const { return phoneValue; }
    virtual void setPhone(const std::optional<QString> &value) { phoneValue = value; }
    virtual std::optional<QString> phoneSms() const { return phoneSmsValue; }
    virtual void setPhoneSms(const std::optional<QString> &value) { phoneSmsValue = value; }
    virtual QList<Phone> phones() const { return phoneList; }
    virtual void setPhones(const QList<Phone> &value) { phoneList = value; }
    UserLanguage language() const { return languageValue; }
    std::optional<UserRole> role() const { return roleValue; }
    virtual std::optional<VideochatMode> videochatMode() const { return videochatModeValue; }
    virtual void setVideochatMode(const std::optional<VideochatMode> &value) { videochatModeValue = value; }
    std::optional<UserModifier> modifier() const { return modifierValue; }
    std::optional<UserGender> gender() const { return genderValue; }
    std::optional<QDateTime> birthday() const { return birthdayValue; }
    virtual std::optional<QString> mediaKey() const { return mediaKeyValue; }
    virtual void setMediaKey(const std::optional<QString> &value) { mediaKeyValue = value; }
    const std::optional<Location> &location() const { return locationValue; }
    const std::optional<BillingVesk> &billingVesk() const { return billingVeskValue; }
    const std::optional<Weather> &weather() const { return weatherValue; }
    bool hasEditor() const { return hasEditorValue; }

    virtual void encode(Encoder &encoder) const;

    // The first user of the list with that id.
    static std::shared_ptr<User> findAuthor(const QList<std::shared_ptr<User>> &users, qint64 id);

    // True when a current user is stored and has this user's id (the logged-in relative).
    bool isEditable() const;

    // Ends the account on this device; see UserLogout.cpp. The keyring and the store are cleared off the main
    // thread: `completion` runs on the main thread once the account has ended (the logout announced). A logout asked
    // for while one is under way ends with it.
    static void logout(std::function<void()> completion);
    static void logout() { logout({}); }

private:
    qint64 identifier = 0;
    std::optional<QString> pidValue;
    std::optional<QString> nameValue;
    std::optional<QString> firstNameValue;
    std::optional<QString> lastNameValue;
    std::optional<QString> emailValue;
    QList<Email> emailList;
    std::optional<QString> phoneValue;
    std::optional<QString> phoneSmsValue;
    QList<Phone> phoneList;
    UserLanguage languageValue = UserLanguage::enUS;
    std::optional<UserRole> roleValue;
    std::optional<VideochatMode> videochatModeValue;
    std::optional<UserModifier> modifierValue;
    std::optional<UserGender> genderValue;
    std::optional<QDateTime> birthdayValue;
    std::optional<QString> mediaKeyValue;
    std::optional<Location> locationValue;
    std::optional<BillingVesk> billingVeskValue;
    std::optional<Weather> weatherValue;
    bool hasEditorValue = false;
};

using UserPtr = std::shared_ptr<User>;

template <>
struct Coding<std::shared_ptr<User>> {
    static std::shared_ptr<User> decode(const Decoder &decoder) { return std::make_shared<User>(decoder); }
    static void encode(const std::shared_ptr<User> &user, Encoder &encoder)
    {
        if (user)
            user->encode(encoder);
        else
            encoder.setValue(QJsonValue(QJsonValue::Null));
    }
};
