#include "engine/audio/PcmStream.h"

#include <sndfile.h>

#include <fmt/format.h>

namespace engine {

namespace {
// Nothing this game plays is longer than a few minutes; a larger file is a mistake, not a clip.
constexpr sf_count_t MaxFrames = sf_count_t{48000} * 60 * 10;
}  // namespace

std::unique_ptr<PcmStream> PcmStream::Open(const std::string& file, std::string& error) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        error = fmt::format("{} is not a sound file libsndfile can read: {}", file, sf_strerror(nullptr));
        return nullptr;
    }
    std::unique_ptr<PcmStream> stream(new PcmStream());
    stream->_file = sf;
    if (info.channels < 1 || info.channels > 2) {
        error = fmt::format("{} has {} channels; only mono and stereo clips are played", file, info.channels);
        return nullptr;
    }
    if (info.samplerate <= 0 || info.frames <= 0) {
        error = fmt::format("{} holds no sound", file);
        return nullptr;
    }
    if (info.frames > MaxFrames) {
        error = fmt::format("{} is longer than ten minutes; refusing to decode it as a clip", file);
        return nullptr;
    }
    // Float files would otherwise be truncated to integers, which is silence. Only for them: the scale comes
    // from the file's peak, which libsndfile finds by reading every sample.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    if (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE)
        sf_command(sf, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    stream->_channels = info.channels;
    stream->_sampleRate = info.samplerate;
    stream->_frames = static_cast<std::size_t>(info.frames);
    return stream;
}

PcmStream::~PcmStream() {
    if (_file) sf_close(static_cast<SNDFILE*>(_file));
}

std::size_t PcmStream::Read(std::int16_t* out, std::size_t frames) {
    if (frames == 0) return 0;
    const sf_count_t read = sf_readf_short(static_cast<SNDFILE*>(_file), out, static_cast<sf_count_t>(frames));
    return read > 0 ? static_cast<std::size_t>(read) : 0;
}

bool PcmStream::Rewind() {
    return sf_seek(static_cast<SNDFILE*>(_file), 0, SEEK_SET) == 0;
}

}  // namespace engine
