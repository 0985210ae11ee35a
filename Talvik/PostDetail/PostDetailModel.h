#pragma once

#include "Core/API/TargetType/FeedAPI.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/Model/Post.h"

#include <functional>
#include <memory>
#include <optional>

class APIUnauthorizedSegueable;

// The post a detail screen shows and its comments: the fetch of the latest copy, older comments a page at a time,
// and writing a comment, with the recovery of one whose reply never came. Replies reach the screen only while the
// model lives; a comment's reply that comes after still reaches the feed and the person.
class PostDetailModel {
public:
    // Requests go through the provider of `requests` (the screen, which may use its own), else the process-wide one.
    explicit PostDetailModel(const FeedAPIConsumer *requests = nullptr);

    // How a request ended: done, refused with the backend's result code, or without an answer (no code).
    struct Outcome {
        bool succeeded = false;
        std::optional<qint64> code;
    };
    using Completion = std::function<void(const Outcome &)>;

    // Starts from the stored post, else the opener's copy.
    void open(qint64 postID, const std::optional<Post> &openersCopy);

    std::optional<qint64> postID;
    // The one shown: the last one fetched or changed here.
    std::optional<Post> post;

    // Tells the backend the post was looked at.
    void reportViewed();

    bool isLoadingComments() const { return loadingComments; }
    bool canLoadMoreComments() const { return moreComments; }

    // The latest copy of the post; the page of older comments already shown stays in front of its latest ones.
    void fetch(Completion completion);
    // The page of comments before the oldest shown, merged without repeating a row; a reply without a cursor or
    // without comments means there is nothing older. Returns false when a page is on its way or none is left.
    bool loadPreviousComments(const std::shared_ptr<APIUnauthorizedSegueable> &errorDelegate, Completion completion);

    // Posts a comment; the posted comment joins the post (succeeded). When the last try of this text got no reply
    // the backend may hold it already: sent again only when the post's latest comments do not show it. A refusal
    // carries its code; a failure without one leaves the text to be tried again.
    void sendComment(const QString &text, Completion completion);

    // Tells the person their comment is on the post, wherever they are now.
    static void announcePosted();

private:
    const APIProvider<FeedAPI> &feedApiProvider() const;
    void lookForLostComment(const QString &text, Completion completion);
    void submitComment(const QString &text, Completion completion);
    void commentPosted(Comment comment, const Completion &completion);

    // A comment whose reply never came, and the comments the post showed when it was sent.
    struct LostComment {
        QString text;
        QList<qint64> known;
    };
    std::optional<LostComment> lostComment;
    bool loadingComments = false;
    bool moreComments = true;
    const FeedAPIConsumer *requests;
    Platform::Lifetime lifetime;
};
