#include "Core/Localization/Categories/Feed.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

QString Feed_greetingNamed();
QString Feed_greetingNameless();

constexpr CatalogueEntry kFeed_promptQuestion{
    "Feed.promptQuestion",
    "feed__prompt_question",
    "What have you been up to?",
    "Question prompt to get the user thinking about a potential item to share",
    "",
    &Feed::promptQuestion};
constexpr CatalogueEntry kFeed_promptRequest{"Feed.promptRequest",
                                             "feed__prompt_request",
                                             "Share a photo with the family!",
                                             "Declarative request for the user to use the share feature",
                                             "",
                                             &Feed::promptRequest};
constexpr CatalogueEntry kFeed_promptNoPosts{
    "Feed.promptNoPosts",
    "feed__prompt_no_posts",
    "There are no posts to show here yet! Get the family connection started by sharing a photo or video.",
    "Prompt to show on the feed when there are no posts yet.",
    "",
    &Feed::promptNoPosts};
constexpr CatalogueEntry kFeed_footerRequest{
    "Feed.footerRequest",
    "feed__footer_request",
    "Press the Share button below to share a moment with the family.",
    "Declarative request for the user to use the share feature. Shows above an arrow pointing to the Share tab.",
    "",
    &Feed::footerRequest};
constexpr CatalogueEntry kFeed_greetingNamed{
    "Feed.greetingNamed", "feed__greeting_named", "Hi %@,", "Greeting with name", "@", &Feed_greetingNamed};
constexpr CatalogueEntry kFeed_greetingNameless{
    "Feed.greetingNameless", "feed__greeting_nameless", "Hello,", "Greeting without name", "", &Feed_greetingNameless};
constexpr CatalogueEntry kFeed_Error_noNetwork{"Feed.Error.noNetwork",
                                               "feed__error__no_network",
                                               "Your device is offline. Please try again later.",
                                               "Error when trying to load feed with no network",
                                               "",
                                               &Feed::Error::noNetwork};

constexpr const CatalogueEntry *entries[] = {
    &kFeed_promptQuestion, &kFeed_promptRequest,    &kFeed_promptNoPosts,   &kFeed_footerRequest,
    &kFeed_greetingNamed,  &kFeed_greetingNameless, &kFeed_Error_noNetwork,
};

LOCALIZED_STRING_ENTRY(Feed_greetingNamed, kFeed_greetingNamed)
LOCALIZED_STRING_ENTRY(Feed_greetingNameless, kFeed_greetingNameless)

} // namespace

LOCALIZED_STRING_ENTRY(Feed::promptQuestion, kFeed_promptQuestion)
LOCALIZED_STRING_ENTRY(Feed::promptRequest, kFeed_promptRequest)
LOCALIZED_STRING_ENTRY(Feed::promptNoPosts, kFeed_promptNoPosts)
LOCALIZED_STRING_ENTRY(Feed::footerRequest, kFeed_footerRequest)
LOCALIZED_STRING_ENTRY(Feed::Error::noNetwork, kFeed_Error_noNetwork)

QString Feed::prompt()
{
    return promptQuestion() + QLatin1Char('\n') + promptRequest() + QLatin1Char('\n');
}

QString Feed::greet(const std::optional<QString> &name)
{
    if (!name)
        return Feed_greetingNameless();
    return Catalogue::fill(kFeed_greetingNamed, Feed_greetingNamed(), {*name});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> feedEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
