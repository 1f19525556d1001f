/*
 * Stands in for a sound device by bookkeeping alone: clips are names with lengths, sources are
 * small state records, and whether something still sounds is worked out from game time. The
 * setters, Play and Stop look up the source, change its state and then call Record, which
 * snapshots that state into the log, so the order matters. Calls with an unknown source or clip id
 * to destroy or change leave no trace. Ids count up from 1, which leaves 0 free to mean "no clip"
 * or "no source".
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/time/Time.h"

namespace engine {

// Clip calls pass source 0, which is never in the map, so the given name and the default volume,
// pitch and loop are logged. DestroySource gets those defaults too, since its source has already
// left the map.
void RecordingAudioBackend::Record(CallKind kind, AudioSourceId source, std::string_view clip) {
    if (!keepCalls) return;
    Call call{kind, source, clip, 1.0f, 1.0f, false, Time::timeAsDouble()};
    if (auto it = _sources.find(source); it != _sources.end()) {
        const SourceInfo& s = it->second;
        if (auto c = _clips.find(s.clip); c != _clips.end()) call.clip = c->second.name;
        call.volume = s.volume;
        call.pitch = s.pitch;
        call.loop = s.loop;
    }
    // It is also the last-resort output of a real run, so the log must not grow for the whole session:
    // past the cap the older half goes (tests look at far fewer calls than that).
    if (_calls.capacity() < MaxCalls) _calls.reserve(MaxCalls);
    // With 8192 calls held, the oldest 4096 go and the new one makes 4097; erasing keeps the
    // vector's capacity, so nothing is allocated again.
    if (_calls.size() >= MaxCalls) _calls.erase(_calls.begin(), _calls.begin() + static_cast<long>(MaxCalls / 2));
    _calls.push_back(call);
}

RecordingAudioBackend::RecordingAudioBackend() {
    // Sources are made when a sound first plays, in play; their room is taken now.
    constexpr AudioSourceId SpareSources = 32;
    for (AudioSourceId id = 1; id <= SpareSources; ++id) _sources[id];
    // Extracting a node takes it out of the map without freeing it, so these placeholder ids do
    // not count as live sources.
    for (AudioSourceId id = 1; id <= SpareSources; ++id) _spareSources.push_back(_sources.extract(id));
}

AudioClipId RecordingAudioBackend::AddClip(const std::string& name, double seconds, bool streamed) {
    AudioClipId id = _nextClip++;
    // A repeated name yields the string already in the set, and set elements never move, so the
    // view stays valid as more names arrive.
    const std::string_view kept = *_names.insert(name).first;
    _clips[id] = ClipInfo{kept, seconds, streamed};
    Record(CallKind::CreateClip, 0, kept);
    return id;
}

AudioClipId RecordingAudioBackend::CreateClip(const std::string& name, const PcmData& pcm) {
    return AddClip(name, pcm.Seconds(), false);
}

AudioClipId RecordingAudioBackend::CreateStreamedClip(const std::string& name, const StreamedClip& clip) {
    return AddClip(name, clip.Seconds(), true);
}

AudioClipId RecordingAudioBackend::CreateUndecodedClip(const std::string& name, const StreamedClip& clip) {
    // Not marked as streamed, so LiveStreamedClips leaves it out.
    return AddClip(name, clip.Seconds(), false);
}

std::size_t RecordingAudioBackend::LiveStreamedClips() const {
    std::size_t n = 0;
    for (const auto& [id, c] : _clips) n += c.streamed ? 1 : 0;
    return n;
}

void RecordingAudioBackend::DestroyClip(AudioClipId clip) {
    auto it = _clips.find(clip);
    if (it == _clips.end()) return;
    const std::string_view name = it->second.name;
    for (auto& [id, s] : _sources)
        if (s.clip == clip) {
            s.clip = 0;
            s.playing = false;
        }
    _clips.erase(it);
    Record(CallKind::DestroyClip, 0, name);
}

AudioSourceId RecordingAudioBackend::CreateSource() {
    AudioSourceId id = _nextSource++;
    if (_spareSources.empty()) {
        _sources[id] = SourceInfo{};
    } else {
        auto node = std::move(_spareSources.back());
        _spareSources.pop_back();
        // A key may only be changed while its node is outside the map; the state is reset as well,
        // because the node still holds its former source's values.
        node.key() = id;
        node.mapped() = SourceInfo{};
        _sources.insert(std::move(node));
    }
    Record(CallKind::CreateSource, id);
    return id;
}

void RecordingAudioBackend::DestroySource(AudioSourceId source) {
    auto node = _sources.extract(source);
    if (node.empty()) return;
    _spareSources.push_back(std::move(node));
    Record(CallKind::DestroySource, source);
}

void RecordingAudioBackend::SetClip(AudioSourceId source, AudioClipId clip) {
    auto it = _sources.find(source);
    if (it == _sources.end()) return;
    it->second.playing = false;
    it->second.clip = _clips.count(clip) ? clip : 0;
    Record(CallKind::SetClip, source);
}

void RecordingAudioBackend::SetVolume(AudioSourceId source, float volume) {
    auto it = _sources.find(source);
    if (it == _sources.end()) return;
    it->second.volume = volume;
    Record(CallKind::SetVolume, source);
}

void RecordingAudioBackend::SetPitch(AudioSourceId source, float pitch) {
    auto it = _sources.find(source);
    if (it == _sources.end()) return;
    it->second.pitch = pitch;
    Record(CallKind::SetPitch, source);
}

void RecordingAudioBackend::SetLoop(AudioSourceId source, bool loop) {
    auto it = _sources.find(source);
    if (it == _sources.end()) return;
    it->second.loop = loop;
    Record(CallKind::SetLoop, source);
}

void RecordingAudioBackend::Play(AudioSourceId source) {
    auto it = _sources.find(source);
    if (it == _sources.end()) return;
    it->second.playing = it->second.clip != 0;
    it->second.startedAt = Time::timeAsDouble();
    Record(CallKind::Play, source);
}

void RecordingAudioBackend::Stop(AudioSourceId source) {
    auto it = _sources.find(source);
    if (it == _sources.end()) return;
    it->second.playing = false;
    Record(CallKind::Stop, source);
}

bool RecordingAudioBackend::IsPlaying(AudioSourceId source) const {
    auto it = _sources.find(source);
    if (it == _sources.end() || !it->second.playing) return false;
    const SourceInfo& s = it->second;
    if (s.loop) return true;
    auto c = _clips.find(s.clip);
    if (c == _clips.end()) return false;
    // A 3 s clip at pitch 1.5 is still playing after 1.9 s (2.85 < 3) and over at 2 s. The playing
    // flag is not cleared then; only this comparison ends a one-shot.
    return (Time::timeAsDouble() - s.startedAt) * s.pitch < c->second.seconds;
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::CallsOf(CallKind kind) const {
    std::vector<Call> out;
    for (const Call& c : _calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

}  // namespace engine
