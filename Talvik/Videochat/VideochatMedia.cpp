/*
 * Joins call control to the video-session delegate and builds the video client that calls run on.
 * Session notifications become publishing and subscribing for answered incoming calls, while the
 * hooks handed over by install let the delegate look up and end calls, send requests and show
 * failures. The client is built when the delegate asks for one and is kept in one process-wide
 * state with the settings it was made for. install has to come before sessionControl for calls to
 * carry media; setting a maker drops the client so that the next ask builds another, and end drops
 * it at quit.
 */
#include "Talvik/Videochat/VideochatMedia.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Calls/CallAudioClientDevice.h"
#include "Platform/Calls/CaptureAuthorization.h"
#include "Platform/Foundation/Module.h"
#include "Platform/Network/URLRequest.h"
#include "Platform/VideoSession/JanusModule/JanusClients.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Error/Videochat/VideochatErrors.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/TargetType/VideochatAPI.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"

#include <QGuiApplication>

using Platform::NotificationCenter;

// The handlers below capture this as a raw pointer, so their tokens are kept in observers for the
// destructor to remove. Handlers that act on a session first ask incomingCallOf, and an outgoing
// call or a foreign session passes through without effect.
OpenTokSessionControl::OpenTokSessionControl(std::shared_ptr<OpenTokDelegate> delegate)
    : media(std::move(delegate))
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    observers.push_back(center.addObserver(NotificationNameExt::openTokSessionDidConnect(),
                                           [this](const std::shared_ptr<Platform::VideoSession> &session) {
                                               Log::info(QStringLiteral("sessionDidConnect"));
                                               if (!session)
                                                   return;
                                               if (const auto videochat = incomingCallOf(*session))
                                                   media->publish(true, *videochat);
                                           }));
    // The stream can be subscribed to only with the call it belongs to, so the session in the
    // notification is first traced back to its chat.
    observers.push_back(center.addObserver(NotificationNameExt::openTokSessionStreamCreated(),
                                           [this](const OpenTokSessionStreamCreatedNotification &created) {
                                               Log::info(QStringLiteral("sessionStreamCreated"));
                                               if (!created.session)
                                                   return;
                                               if (const auto videochat = incomingCallOf(*created.session))
                                                   media->subscribe(created.stream, *videochat);
                                           }));
    observers.push_back(center.addObserver(NotificationNameExt::openTokSubsciberDidConnectToStream(), [this] {
        Log::info(QStringLiteral("subscriberDidConnectToStream"));
        media->setSubscriberConnected();
    }));
}

OpenTokSessionControl::~OpenTokSessionControl()
{
    // Without this the notification center would go on calling handlers whose this has been
    // destroyed.
    for (const auto &observer : observers)
        NotificationCenter::defaultCenter().removeObserver(observer);
}

std::optional<Videochat> OpenTokSessionControl::incomingCallOf(const Platform::VideoSession &session) const
{
    // The session is matched by object identity, and the key of its entry then gives the chat id.
    // An event from a session that has since been replaced in the table matches no entry and is
    // dropped.
    for (auto it = media->sessions.cbegin(); it != media->sessions.cend(); ++it) {
        if (it.value().get() != &session)
            continue;
        for (const ProviderDelegate::Chat &chat : ProviderDelegate::shared().chats)
            if (chat.videochat.chatID == it.key() && chat.direction == CallDirection::inbound && chat.answered)
                return chat.videochat;
        // The session is known but its call is outgoing, unanswered or gone. No other entry needs
        // a look, because the session has been found.
        return std::nullopt;
    }
    return std::nullopt;
}

void OpenTokSessionControl::insertNewSession(const Videochat &videochat)
{
    media->insertNewSession(videochat);
}

void OpenTokSessionControl::answer(const Videochat &videochat)
{
    media->answer(videochat);
}

void OpenTokSessionControl::disconnect(const Videochat &videochat)
{
    media->disconnect(videochat);
}

bool OpenTokSessionControl::hasSessionEntry(const QString &chatID) const
{
    return media->sessions.contains(chatID);
}

bool OpenTokSessionControl::isAudioEnabled() const
{
    return media->isAudioEnabled();
}

void OpenTokSessionControl::setAudioEnabled(bool enabled)
{
    media->setAudioEnabled(enabled);
}

void OpenTokSessionControl::setVideoEnabled(bool enabled)
{
    media->setVideoEnabled(enabled);
}

void OpenTokSessionControl::resetCameraFeed()
{
    media->resetCameraFeed();
}

void OpenTokSessionControl::setPlayTogetherTarget(const std::shared_ptr<User> &user)
{
    media->playTogetherManager()->targetUser = user;
}

void OpenTokSessionControl::clearAfterLastCall()
{
    // The delegate's sessions table is left as it is here; entries in it are not part of this
    // cleanup.
    media->endedChatIds.clear();
    media->activeConnection.reset();
    media->clearPlayTogetherManager();
}

namespace {

// Gives the free functions below a way to videochatApiProvider(), which comes with the consumer
// base class.
struct Requests : VideochatAPIConsumer {
    static const Requests &shared()
    {
        static const Requests requests;
        return requests;
    }
};

// None when the error carries no code of its own; the failure then still holds the request error
// itself.
std::optional<int> codeOf(const Platform::RequestError &error)
{
    const auto code = ResponseExt::errorCode(error);
    return code ? std::optional(int(*code)) : std::nullopt;
}

// Returns a copy, so the result stays valid when the provider's list of chats changes afterwards.
std::optional<ProviderDelegate::Chat> chatWith(const QString &chatID)
{
    for (const ProviderDelegate::Chat &chat : ProviderDelegate::shared().chats)
        if (chat.videochat.chatID == chatID)
            return chat;
    return std::nullopt;
}

// The hooks take chat ids and look the call up when they run, not when they are made. A call that
// has gone in the meantime gives no record, and ending it does nothing.
OpenTokDelegate::CallControl callControl()
{
    OpenTokDelegate::CallControl control;
    control.recordFor = [](const QString &chatID) -> std::optional<OpenTokDelegate::CallRecord> {
        if (const auto chat = chatWith(chatID))
            return OpenTokDelegate::CallRecord{chat->videochat.chatID, chat->direction};
        return std::nullopt;
    };
    control.endCall = [](const QString &chatID) {
        if (auto chat = chatWith(chatID))
            ProviderDelegate::shared().endCall(*chat);
    };
    control.initiatedCall = [](const VideochatInitiateResponse &reply) {
        ProviderDelegate::shared().initatedCall(reply);
    };
    // Exactly one of the two pointers given to done is set: the reply on success, the failure
    // otherwise. Both point to objects that live only until done returns, so done has to copy what
    // it wants to keep.
    control.sendInitiate = [](int target, auto done) {
        Account::requests().request<VideochatInitiateResponse>(
            Requests::shared().videochatApiProvider(), VideochatAPI::initiate(target), nullptr,
            [done](Platform::Result<VideochatInitiateResponse, Platform::RequestError> reply) {
                if (reply)
                    return done(&reply.value(), nullptr);
                const OpenTokDelegate::RequestFailure failure{codeOf(reply.error()), reply.error()};
                done(nullptr, &failure);
            });
    };
    control.initiateFailed = [](int code) { VideochatInitiateError(code).handle(); };
    // Here a null failure is the sign of success; the reply's content is not passed on. The
    // failure pointer is valid only during the call to done.
    control.sendArchiveStart = [](const QString &chatID, auto done) {
        Account::requests().request<VideochatArchiveStartResponse>(
            Requests::shared().videochatApiProvider(), VideochatAPI::archiveStart(chatID), nullptr,
            [done](Platform::Result<VideochatArchiveStartResponse, Platform::RequestError> reply) {
                if (reply)
                    return done(nullptr);
                const OpenTokDelegate::RequestFailure failure{codeOf(reply.error()), reply.error()};
                done(&failure);
            });
    };
    control.archiveStartFailed = [](int code) { VideochatArchiveStartError(code).handle(); };
    // Both directions report the same service problem. For an incoming call its code is wrapped in
    // an answer error, since the user was answering and not placing a call.
    control.connectFailed = [](CallDirection direction) {
        if (direction == CallDirection::inbound)
            VideochatAnswerError(VideochatInitiateError::problemWithVideochatService().code()).handle();
        else
            VideochatInitiateError::problemWithVideochatService().handle();
    };
    control.connectionLost = [] {
        (new Banner(LocalizedString::Videochat::Error::connectionLost(), UIColor::bannerRed()))->present(nullptr);
    };
    control.playTogetherEnabled = [] { return Defaults::videoCallPlayTogetherEnabled(); };
    control.locallyAvailableGames = [] { return Defaults::locallyAvailableGames(); };
    return control;
}

} // namespace

namespace {

// The process's client, made with the first call and again when the settings or the makers change.
struct Media {
    VideochatMedia::ClientMaker clientMaker;
    VideochatMedia::SoundLayerMaker soundLayerMaker;
    std::shared_ptr<Platform::VideoClient> client;
    // The address, server name and ICE address the client was made for, compared on the next ask;
    // empty when there were no usable settings.
    QStringList madeFor;
    // Until then calls run without media.
    bool installed = false;
};

Media &media()
{
    static Media state;
    return state;
}

Platform::JanusClients *mediaModule()
{
    // The lookup runs once per process and its result is kept, a null one too, so a missing module
    // is not looked for again.
    static Platform::JanusClients *const module =
        Platform::moduleInterface<Platform::JanusClients>(QStringLiteral(PLATFORM_VIDEO_MODULE));
    return module;
}

// The call audio device on the layer, as a client's audio device. The device owns its layer; it restarts what the
// call still wants when the app becomes active again.
std::shared_ptr<Platform::AudioDevice> callAudio(std::unique_ptr<Platform::SoundLayer> layer)
{
    if (!layer)
        return nullptr;
    // Ownership moves from the unique pointer into the device's deleter. The device works on a
    // reference to the layer, so the deleter must destroy the device first and the layer after it.
    Platform::SoundLayer *sound = layer.release();
    std::shared_ptr<Platform::CallAudioDevice> device(new Platform::CallAudioDevice(*sound),
                                                      [sound](Platform::CallAudioDevice *gone) {
                                                          delete gone;
                                                          delete sound;
                                                      });
    // The device is the connection's context object, so Qt drops the connection when the device is
    // destroyed and the raw pointer is not used after that. In a process without a QGuiApplication
    // the cast gives null and nothing is connected.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::applicationStateChanged, device.get(),
                         [raw = device.get()](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 raw->applicationDidBecomeActive();
                         });
    return std::make_shared<Platform::CallAudioClientDevice>(std::move(device));
}

// The client from the media module, loaded with the first call, recording and playing through the call audio device
// on the machine's sound; none when the module is missing (the log says why). A process that hands in its own client
// hands in its sound layer too, or its calls use the client's generated sound.
std::shared_ptr<Platform::VideoClient> makeClient(const Platform::JanusSettings &settings)
{
    const Media &state = media();
    std::shared_ptr<Platform::VideoClient> client;
    VideochatMedia::SoundLayerMaker layer = state.soundLayerMaker;
    // A handed-in client maker comes first, and then the module is not even loaded. With the
    // module, a handed-in sound layer maker still wins over the module's own.
    if (state.clientMaker) {
        client = state.clientMaker(settings);
    } else if (Platform::JanusClients *module = mediaModule()) {
        client = module->makeClient(settings);
        if (!layer)
            layer = [module] { return module->makeSoundLayer(); };
    }
    // With a handed-in client and no layer maker this is skipped, and the client keeps its own
    // audio device.
    if (client && layer)
        client->setAudioDevice(callAudio(layer()));
    return client;
}

} // namespace

std::optional<Platform::JanusSettings> VideochatMedia::clientSettings()
{
    // Any https address with a host passes, while http passes only for a loopback host. An address
    // that fails to parse, lacks a host or has another scheme gives no settings, and so no client.
    const QUrl url(EnvConfig::mediaServerUrl(), QUrl::StrictMode);
    const bool secure = url.scheme() == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty()
        || !(secure || (url.scheme() == QLatin1String("http") && Platform::isLoopbackHost(url.host())))) {
        Log::error(
            QStringLiteral("The media server's address is neither https nor on this machine: calls carry no media"));
        return std::nullopt;
    }
    Platform::JanusSettings settings;
    settings.url = url;
    settings.serverName = EnvConfig::mediaServerName();
    settings.iceAddress = qEnvironmentVariable("TALVIK_MEDIA_ICE_ADDRESS");
    settings.latencyMs = jitterBufferMs;
    // Without the person's leave to use the camera, calls send the generated picture.
    settings.cameraAllowed = [] {
        // Asked anew at each call of the function, so leave given after the client was made still
        // counts. Any status but authorized means no.
        return Platform::CaptureAuthorization::authorizationStatus(Platform::CaptureMediaType::video)
               == Platform::CaptureAuthorizationStatus::authorized;
    };
    return settings;
}

void VideochatMedia::setClientMaker(ClientMaker maker)
{
    media().clientMaker = std::move(maker);
    // madeFor stays as it was. The rebuild comes from the missing client, which install's function
    // checks besides the changed settings.
    media().client.reset();
}

void VideochatMedia::setSoundLayerMaker(SoundLayerMaker maker)
{
    media().soundLayerMaker = std::move(maker);
    media().client.reset();
}

void VideochatMedia::install()
{
    media().installed = true;
    // One client for the process, made with the first call.
    OpenTokDelegate::setEnvironment(
        [] {
            // One client while the settings stay the same.
            Media &state = media();
            // Read again at each ask, so a change in the environment is noticed without a restart.
            const auto settings = clientSettings();
            const QStringList now =
                settings ? QStringList{settings->url.toString(), settings->serverName, settings->iceAddress}
                         : QStringList();
            // On the first ask madeFor is empty and now holds three strings, so a client is made.
            // On the next ask the lists are equal and the client is there, so it is reused. After
            // a maker was set the lists are equal but the client is gone, so it is made again.
            // When the settings become unusable, now is empty, differs from madeFor and the client
            // is dropped. Latency and camera leave are not compared.
            if (now != state.madeFor || (!state.client && settings)) {
                state.madeFor = now;
                state.client = settings ? makeClient(*settings) : nullptr;
            }
            return state.client;
        },
        callControl());
}

void VideochatMedia::end()
{
    // Drops this state's share of the client; another holder would keep it alive. installed stays
    // set, so an ask after this would make a new client, which is why call control has to be gone
    // first.
    Media &state = media();
    state.client.reset();
    state.madeFor.clear();
}

std::shared_ptr<VideochatSessionControl> VideochatMedia::sessionControl()
{
    if (!media().installed)
        return VideochatSessionControl::withoutMedia();
    // One control per delegate: while call control holds it, it holds the delegate of the moment.
    static std::weak_ptr<OpenTokSessionControl> made;
    const auto delegate = OpenTokDelegate::current();
    // A control is reused only while someone holds it and it wraps the current delegate. Two
    // controls on one delegate would both observe the session events and publish twice. The weak
    // pointer keeps neither the control nor its delegate alive between calls.
    if (auto alive = made.lock(); alive && alive->delegate() == delegate)
        return alive;
    auto fresh = std::make_shared<OpenTokSessionControl>(delegate);
    made = fresh;
    return fresh;
}
