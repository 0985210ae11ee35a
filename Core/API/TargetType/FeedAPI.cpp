/*
 * Describes the feed requests as values and turns them into paths and form fields. Each factory
 * fills only the members its case needs, and parameters() reads back the same ones, so a factory
 * and its branch there must change together. The id member is shared: it carries an author, a
 * media item or a target depending on the case. Optional arguments travel as invalid QVariants,
 * which leaves their fields out of the request.
 */
#include "Core/API/TargetType/FeedAPI.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/FormEncoding.h"
#include "Core/Extension/Date/DateExt.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

namespace {

// Keeps "no date" distinct from an empty text: none becomes an invalid QVariant, so the field is
// left out, while a date is written by DateExt::apiString.
QVariant dateParameter(const std::optional<QDateTime> &date)
{
    return date ? QVariant(DateExt::apiString(*date)) : QVariant();
}

} // namespace

QString SubmitPostModeExt::rawValue(SubmitPostMode mode)
{
    switch (mode) {
    case SubmitPostMode::parent:
        return QStringLiteral("parent");
    case SubmitPostMode::myself:
        // The one mode whose text differs from its case name.
        return QStringLiteral("self");
    case SubmitPostMode::contacts:
        return QStringLiteral("contacts");
    case SubmitPostMode::targets:
        return QStringLiteral("targets");
    }
    return {};
}

std::optional<SubmitPostMode> SubmitPostModeExt::fromRawValue(const QString &raw)
{
    // Compares against rawValue(), so the texts are spelled in one place only. A new mode must
    // also join this list, or its own text would give none. For example "self" fails against
    // "parent", matches on the second pass and gives myself.
    for (SubmitPostMode mode :
         {SubmitPostMode::parent, SubmitPostMode::myself, SubmitPostMode::contacts, SubmitPostMode::targets})
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

FeedAPI FeedAPI::comments(qint64 postID, std::optional<QDateTime> before)
{
    FeedAPI api(Case::comments);
    api.postID = postID;
    api.before = std::move(before);
    return api;
}

FeedAPI FeedAPI::delete_(qint64 postID)
{
    FeedAPI api(Case::delete_);
    api.postID = postID;
    return api;
}

FeedAPI FeedAPI::hide(qint64 postID)
{
    FeedAPI api(Case::hide);
    api.postID = postID;
    return api;
}

FeedAPI FeedAPI::item(qint64 postID)
{
    FeedAPI api(Case::item);
    api.postID = postID;
    return api;
}

FeedAPI FeedAPI::recent(std::optional<QDateTime> before, std::optional<qint64> authorID)
{
    FeedAPI api(Case::recent);
    api.before = std::move(before);
    api.id = authorID;
    return api;
}

FeedAPI FeedAPI::submitComment(qint64 postID, QString text, std::optional<qint64> mediaID)
{
    FeedAPI api(Case::submitComment);
    api.postID = postID;
    api.text = std::move(text);
    api.id = mediaID;
    return api;
}

// The media is required here, unlike in submitComment(), and parameters() relies on that when it
// dereferences id.
FeedAPI FeedAPI::submitPost(QString text, qint64 mediaID)
{
    FeedAPI api(Case::submitPost);
    api.text = std::move(text);
    api.id = mediaID;
    return api;
}

// An explicit none for visibility is not the same as leaving the argument out: the default is
// contacts, while none drops the field.
FeedAPI FeedAPI::submitPosts(std::optional<SubmitPostMode> visibility, std::optional<qint64> target,
                             std::optional<QList<BatchPostObject>> posts)
{
    FeedAPI api(Case::submitPosts);
    api.visibility = visibility;
    api.id = target;
    api.posts = std::move(posts);
    return api;
}

FeedAPI FeedAPI::viewed(qint64 postID)
{
    FeedAPI api(Case::viewed);
    api.postID = postID;
    return api;
}

QString FeedAPI::path() const
{
    switch (kind) {
    case Case::comments:
        return QStringLiteral("/feed/comments");
    case Case::delete_:
        return QStringLiteral("/feed/delete");
    case Case::hide:
        return QStringLiteral("/feed/hide");
    case Case::item:
        return QStringLiteral("/feed/item");
    case Case::recent:
        return QStringLiteral("/feed/recent");
    case Case::submitComment:
        return QStringLiteral("/feed/submit_comment");
    case Case::submitPost:
        return QStringLiteral("/feed/submit_post");
    case Case::submitPosts:
        return QStringLiteral("/feed/submit_posts");
    case Case::viewed:
        return QStringLiteral("/feed/viewed");
    }
    return {};
}

Platform::Parameters FeedAPI::parameters() const
{
    const QString postIdKey = QStringLiteral("post_id");
    switch (kind) {
    case Case::comments:
        // With post 7 and no date this gives limit 20 and post_id 7, and "before" is not sent.
        return {{QStringLiteral("limit"), 20}, {postIdKey, postID}, {QStringLiteral("before"), dateParameter(before)}};
    case Case::delete_:
    case Case::hide:
        return {{postIdKey, postID}};
    case Case::item:
        return {{QStringLiteral("limit"), 10}, {postIdKey, postID}};
    case Case::recent:
        return {{QStringLiteral("limit"), 20},
                {QStringLiteral("before"), dateParameter(before)},
                {QStringLiteral("author_id"), optionalParameter(id)}};
    case Case::submitComment:
        return {
            {postIdKey, postID}, {QStringLiteral("text"), text}, {QStringLiteral("media_id"), optionalParameter(id)}};
    case Case::submitPost:
        // The dereference holds because submitPost() is the only factory for this case and it sets
        // id.
        return {{QStringLiteral("text"), text}, {QStringLiteral("media_id"), *id}};
    case Case::submitPosts:
        // Each of the three fields is dropped on its own when its optional is empty, so
        // submitPosts() with its defaults sends just visibility "contacts". An empty list of posts
        // is not an absent one: it still goes through useJson().
        return {{QStringLiteral("visibility"),
                 visibility ? QVariant(SubmitPostModeExt::rawValue(*visibility)) : QVariant()},
                {QStringLiteral("target"), optionalParameter(id)},
                {QStringLiteral("posts"), posts ? optionalParameter(useJson(*posts)) : QVariant()}};
    case Case::viewed:
        // Reads the clock, so two calls on the same value can give different fields; the other
        // cases depend only on what the factory stored.
        return {{postIdKey, postID},
                {QStringLiteral("timestamp"), DateExt::apiString(Platform::DateFormatEnvironment::now())}};
    }
    return {};
}

APIContextPointer FeedAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<FeedAPI> &FeedAPIConsumer::feedApiProvider() const
{
    // A function-local static is made once even when first reached from several threads.
    static const APIProvider<FeedAPI> provider;
    return provider;
}
