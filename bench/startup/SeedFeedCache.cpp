// Prepares a cold start of the app from cached posts: a stored session, the logged-in relative and a cached first
// page of 20 posts with comments, in the folders the environment names.
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Shared/PlatformConfig.h"
#include "Talvik/Feed/StorePost.h"

#include <QApplication>
#include <QJsonArray>

// Applies the platform configuration and the application's names first, then writes the session,
// the launch flag, the user and the posts through the app's own store classes. The one decoded
// user is stored as the current user and is also the author of each post and comment. The posts
// are read back at the end to set the exit code.
int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvik"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));
    Keychain::setSession(QStringLiteral("bench-session"));
    Defaults::setHasLaunched(true);
    auto user = JSONDecoder::apiDecoder().decode<UserPtr>(
        QJsonValue(QJsonObject{{"id", 2}, {"firstname", "Maren"}, {"lastname", "Halvorsen"}}));
    Store::User::setCurrent(user.value());
    QList<Post> posts;
    for (int i = 0; i < 20; ++i) {
        Post post;
        post.id = 1000 + i;
        post.summary = QStringLiteral("A day in the garden, %1").arg(i);
        post.media.key = QStringLiteral("bench-%1").arg(i);
        post.authorID = 2;
        post.author = user.value();
        // Post 0 is dated now and post 19 nineteen days back, so the list runs from newest to
        // oldest.
        post.posted = QDateTime::currentDateTimeUtc().addDays(-i);
        post.commentsAllowed = true;
        for (int c = 0; c < 2; ++c) {
            Comment comment;
            // Ids stay distinct across posts: post 3 gets 30 and 31.
            comment.id = i * 10 + c;
            comment.text = QStringLiteral("Lovely!");
            comment.authorID = 2;
            comment.author = user.value();
            comment.posted = post.posted.addSecs(60 * c);
            post.comments << comment;
        }
        post.totalComments = post.comments.size();
        posts << post;
    }
    Store::Post::setRecentPosts(posts);
    return Store::Post::recentPosts().size() == 20 ? 0 : 1;
}
