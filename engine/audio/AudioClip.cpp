#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/storage/Resources.h"

namespace engine {

namespace {
// Nothing this game plays is longer than a few minutes; a larger file is a mistake, not a clip.
constexpr sf_count_t MaxFrames = sf_count_t{48000} * 60 * 10;
}  // namespace

AudioClip::AudioClip(std::string name, PcmData pcm)
    : _name(std::move(name)),
      _pcm(std::move(pcm)),
      _length(_pcm.Seconds()),
      _channels(_pcm.channels),
      _frequency(_pcm.sampleRate),
      _frames(_pcm.Frames()) {}

AudioClip::~AudioClip() {
    if (_id != 0 && AudioBackend::Available() && _generation == AudioBackend::Generation())
        AudioBackend::Current().DestroyClip(_id);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, PcmData pcm) {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(pcm)));
}

AudioClipId AudioClip::BackendId() {
    if (!AudioBackend::Available()) return 0;
    if (_generation != AudioBackend::Generation()) {
        _generation = AudioBackend::Generation();
        AudioBackend& backend = AudioBackend::Current();
        _id = _frames == 0 || !Reload() ? 0 : backend.CreateClip(_name, _pcm);
        // One copy is enough: the backend's. A replaced backend gets the file decoded again.
        if (_id != 0 && !_file.empty() && backend.CopiesSamples()) PcmData().samples.swap(_pcm.samples);
    }
    return _id;
}

const PcmData& AudioClip::Pcm() const {
    Reload();
    return _pcm;
}

bool AudioClip::Reload() const {
    if (!_pcm.samples.empty() || _file.empty() || _frames == 0) return true;
    std::string error;
    PcmData pcm;
    if (!Decode(_file, pcm, error) || pcm.Frames() != _frames) {
        Log::Warning("Sound clip \"{}\" could not be read again: {}", _name,
                     error.empty() ? _file + " changed while the game ran" : error);
        return false;
    }
    _pcm = std::move(pcm);
    return true;
}

bool AudioClip::Decode(const std::string& file, PcmData& pcm, std::string& errorText) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        errorText = fmt::format("{} is not a sound file libsndfile can read: {}", file, sf_strerror(nullptr));
        return false;
    }
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{sf};
    if (info.channels < 1 || info.channels > 2) {
        errorText = fmt::format("{} has {} channels; only mono and stereo clips are played", file, info.channels);
        return false;
    }
    if (info.samplerate <= 0 || info.frames <= 0) {
        errorText = fmt::format("{} holds no sound", file);
        return false;
    }
    if (info.frames > MaxFrames) {
        errorText = fmt::format("{} is longer than ten minutes; refusing to decode it as a clip", file);
        return false;
    }
    // Float files would otherwise be truncated to integers, which is silence.
    sf_command(sf, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    pcm.channels = info.channels;
    pcm.sampleRate = info.samplerate;
    pcm.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_count_t read = sf_readf_short(sf, pcm.samples.data(), info.frames);
    if (read <= 0) {
        errorText = fmt::format("{} could not be decoded: {}", file, sf_strerror(sf));
        return false;
    }
    pcm.samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    return true;
}

AudioClip::LoadResult AudioClip::LoadFile(const std::string& name, const std::string& file) {
    LoadResult result;
    PcmData pcm;
    if (!Decode(file, pcm, result.error)) return result;
    result.clip = FromPcm(name, std::move(pcm));
    result.clip->_file = file;
    return result;
}

AudioClip::LoadResult AudioClip::Load(const std::string& resourcePath) {
    auto found = Resources::Find(resourcePath, {".wav", ".ogg"});
    if (!found) {
        LoadResult result;
        result.error = fmt::format("sound \"{}\" not found (looked for {}.wav and .ogg)", resourcePath,
                                   (Resources::Root() / resourcePath).string());
        return result;
    }
    return LoadFile(resourcePath, found->string());
}

}  // namespace engine
