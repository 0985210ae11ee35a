#pragma once

#include "Core/API/Provider/RequestScope.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/TargetType/NotificationAPI.h"
#include "Talvik/Utility/UnilateralBool.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class APIUnauthorizedSegueable;

// The notification centre's list, a part of the account (`Account::notifications()`): its pages from
// "/notification/list", merged into the stored list, and the dismissals and openings the server is told of. The store is the list; the screen shows what the store holds.
// One page is asked for at a time: an older page is not asked for while another load runs, and a first page
// supersedes whatever runs, so the reply of the older load is dropped.
class NotificationListLoader : public NotificationAPIConsumer {
public:
    enum class Outcome {
        // The store changed: the list is shown anew.
        changed,
        // An older page with nothing new: paging ended and the store is as it was.
        unchanged,
        failed,
    };
    // The outcome of an accepted reply; a dropped reply calls nothing.
    using Completion = std::function<void(Outcome)>;

    bool isLoading() const { return loading.isUnderWay(); }
    // An older page may be asked for: no load runs and the last page brought something new.
    bool canLoadMore() const { return !isLoading() && moreToLoad->value; }
    // Older pages start at the oldest notification the server has sent since the first page. A push listed since
    // carries the moment it arrived, which would bring the newest page again.
    const std::optional<QDateTime> &pageCursor() const { return cursor; }

    // A first page (no date) replaces the stored list; an older page (before the date) adds what the list lacks.
    // The error delegate hears of result 1001. Returns false when an older page was refused because a load runs.
    bool reload(const std::optional<QDateTime> &before, const std::shared_ptr<APIUnauthorizedSegueable> &errorDelegate,
                Completion completion);

    // Marks the notification dismissed at once. A dismissal the server refuses comes back (`refused` is told, while
    // the loader lives), so the list never shows as seen what the server still counts as new.
    void dismiss(qint64 id, std::function<void()> refused);
    void dismissAll();
    // Marks the notification opened, here and at the server.
    void markOpened(qint64 id);

private:
    // The page asked for last: a first page supersedes whatever load runs, whose reply is then dropped.
    NewestRequest loading;
    // Switched off for good by the end of the pages; a first page starts a new one.
    std::shared_ptr<UnilateralBool> moreToLoad = std::make_shared<UnilateralBool>(true);
    std::optional<QDateTime> cursor;
    Platform::Lifetime lifetime;
};
