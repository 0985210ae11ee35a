#pragma once

#include "Talvik/App/AppFeatures.h"
#include "Talvik/TargetType/InviteAPI.h"

// The invitations as the shell, the login and the feed ask for them: answering one (a link while logged in, or a
// token stored while logged out and found by the feed), fetching the one an e-mail login is invited by, and the
// screen that invites someone.
class Invitations : public InviteFeature, public InviteAPIConsumer {
public:
    void checkInvite(const QString &token) override;
    void checkPendingInvite() override;
    void fetchInvite(const QString &key, const QString &email, std::function<void(bool fetched)> done) override;
    void openInvite() override;

private:
    // Asks whom the invitation is from, then whether to join: Yes claims it, No rejects it. `answered` runs once the
    // backend has answered the check, with or without a code.
    static void ask(const QString &token, std::function<void()> answered);
};
