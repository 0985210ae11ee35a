/*
 * Qt plugin that hands out a new video client or sound layer on each call through the JanusClients
 * interface, keeping no state itself.
 */
#include "Platform/VideoSession/Janus/GstSoundLayer.h"
#include "Platform/VideoSession/JanusModule/JanusClients.h"

#include <QObject>

namespace Platform {

namespace {

// Q_OBJECT in a .cpp file needs the .moc include at the end, which supplies the meta-object and
// plugin entry code.
class JanusModule final : public QObject, public JanusClients {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_JANUS_CLIENTS_IID)
    Q_INTERFACES(Platform::JanusClients)

public:
    std::shared_ptr<VideoClient> makeClient(const JanusSettings &settings) override
    {
        return std::make_shared<JanusVideoClient>(settings);
    }
    std::unique_ptr<SoundLayer> makeSoundLayer() override { return std::make_unique<GstSoundLayer>(); }
};

} // namespace

} // namespace Platform

#include "JanusModule.moc"
