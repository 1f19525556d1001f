#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <fmt/format.h>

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
        _id = _pcm.samples.empty() ? 0 : AudioBackend::Current().CreateClip(_name, _pcm);
    }
    return _id;
}

AudioClip::LoadResult AudioClip::LoadFile(const std::string& name, const std::string& file) {
    LoadResult result;
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        result.error = fmt::format("{} is not a sound file libsndfile can read: {}", file, sf_strerror(nullptr));
        return result;
    }
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{sf};
    if (info.channels < 1 || info.channels > 2) {
        result.error = fmt::format("{} has {} channels; only mono and stereo clips are played", file, info.channels);
        return result;
    }
    if (info.samplerate <= 0 || info.frames <= 0) {
        result.error = fmt::format("{} holds no sound", file);
        return result;
    }
    if (info.frames > MaxFrames) {
        result.error = fmt::format("{} is longer than ten minutes; refusing to decode it as a clip", file);
        return result;
    }
    // Float files would otherwise be truncated to integers, which is silence.
    sf_command(sf, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    PcmData pcm;
    pcm.channels = info.channels;
    pcm.sampleRate = info.samplerate;
    pcm.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_count_t read = sf_readf_short(sf, pcm.samples.data(), info.frames);
    if (read <= 0) {
        result.error = fmt::format("{} could not be decoded: {}", file, sf_strerror(sf));
        return result;
    }
    pcm.samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    result.clip = FromPcm(name, std::move(pcm));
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
