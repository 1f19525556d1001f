// A backend that plays nothing and remembers every call (source, clip, pitch, volume, game time) for tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend final : public AudioBackend {
public:
    // The log keeps at most this many of the latest calls, in room taken once, so playing a sound never
    // allocates (it is also the output of a headless run, which must not allocate in a steady frame).
    static constexpr std::size_t MaxCalls = 8192;

    enum class CallKind {
        CreateClip,
        DestroyClip,
        CreateSource,
        DestroySource,
        SetClip,
        SetVolume,
        SetPitch,
        SetLoop,
        Play,
        Stop
    };

    // The source's state as it was right after the call.
    struct Call {
        CallKind kind;
        AudioSourceId source = 0;  // 0 for clip calls
        std::string_view clip;     // the clip's name ("" when none); lives as long as the backend
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        double time = 0.0;  // game time, seconds
    };

    RecordingAudioBackend();
    std::string_view Name() const override { return "recording"; }
    AudioClipId CreateClip(const std::string& name, const PcmData& pcm) override;
    // Recorded as a CreateClip of the file's length; the file is not read.
    AudioClipId CreateStreamedClip(const std::string& name, const StreamedClip& clip) override;
    // Whether it claims to keep its own copy of a clip's samples, as OpenAL does.
    bool copiesSamples = false;
    bool CopiesSamples() const override { return copiesSamples; }
    // Off for a real run that plays nothing: clips from files then reach it undecoded, with their length only.
    bool wantsSamples = true;
    bool WantsSamples() const override { return wantsSamples; }
    // Recorded as a CreateClip of the file's length; the file is not read.
    AudioClipId CreateUndecodedClip(const std::string& name, const StreamedClip& clip) override;
    void DestroyClip(AudioClipId clip) override;
    AudioSourceId CreateSource() override;
    void DestroySource(AudioSourceId source) override;
    void SetClip(AudioSourceId source, AudioClipId clip) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void SetPitch(AudioSourceId source, float pitch) override;
    void SetLoop(AudioSourceId source, bool loop) override;
    void Play(AudioSourceId source) override;
    void Stop(AudioSourceId source) override;
    // A one-shot plays for its length divided by its pitch, in game time; a loop until stopped.
    bool IsPlaying(AudioSourceId source) const override;

    // Off for a real run that fell back to playing nothing: it keeps each source's state but no log.
    bool keepCalls = true;
    const std::vector<Call>& Calls() const { return _calls; }
    std::vector<Call> CallsOf(CallKind kind) const;
    void ClearCalls() { _calls.clear(); }
    std::size_t LiveSources() const { return _sources.size(); }
    std::size_t LiveClips() const { return _clips.size(); }
    std::size_t LiveStreamedClips() const;

private:
    AudioClipId AddClip(const std::string& name, double seconds, bool streamed);
    struct ClipInfo {
        std::string_view name;  // in _names
        double seconds = 0.0;
        bool streamed = false;
    };
    struct SourceInfo {
        AudioClipId clip = 0;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
        double startedAt = 0.0;
    };
    void Record(CallKind kind, AudioSourceId source, std::string_view clip = {});

    // Every clip name seen, kept for the backend's life so the log can point at them without copies.
    std::set<std::string, std::less<>> _names;
    std::map<AudioClipId, ClipInfo> _clips;
    std::map<AudioSourceId, SourceInfo> _sources;
    // The nodes of destroyed sources, reused by the next ones (sounds come and go all game long).
    std::vector<std::map<AudioSourceId, SourceInfo>::node_type> _spareSources;
    std::vector<Call> _calls;
    AudioClipId _nextClip = 1;
    AudioSourceId _nextSource = 1;
};

}  // namespace engine
