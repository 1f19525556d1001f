// The real output: OpenAL Soft (a sound card, or its null / wave outputs when there is none).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend final : public AudioBackend {
public:
    // Null with `error` set when no device or context can be opened.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string& error);
    ~OpenAlAudioBackend() override;

    std::string_view Name() const override { return "openal"; }
    const std::string& DeviceName() const { return _deviceName; }

    AudioClipId CreateClip(const std::string& name, const PcmData& pcm) override;
    bool CopiesSamples() const override { return true; }
    // Each source that plays it queues a few short buffers and refills them in Update().
    AudioClipId CreateStreamedClip(const std::string& name, const StreamedClip& clip) override;
    void DestroyClip(AudioClipId clip) override;
    AudioSourceId CreateSource() override;
    void DestroySource(AudioSourceId source) override;
    void SetClip(AudioSourceId source, AudioClipId clip) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void SetPitch(AudioSourceId source, float pitch) override;
    void SetLoop(AudioSourceId source, bool loop) override;
    void Play(AudioSourceId source) override;
    void Stop(AudioSourceId source) override;
    bool IsPlaying(AudioSourceId source) const override;
    void Update() override;

    // A streaming source holds this many buffers of this many frames queued: 1.5 s at 44.1 kHz, so a long
    // frame does not run it dry, in a quarter of a megabyte however long the music is.
    static constexpr int StreamBuffers = 4;
    static constexpr std::size_t StreamBufferFrames = 16384;

private:
    struct Device;
    explicit OpenAlAudioBackend(std::unique_ptr<Device> device);
    std::unique_ptr<Device> _device;
    std::string _deviceName;
};

}  // namespace engine
