/*
 * Turns a sound file or samples in memory into a clip the current backend can play, and keeps
 * enough to do so again after the backend is replaced. Loading only fills in the samples or the
 * header's figures; the upload waits until BackendId is asked for. From then on the stored id
 * counts only while _generation matches the backend's, and samples that were let go are decoded
 * from _file again when needed.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include "engine/audio/PcmStream.h"
#include "engine/core/Log.h"
#include "engine/storage/Resources.h"

namespace engine {

// The figures are read from _pcm, not from the parameter, which is already moved from; this relies
// on _pcm being declared before them in the class.
AudioClip::AudioClip(std::string name, PcmData pcm)
    : _name(std::move(name)),
      _pcm(std::move(pcm)),
      _length(_pcm.Seconds()),
      _channels(_pcm.channels),
      _frequency(_pcm.sampleRate),
      _frames(_pcm.Frames()) {}

AudioClip::~AudioClip() {
    // An id from an earlier generation may name another clip on the present backend, so only one
    // from the present generation is destroyed.
    if (_id != 0 && AudioBackend::Available() && _generation == AudioBackend::Generation())
        AudioBackend::Current().DestroyClip(_id);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, PcmData pcm) {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(pcm)));
}

AudioClipId AudioClip::BackendId() {
    if (!AudioBackend::Available()) return 0;
    // _generation starts at 0 and the backend's at 1, so the first call uploads. A failed upload
    // leaves 0 stored under the new generation, so it is not tried again until another backend is
    // installed.
    if (_generation != AudioBackend::Generation()) {
        _generation = AudioBackend::Generation();
        AudioBackend& backend = AudioBackend::Current();
        _id = Upload(backend);
    }
    return _id;
}

AudioClipId AudioClip::Upload(AudioBackend& backend) {
    if (_frames == 0) return 0;
    if (_streamed) {
        // The file may have gone or changed since the load; the backend opens it for each source that plays.
        std::string error;
        auto stream = PcmStream::Open(_file, error);
        if (!stream || stream->Frames() != _frames || stream->Channels() != _channels) {
            Log::Warning("Sound clip \"{}\" could not be read again: {}", _name,
                         error.empty() ? _file + " changed while the game ran" : error);
            return 0;
        }
        return backend.CreateStreamedClip(_name, StreamedClip{_file, _channels, _frequency, _frames});
    }
    if (_pcm.samples.empty() && !_file.empty() && !backend.WantsSamples())
        return backend.CreateUndecodedClip(_name, StreamedClip{_file, _channels, _frequency, _frames});
    if (!Reload()) return 0;
    const AudioClipId id = backend.CreateClip(_name, _pcm);
    // One copy is enough: the backend's. A replaced backend gets the file decoded again.
    if (id != 0 && !_file.empty() && backend.CopiesSamples()) PcmData().samples.swap(_pcm.samples);
    return id;
}

// The reference is to the clip's own buffer, which a later upload may empty. If the file cannot be
// read again, the samples come back empty.
const PcmData& AudioClip::Pcm() const {
    Reload();
    return _pcm;
}

bool AudioClip::Reload() const {
    // Nothing to read again: the samples are held, the clip has no file, or it has no frames.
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
    auto stream = PcmStream::Open(file, errorText);
    if (!stream) return false;
    pcm.channels = stream->Channels();
    pcm.sampleRate = stream->SampleRate();
    // Sized for the frame count the file states, then cut to what was read: a stereo file stating
    // 1000 frames that yields 990 ends with 1980 samples, not 2000.
    pcm.samples.resize(stream->Frames() * static_cast<std::size_t>(pcm.channels));
    const std::size_t read = stream->Read(pcm.samples.data(), stream->Frames());
    if (read == 0) {
        errorText = fmt::format("{} could not be decoded", file);
        return false;
    }
    pcm.samples.resize(read * static_cast<std::size_t>(pcm.channels));
    return true;
}

AudioClip::LoadResult AudioClip::LoadFile(const std::string& name, const std::string& file, Mode mode) {
    LoadResult result;
    // A backend that plays nothing needs a whole clip's length, not its samples: the file's header is enough,
    // and the samples are decoded only if someone asks for them (Pcm, a backend that plays).
    const bool undecoded = mode == Mode::Whole && !AudioBackend::Current().WantsSamples();
    if (mode == Mode::Streamed || undecoded) {
        auto stream = PcmStream::Open(file, result.error);
        if (!stream) return result;
        if (undecoded && stream->Frames() == 0) {  // what decoding it would have found
            result.error = fmt::format("{} could not be decoded", file);
            return result;
        }
        result.clip =
            std::shared_ptr<AudioClip>(new AudioClip(name, PcmData{{}, stream->Channels(), stream->SampleRate()}));
        result.clip->_file = file;
        result.clip->_streamed = !undecoded;
        // The constructor saw no samples and set frames and length to 0, so both come from the
        // header here: 88200 frames at 44100 Hz give 2 seconds.
        result.clip->_frames = stream->Frames();
        result.clip->_length = static_cast<double>(stream->Frames()) / stream->SampleRate();
        return result;
    }
    PcmData pcm;
    if (!Decode(file, pcm, result.error)) return result;
    result.clip = FromPcm(name, std::move(pcm));
    result.clip->_file = file;
    return result;
}

AudioClip::LoadResult AudioClip::Load(const std::string& resourcePath, Mode mode) {
    auto found = Resources::Find(resourcePath, {".wav", ".ogg"});
    if (!found) {
        LoadResult result;
        result.error = fmt::format("sound \"{}\" not found (looked for {}.wav and .ogg)", resourcePath,
                                   (Resources::Root() / resourcePath).string());
        return result;
    }
    return LoadFile(resourcePath, found->string(), mode);
}

}  // namespace engine
