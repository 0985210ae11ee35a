#pragma once

#include "Talvik/App/AppFeatures.h"

// The answers of the features still to come. Each call logs one line saying what is not built and does nothing
// else (an invitation fetch answers "not fetched", a foreground finds no call screen up). Each feature replaces
// its class here with its own code when it lands, so that none is left once they all have.

// Replaced by the contact page (contact detail, its person's info, the helpful resources).
class ContactPagePlaceholder : public ContactPageFeature {
public:
    void openContactPage(qint64 userID) override;
    void openUserInfo(const User &user) override;
    void openHelpfulResources() override;
};

// Replaced by the profile.
class ProfilePlaceholder : public ProfileFeature {
public:
    void loadProfile() override;
    void openProfile() override;
};

// Replaced by the invitations.
class InvitePlaceholder : public InviteFeature {
public:
    void checkInvite(const QString &token) override;
    void fetchInvite(const QString &key, const QString &email, std::function<void(bool fetched)> done) override;
    void openInvite() override;
};

// Replaced by the video calls.
class VideochatPlaceholder : public VideochatFeature {
public:
    void joinVideochat(const QString &token) override;
    bool reopenAnsweredCall() override;
};

// Replaced by the daily activity.
class TidewellPlaceholder : public TidewellFeature {
public:
    void connectTidewell(const QString &token) override;
};

// Replaced by the games.
class GamesPlaceholder : public GamesFeature {
public:
    void openGameRoom(const QString &game, const QString &player, const QString &room) override;
    void showGameInvite(const Notification &invite) override;
};

// Replaced by the usage screen.
class UsagePlaceholder : public UsageFeature {
public:
    void openUsage() override;
};
