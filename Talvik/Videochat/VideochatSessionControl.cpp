/*
 * Chooses the session control that call control talks to, and supplies the one that works without
 * media. That one records chat ids in a set where sessions would be, remembers the audio switch
 * and ignores the video requests. Ending a session there ends the call through the provider.
 */
#include "Talvik/Videochat/VideochatSessionControl.h"

#include "Talvik/App/AppFeatures.h"
#include "Talvik/Videochat/ProviderDelegate.h"

#include <QSet>

namespace {

// Without media: the table of sessions, and an end of the call where the session would end.
class SessionTable : public VideochatSessionControl {
public:
    void insertNewSession(const Videochat &videochat) override { sessions.insert(videochat.chatID); }
    void answer(const Videochat &videochat) override { sessions.insert(videochat.chatID); }
    void disconnect(const Videochat &videochat) override
    {
        // The entry goes first, so whatever runs while the call ends no longer finds a session for
        // it. If the provider has no such call, removing the entry is all that happens.
        sessions.remove(videochat.chatID);
        if (auto chat = ProviderDelegate::shared().chat(videochat))
            ProviderDelegate::shared().endCall(*chat);
    }
    bool hasSessionEntry(const QString &chatID) const override { return sessions.contains(chatID); }
    bool isAudioEnabled() const override { return audio; }
    void setAudioEnabled(bool enabled) override { audio = enabled; }
    void setVideoEnabled(bool) override { }
    void resetCameraFeed() override { }
    void setPlayTogetherTarget(const std::shared_ptr<User> &) override { }
    void clearAfterLastCall() override { sessions.clear(); }

private:
    QSet<QString> sessions;
    bool audio = true;
};

} // namespace

std::shared_ptr<VideochatSessionControl> VideochatSessionControl::current()
{
    return AppFeatures::shared().videochat->sessionControl();
}

std::shared_ptr<VideochatSessionControl> VideochatSessionControl::withoutMedia()
{
    // One table for the whole process, so entries and the audio switch carry over between callers.
    static const auto table = std::make_shared<SessionTable>();
    return table;
}
