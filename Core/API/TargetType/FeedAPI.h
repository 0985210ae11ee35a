#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"
#include "Core/Model/BatchPostObject.h"

#include <QDateTime>

#include <optional>

// The visibility of a batch of submitted posts.
enum class SubmitPostMode { parent, myself, contacts, targets };

namespace SubmitPostModeExt {
QString rawValue(SubmitPostMode mode);
// None for any other text, the case name "myself" included.
std::optional<SubmitPostMode> fromRawValue(const QString &raw);
} // namespace SubmitPostModeExt

// The feed family of the main backend. Limits are constants of each case, never the caller's.
class FeedAPI : public TessalyAPI {
public:
    enum class Case { comments, delete_, hide, item, recent, submitComment, submitPost, submitPosts, viewed };

    static FeedAPI comments(qint64 postID, std::optional<QDateTime> before = std::nullopt);
    static FeedAPI delete_(qint64 postID);
    static FeedAPI hide(qint64 postID);
    static FeedAPI item(qint64 postID);
    static FeedAPI recent(std::optional<QDateTime> before = std::nullopt,
                          std::optional<qint64> authorID = std::nullopt);
    static FeedAPI submitComment(qint64 postID, QString text, std::optional<qint64> mediaID = std::nullopt);
    static FeedAPI submitPost(QString text, qint64 mediaID);
    static FeedAPI submitPosts(std::optional<SubmitPostMode> visibility = SubmitPostMode::contacts,
                               std::optional<qint64> target = std::nullopt,
                               std::optional<QList<BatchPostObject>> posts = std::nullopt);
    // The "timestamp" is taken when the parameters are built, which is when the request is sent.
    static FeedAPI viewed(qint64 postID);

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;
    // The feed, a post and its comments.
    bool onlyReads() const override { return kind == Case::recent || kind == Case::item || kind == Case::comments; }

private:
    explicit FeedAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
    qint64 postID = 0;
    std::optional<QDateTime> before;
    std::optional<qint64> id; // the author, the media or the target, by case
    QString text;
    std::optional<SubmitPostMode> visibility;
    std::optional<QList<BatchPostObject>> posts;
};

// Hands out the one process-wide provider of the feed family, made on first use from any thread.
class FeedAPIConsumer {
public:
    virtual ~FeedAPIConsumer() = default;
    virtual const APIProvider<FeedAPI> &feedApiProvider() const;
};
