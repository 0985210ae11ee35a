/*
 * Sends events to the analytics logger and translates between the parameter enums and the texts
 * that stand for them. `log` unwraps the typed parameters into a QVariantMap and passes it on with
 * the event name. Each parameter enum has one table of case and text pairs, and the macro at the
 * end builds both `rawValue` and `fromRawValue` from it, so the two directions share one spelling.
 * `notificationOpenType` reduces the push kinds to the smaller set of open types that is reported.
 */
#include "Core/Module/Analytics/AnalyticsEvent.h"

#include "Platform/Services/AnalyticsLogger.h"

#include <QVariantMap>

#include <initializer_list>
#include <utility>

// Both arguments are taken by value and moved on, so temporaries are not copied. In the
// initialisers the argument hides the member of the same name, so `std::move(name)` reads the
// argument.
AnalyticsEvent::AnalyticsEvent(QString name, Parameters parameters)
    : name(std::move(name))
    , parameters(std::move(parameters))
{
}

void log(const AnalyticsEvent &event)
{
    QVariantMap parameters;
    // `std::visit` hands over whichever alternative is held, so its type survives in the QVariant:
    // a count of 3 stays a 64-bit integer and `true` stays a Boolean.
    for (auto it = event.parameters.cbegin(); it != event.parameters.cend(); ++it)
        parameters.insert(it.key(),
                          std::visit([](const auto &value) { return QVariant::fromValue(value); }, it.value()));
    Platform::AnalyticsLogger::shared().logEvent(event.name, parameters);
}

AnalyticsEvent::NotificationOpenType AnalyticsEvent::notificationOpenType(std::optional<PushSubject::Notify> notify)
{
    if (!notify)
        return NotificationOpenType::unknown;
    // There is no default case, so a value that matches none of the cases leaves the switch and
    // reaches the final `unknown`.
    switch (*notify) {
    case PushSubject::Notify::contactsBirthdays:
        return NotificationOpenType::birthday;
    case PushSubject::Notify::contactsNewInvite:
        return NotificationOpenType::contact;
    case PushSubject::Notify::tidewellUpdate:
        return NotificationOpenType::tidewell;
    case PushSubject::Notify::otMarketing:
        return NotificationOpenType::marketing;
    // Comments and feed posts share one result: `newCommentSibling` and `feedPostAdded` both
    // report `post`.
    case PushSubject::Notify::newCommentMyPost:
    case PushSubject::Notify::newCommentSibling:
    case PushSubject::Notify::newCommentByGrandma:
    case PushSubject::Notify::feedPostAdded:
    case PushSubject::Notify::feedPostByGrandma:
        return NotificationOpenType::post;
    }
    return NotificationOpenType::unknown;
}

namespace {

// The braced lists below initialise these directly, which keeps their arrays alive as long as the
// tables. Passing a table by value copies only the handle, not the pairs.
template <typename E>
using RawValues = std::initializer_list<std::pair<E, const char *>>;

// Linear search by case; a case without a row gives a null QString.
template <typename E>
QString rawValueIn(RawValues<E> table, E value)
{
    for (const auto &[candidate, text] : table) {
        if (candidate == value)
            return QString::fromLatin1(text);
    }
    return {};
}

// The reverse search compares exactly, including letter case: "push" finds a row, "Push" gives
// none.
template <typename E>
std::optional<E> caseIn(RawValues<E> table, const QString &text)
{
    for (const auto &[candidate, raw] : table) {
        if (text == QLatin1String(raw))
            return candidate;
    }
    return std::nullopt;
}

using E = AnalyticsEvent;

const RawValues<E::PostViewPath> postViewPaths{
    {E::PostViewPath::detail, "detail"},
    {E::PostViewPath::mediaPager, "mediaPager"},
};
const RawValues<E::LoginPath> loginPaths{
    {E::LoginPath::password, "password"},
    {E::LoginPath::token, "token"},
};
// `unknown` has a row too, so it is sent as the text "unknown" and not as an empty one.
const RawValues<E::NotificationOpenType> notificationOpenTypes{
    {E::NotificationOpenType::birthday, "birthday"},   {E::NotificationOpenType::contact, "contact"},
    {E::NotificationOpenType::marketing, "marketing"}, {E::NotificationOpenType::post, "post"},
    {E::NotificationOpenType::tidewell, "tidewell"},   {E::NotificationOpenType::unknown, "unknown"},
};
const RawValues<E::NotificationOpenPath> notificationOpenPaths{
    {E::NotificationOpenPath::list, "list"},
    {E::NotificationOpenPath::push, "push"},
};
const RawValues<E::VideochatResponsePath> videochatResponsePaths{
    {E::VideochatResponsePath::cancel, "cancel"},
    {E::VideochatResponsePath::decline, "decline"},
};
const RawValues<E::ShareSelectionType> shareSelectionTypes{
    {E::ShareSelectionType::capture, "capture"},
    {E::ShareSelectionType::shareExtension, "shareExtension"},
    {E::ShareSelectionType::select, "select"},
};
const RawValues<E::MediaShareExternalPath> mediaShareExternalPaths{
    {E::MediaShareExternalPath::feed, "feed"},
    {E::MediaShareExternalPath::media, "media"},
    {E::MediaShareExternalPath::postDetail, "postDetail"},
};
const RawValues<E::ContactPath> contactPaths{
    {E::ContactPath::contacts, "contacts"},
    {E::ContactPath::tidewell, "tidewell"},
};

} // namespace

// Defines both directions for one enum. The enum and the table must belong together, since
// `rawValueIn` deduces one type from both arguments and a mismatch does not compile.
#define TALVIK_ANALYTICS_RAW_VALUES(Type, table)                                                                       \
    QString rawValue(AnalyticsEvent::Type value)                                                                       \
    {                                                                                                                  \
        return rawValueIn(table, value);                                                                               \
    }                                                                                                                  \
    template <>                                                                                                        \
    std::optional<AnalyticsEvent::Type> fromRawValue<AnalyticsEvent::Type>(const QString &text)                        \
    {                                                                                                                  \
        return caseIn(table, text);                                                                                    \
    }

// A new parameter enum needs a table above, a line here and its two declarations in the header.
TALVIK_ANALYTICS_RAW_VALUES(PostViewPath, postViewPaths)
TALVIK_ANALYTICS_RAW_VALUES(LoginPath, loginPaths)
TALVIK_ANALYTICS_RAW_VALUES(NotificationOpenType, notificationOpenTypes)
TALVIK_ANALYTICS_RAW_VALUES(NotificationOpenPath, notificationOpenPaths)
TALVIK_ANALYTICS_RAW_VALUES(VideochatResponsePath, videochatResponsePaths)
TALVIK_ANALYTICS_RAW_VALUES(ShareSelectionType, shareSelectionTypes)
TALVIK_ANALYTICS_RAW_VALUES(MediaShareExternalPath, mediaShareExternalPaths)
TALVIK_ANALYTICS_RAW_VALUES(ContactPath, contactPaths)
