/*
 * Lets a person hide a post, or delete one of their own, in two steps: an action sheet, then a
 * confirmation, each presented at top level. Confirming sends the request and closes the screen at
 * once, without waiting for the answer. A successful answer takes the post out of the store and
 * posts a notification carrying its id. Because alerts and answers can outlast the screen, the
 * alert actions hold a shared pointer to it, while the answer handler needs just the id.
 */
#include "Talvik/Feed/PostActionAlertable.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/Utility/Device.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/DatePickerViewController.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Response/Feed/FeedResponses.h"

namespace {

MediaType mediaType(const std::optional<Post> &post)
{
    // With no post the type falls back to audio, which the title functions below give the general
    // wording.
    return post ? post->media.type : MediaType::audio;
}

QString hideTitle(MediaType type)
{
    switch (type) {
    case MediaType::image:
        return LocalizedString::Post::Hide::titlePhoto();
    case MediaType::video:
        return LocalizedString::Post::Hide::titleVideo();
    case MediaType::audio:
        // Audio has no wording of its own and leaves the switch for the general title.
        break;
    }
    return LocalizedString::Post::Hide::title();
}

QString deleteTitle(MediaType type)
{
    switch (type) {
    case MediaType::image:
        return LocalizedString::Post::Delete::titlePhoto();
    case MediaType::video:
        return LocalizedString::Post::Delete::titleVideo();
    case MediaType::audio:
        break;
    }
    return LocalizedString::Post::Delete::title();
}

} // namespace

// Decides whether the sheet offers deletion. A missing post, author or current user each answers
// false, so the sheet then has hiding and cancel alone.
bool PostActionAlertable::isOwnPost(const std::optional<Post> &post)
{
    // Two unknown ids are no match: a post without an author is nobody's to delete.
    const auto user = Store::User::current();
    if (!post || !post->author || !user)
        return false;
    return post->author->id() == user->id();
}

std::shared_ptr<UIAlertController> PostActionAlertable::makePostActionSheet()
{
    const std::optional<Post> post = optionalPost();
    const MediaType type = mediaType(post);
    auto sheet =
        std::make_shared<FullscreenAlertController>(QString(), QString(), UIAlertController::Style::actionSheet);
    // The sheet is up in a window of its own while the screen below it may go (a refused session pops every
    // screen): its actions keep the screen until they have run.
    const std::shared_ptr<UIViewController> screen = postActionScreen();
    // Choosing an action does not touch the post yet; it opens the confirmation, where false
    // stands for hiding and true for deleting. The captured screen looks unused, but dropping it
    // would leave nothing here to keep the screen alive for the call through this.
    sheet->addAction(std::make_shared<UIAlertAction>(
        hideTitle(type), UIAlertAction::Style::defaultStyle, [this, screen](UIAlertAction &) {
            TopLevelPresentable::present(makePostActionAlert(false), true, false, UIScreen::main().bounds(),
                                         std::nullopt, {});
        }));
    if (isOwnPost(optionalPost()))
        sheet->addAction(std::make_shared<UIAlertAction>(
            deleteTitle(type), UIAlertAction::Style::destructive, [this, screen](UIAlertAction &) {
                TopLevelPresentable::present(makePostActionAlert(true), true, false, UIScreen::main().bounds(),
                                             std::nullopt, {});
            }));
    sheet->addAction(
        UIAlertActionExt::cancel(Device::isPhone() ? UIAlertAction::Style::cancel : UIAlertAction::Style::destructive));
    return sheet;
}

void PostActionAlertable::showPostActionSheet()
{
    TopLevelPresentable::present(makePostActionSheet(), true, true, UIScreen::main().bounds(), std::nullopt, {});
}

std::shared_ptr<UIAlertController> PostActionAlertable::makePostActionAlert(bool shouldDelete)
{
    const QString message =
        shouldDelete ? LocalizedString::Post::Delete::description() : LocalizedString::Post::Hide::description();
    // The confirm button takes the general title whatever the media type, unlike the sheet, whose
    // titles name a photo or video.
    const QString title = shouldDelete ? LocalizedString::Post::Delete::title() : LocalizedString::Post::Hide::title();
    // Confirming acts on the screen's post even when the screen went while the confirmation was up.
    return UIAlertControllerExt::make(
        LocalizedString::areYouSure(), message, title.toUpper(), true, LocalizedString::cancel(), true,
        [this, screen = postActionScreen(), shouldDelete](UIAlertAction &) { remove(shouldDelete); }, {});
}

void PostActionAlertable::remove(bool shouldDelete)
{
    // Logged on confirmation, before the id is looked up and before the server answers, so the
    // event counts attempts and not successes.
    log(shouldDelete ? AnalyticsEvent::postDelete() : AnalyticsEvent::postHide());
    // The id is copied now, so the answer handler captures a plain number and never reaches back
    // into this object.
    const std::optional<qint64> id = postID();
    const std::shared_ptr<UIViewController> screen = postActionScreen();
    if (id) {
        // The answer is handled even after the screen has gone: the post leaves the cache and the lists then.
        auto onAnswer = [id](auto result, auto makeError) {
            if (result) {
                Store::Post::remove(*id);
                NotificationCenterExt::post(NotificationNameExt::updateForRemovedPost(), *id);
                return;
            }
            // A failure removes nothing locally. It is handled only when an error code can be read
            // from it; without one it passes silently.
            if (const auto code = ResponseExt::errorCode(result.error()))
                makeError(*code).handle();
        };
        // Both branches share onAnswer and differ in endpoint, response type and the error class
        // built from the code.
        if (shouldDelete)
            Account::requests().request<FeedDeleteResponse>(
                feedApiProvider(), FeedAPI::delete_(*id), nullptr,
                [onAnswer](Platform::Result<FeedDeleteResponse, Platform::RequestError> r) {
                    onAnswer(std::move(r), [](qint64 code) { return FeedDeleteError(code); });
                });
        else
            Account::requests().request<FeedHideResponse>(
                feedApiProvider(), FeedAPI::hide(*id), nullptr,
                [onAnswer](Platform::Result<FeedHideResponse, Platform::RequestError> r) {
                    onAnswer(std::move(r), [](qint64 code) { return FeedHideError(code); });
                });
    }
    // Reached without an id as well: no request goes out then, but the screen still closes.
    if (!screen)
        return;
    // Popping back is tried first; dismissal is the fallback when popBack reports false.
    if (!PostDetailPoppable::popBack(*screen))
        screen->dismiss(true);
}
