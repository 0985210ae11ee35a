/*
 * Opens a screen by its storyboard name. present() turns the loosely typed object into the
 * screen's data and builds the controller, and show() puts it on top of what the key window
 * displays. "PostDetail" is the one name handled; another name, an object that yields no post, or
 * a missing window or root controller gives false, and nothing opens.
 */
#include "Talvik/App/Presentation/FeatureStoryboards.h"

#include "Core/Log/Log.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "Talvik/PostDetail/PostDetailViewController.h"

#include <QVariantMap>

namespace {

// A post to open: a PostDetailData, a post id, or a map with "postID" and optionally "startsNewComment" and
// "commentID" (the form a push carries).
std::optional<PostDetailData> postDetailData(const std::any &object)
{
    // any_cast on a pointer gives null on a mismatch instead of throwing, so the forms can be
    // tried in turn. The type has to match exactly: a plain int is not taken for a qint64 id.
    if (const auto *data = std::any_cast<PostDetailData>(&object))
        return *data;
    if (const auto *id = std::any_cast<qint64>(&object))
        return PostDetailData{*id, false, std::nullopt, std::nullopt};
    if (const auto *map = std::any_cast<QVariantMap>(&object)) {
        bool numeric = false;
        const qint64 id = map->value(QStringLiteral("postID")).toLongLong(&numeric);
        // A missing "postID" fails here just like a text that is no number, while the string "42"
        // passes as 42.
        if (!numeric)
            return std::nullopt;
        PostDetailData data{id, map->value(QStringLiteral("startsNewComment")).toBool(), std::nullopt, std::nullopt};
        const QVariant comment = map->value(QStringLiteral("commentID"));
        // An absent key leaves commentID empty, rather than turning it into comment 0.
        if (comment.isValid())
            data.commentID = comment.toLongLong();
        return data;
    }
    return std::nullopt;
}

// Pushes the screen onto the navigation stack the person sees, or presents it in a stack of its own.
bool show(const UIViewController::Ptr &screen)
{
    const auto window = UIApplication::shared().keyWindow();
    if (!window || !window->rootViewController())
        return false;
    UIViewController &top = UIViewControllerExt::topmostViewController(*window->rootViewController());
    // The topmost controller may itself be a stack, so that is tried before the stack that holds
    // it; only a screen outside any stack gets a new one presented over it.
    if (auto *stack = dynamic_cast<UINavigationController *>(&top))
        stack->pushViewController(screen, true);
    else if (UINavigationController *holder = top.navigationController())
        holder->pushViewController(screen, true);
    else
        top.present(std::make_shared<UINavigationController>(screen), true);
    return true;
}

} // namespace

namespace FeatureStoryboards {

bool present(const QString &storyboard, const std::any &object)
{
    if (storyboard == QStringLiteral("PostDetail")) {
        const auto data = postDetailData(object);
        if (!data) {
            Log::error(QStringLiteral("PostDetail opened without a post"));
            return false;
        }
        auto detail = std::make_shared<PostDetailViewController>();
        // The data is set before show(), as putting the controller on screen can load its view.
        detail->data = data;
        return show(detail);
    }
    Log::info(QStringLiteral("No screen for ") + storyboard + QStringLiteral(" in this build"));
    return false;
}

} // namespace FeatureStoryboards
