// An audio device that plays nothing and keeps nothing: the headless default records every call for tests,
// which a long benchmark would only fill memory with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace bench_support {

class SilentAudio final : public engine::AudioBackend {
public:
    std::string_view Name() const override { return "silent"; }
    engine::AudioClipId CreateClip(const std::string&, const engine::PcmData&) override { return ++_next; }
    void DestroyClip(engine::AudioClipId) override {}
    engine::AudioSourceId CreateSource() override { return ++_next; }
    void DestroySource(engine::AudioSourceId) override {}
    void SetClip(engine::AudioSourceId, engine::AudioClipId) override {}
    void SetVolume(engine::AudioSourceId, float) override {}
    void SetPitch(engine::AudioSourceId, float) override {}
    void SetLoop(engine::AudioSourceId, bool) override {}
    void Play(engine::AudioSourceId) override {}
    void Stop(engine::AudioSourceId) override {}
    bool IsPlaying(engine::AudioSourceId) const override { return false; }

private:
    std::uint32_t _next = 0;
};

}  // namespace bench_support
