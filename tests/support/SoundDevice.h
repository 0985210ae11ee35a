/*
 * Installs, for the lifetime of one object, a multimedia factory that wraps the real one. The
 * players it makes pass their calls on to a real player but answer yes when asked for an audio
 * output or device; cameras come from the real factory unchanged.
 */
#pragma once

#include "Platform/Media/MultimediaModule.h"

#include <memory>

// Test machines have no sound device, and a recording that cannot be heard is not started. While one of these is in
// scope, players are the real module's, playing silently as before, but count as having a sound device to play on.
class WithSoundDevice {
public:
    WithSoundDevice()
    {
        // Read before the override is set, as the factory passes its work on through this pointer.
        // Without a real module nothing is installed, so the factory is not called with a null
        // pointer behind it.
        real = Platform::multimediaModule();
        if (real)
            Platform::setMultimediaModuleForTesting(&factory);
    }
    ~WithSoundDevice() { Platform::setMultimediaModuleForTesting(std::nullopt); }
    // The installed factory lies inside this object and refers back to it; a copy's factory would
    // refer to the original.
    WithSoundDevice(const WithSoundDevice &) = delete;
    WithSoundDevice &operator=(const WithSoundDevice &) = delete;

private:
    using Player = Platform::Multimedia::Player;

    class HeardPlayer final : public Player {
    public:
        explicit HeardPlayer(std::unique_ptr<Player> real)
            : real(std::move(real))
        {
        }
        void setSource(const QUrl &url, std::shared_ptr<QIODevice> stream) override
        {
            real->setSource(url, std::move(stream));
        }
        QUrl source() const override { return real->source(); }
        void play() override { real->play(); }
        void pause() override { real->pause(); }
        void stop() override { real->stop(); }
        void setPosition(qint64 milliseconds) override { real->setPosition(milliseconds); }
        qint64 position() const override { return real->position(); }
        qint64 duration() const override { return real->duration(); }
        Platform::Multimedia::PlaybackState playbackState() const override { return real->playbackState(); }
        QString errorString() const override { return real->errorString(); }
        bool hasError() const override { return real->hasError(); }
        // Only this answer and the next are made up; the others come from the wrapped player.
        bool hasAudioOutput() const override { return true; }
        bool hasAudioDevice() const override { return true; }
        void setVolume(float volume) override { real->setVolume(volume); }
        float volume() const override { return real->volume(); }

    private:
        std::unique_ptr<Player> real;
    };

    class Factory final : public Platform::Multimedia::Factory {
    public:
        explicit Factory(WithSoundDevice &owner)
            : owner(owner)
        {
        }
        std::unique_ptr<Player> makePlayer(Platform::Multimedia::PlayerEvents events) override
        {
            // The event callbacks go to the real player, which therefore reports straight to the
            // caller and not through the wrapper.
            return std::make_unique<HeardPlayer>(owner.real->makePlayer(std::move(events)));
        }
        bool hasCamera() override { return owner.real->hasCamera(); }
        std::unique_ptr<Platform::Multimedia::Camera> makeCamera(Platform::Multimedia::CameraEvents events) override
        {
            return owner.real->makeCamera(std::move(events));
        }

    private:
        WithSoundDevice &owner;
    };

    Platform::Multimedia::Factory *real = nullptr;
    Factory factory{*this};
};
