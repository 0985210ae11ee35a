#include "Core/Model/User.h"

#include "Core/Extension/Date/DateFormatterExt.h"
#include "Core/Log/Log.h"

#include <algorithm>

namespace {

template <typename Entry>
QList<Entry> primaryFirst(QList<Entry> entries)
{
    std::stable_partition(entries.begin(), entries.end(), [](const Entry &entry) { return entry.primary; });
    return entries;
}

// A birthday the server knows without its year arrives as "0000-MM-DD", which no date form reads; it is kept in
// year 1. A value that is a date by the decoder's own rule is taken as it is.
//
// The year-1 day is read with the calendar and zone of the texts that show a birthday (UTC, with the Julian
// reckoning those formatters use before 1582), so that it shows as the day the server sent.
std::optional<QDateTime> decodeBirthday(const KeyedContainer &c)
{
    const QString key = QStringLiteral("birthday");
    try {
        if (auto date = c.decodeIfPresent<QDateTime>(key))
            return date;
    } catch (const DecodingError &) {
    }
    const std::optional<QString> text = c.decodeIfPresent<QString>(key);
    if (!text || !text->startsWith(QLatin1String("0000")))
        return std::nullopt;
    QString yearOne = *text;
    yearOne.replace(QLatin1String("0000"), QLatin1String("0001"));
    return DateFormatterExt::birthdayAPI()->date(yearOne);
}

// A place or a weather the server sent in a form that cannot be read is left out: one bad weather report must not
// cost the person, nor a list of people all of them.
template <typename T>
std::optional<T> decodeDroppingFault(const KeyedContainer &c, const QString &key)
{
    try {
        return c.decodeIfPresent<T>(key);
    } catch (const DecodingError &) {
        Log::warning(QStringLiteral("Unreadable %1 of a person left out").arg(key));
        return std::nullopt;
    }
}

} // namespace

User::User(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    identifier = c.decode<qint64>(QStringLiteral("id"));
    pidValue = c.decodeIfPresent<QString>(QStringLiteral("pid"));
    nameValue = c.decodeIfPresent<QString>(QStringLiteral("name"));
    firstNameValue = c.decodeIfPresent<QString>(QStringLiteral("firstname"));
    lastNameValue = c.decodeIfPresent<QString>(QStringLiteral("lastname"));
    emailValue = c.decodeIfPresent<QString>(QStringLiteral("email"));

    if (auto emails = c.decodeIfPresent<QList<Email>>(QStringLiteral("emails")))
        emailList = primaryFirst(std::move(*emails));
    else if (emailValue)
        emailList = {Email{true, *emailValue, false}};

    phoneValue = c.decodeIfPresent<QString>(QStringLiteral("phone"));
    phoneSmsValue = c.decodeIfPresent<QString>(QStringLiteral("phoneSms"));
    if (auto phones = c.decodeIfPresent<QList<Phone>>(QStringLiteral("phones")))
        phoneList = primaryFirst(std::move(*phones));
    else if (phoneValue)
        phoneList = {Phone{true, QStringLiteral("en-US"), *phoneValue, false}};

    // An unknown language is no reason to reject a person.
    const std::optional<QString> language = c.decodeIfPresent<QString>(QStringLiteral("language"));
    languageValue = language ? fromRawValue<UserLanguage>(*language).value_or(UserLanguage::enUS) : UserLanguage::enUS;

    roleValue = c.decodeIfPresent<UserRole>(QStringLiteral("role"));
    videochatModeValue = c.decodeIfPresent<VideochatMode>(QStringLiteral("videochatMode"));
    modifierValue = c.decodeIfPresent<UserModifier>(QStringLiteral("modifier"));
    genderValue = c.decodeIfPresent<UserGender>(QStringLiteral("gender"));
    birthdayValue = decodeBirthday(c);
    mediaKeyValue = c.decodeIfPresent<QString>(QStringLiteral("mediaKey"));
    locationValue = decodeDroppingFault<Location>(c, QStringLiteral("location"));
    billingVeskValue = c.decodeIfPresent<BillingVesk>(QStringLiteral("billingVesk"));
    weatherValue = decodeDroppingFault<Weather>(c, QStringLiteral("weather"));
    hasEditorValue = c.decodeIfPresent<QString>(QStringLiteral("editor")) == QStringLiteral("1");
}

void User::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("id"), identifier);
    c.encodeIfPresent(QStringLiteral("pid"), pidValue);
    c.encodeIfPresent(QStringLiteral("name"), serverName());
    c.encodeIfPresent(QStringLiteral("firstname"), firstName());
    c.encodeIfPresent(QStringLiteral("lastname"), lastName());
    c.encodeIfPresent(QStringLiteral("email"), email());
    c.encode(QStringLiteral("emails"), emailList);
    c.encodeIfPresent(QStringLiteral("phone"), phone());
    c.encodeIfPresent(QStringLiteral("phoneSms"), phoneSms());
    c.encode(QStringLiteral("phones"), phones());
    c.encode(QStringLiteral("language"), rawValue(languageValue));
    c.encodeIfPresent(QStringLiteral("role"), roleValue);
    c.encodeIfPresent(QStringLiteral("videochatMode"), videochatMode());
    c.encodeIfPresent(QStringLiteral("modifier"), modifierValue);
    c.encodeIfPresent(QStringLiteral("gender"), genderValue);
    c.encodeIfPresent(QStringLiteral("birthday"), birthdayValue);
    c.encodeIfPresent(QStringLiteral("mediaKey"), mediaKey());
    c.encodeIfPresent(QStringLiteral("location"), locationValue);
    c.encodeIfPresent(QStringLiteral("billingVesk"), billingVeskValue);
    c.encodeIfPresent(QStringLiteral("weather"), weatherValue);
    c.encode(QStringLiteral("editor"), hasEditorValue ? QStringLiteral("1") : QStringLiteral("0"));
}

std::shared_ptr<User> User::findAuthor(const QList<std::shared_ptr<User>> &users, qint64 id)
{
    for (const auto &user : users) {
        if (user && user->id() == id)
            return user;
    }
    return nullptr;
}
