// The process's backend slot. Static destruction order between translation units is not ours to choose,
// so handles ask Available() before they touch a backend that may already be gone.
#include "engine/audio/AudioBackend.h"

#include "engine/audio/PcmStream.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
bool g_tornDown = false;  // constant-initialised: still readable during static destruction

struct Slot {
    std::unique_ptr<AudioBackend> backend;
    std::uint64_t generation = 1;
    ~Slot() {
        g_tornDown = true;
        backend.reset();
    }
};

Slot& TheSlot() {
    static Slot slot;
    return slot;
}
}  // namespace

namespace {
// For a backend that takes only whole clips: the file decoded at once.
AudioClipId CreateDecodedClip(AudioBackend& backend, const std::string& name, const StreamedClip& clip) {
    std::string error;
    auto stream = PcmStream::Open(clip.file, error);
    if (!stream) {
        Log::Warning("Sound clip \"{}\" could not be read: {}", name, error);
        return 0;
    }
    PcmData pcm;
    pcm.channels = stream->Channels();
    pcm.sampleRate = stream->SampleRate();
    pcm.samples.resize(stream->Frames() * static_cast<std::size_t>(pcm.channels));
    pcm.samples.resize(stream->Read(pcm.samples.data(), stream->Frames()) * static_cast<std::size_t>(pcm.channels));
    return backend.CreateClip(name, pcm);
}
}  // namespace

AudioClipId AudioBackend::CreateStreamedClip(const std::string& name, const StreamedClip& clip) {
    return CreateDecodedClip(*this, name, clip);
}

AudioClipId AudioBackend::CreateUndecodedClip(const std::string& name, const StreamedClip& clip) {
    return CreateDecodedClip(*this, name, clip);
}

AudioBackend& AudioBackend::Current() {
    Slot& slot = TheSlot();
    if (!slot.backend) slot.backend = std::make_unique<RecordingAudioBackend>();
    return *slot.backend;
}

std::unique_ptr<AudioBackend> AudioBackend::Use(std::unique_ptr<AudioBackend> backend) {
    Slot& slot = TheSlot();
    std::unique_ptr<AudioBackend> previous = std::move(slot.backend);
    slot.backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    ++slot.generation;
    return previous;
}

std::uint64_t AudioBackend::Generation() {
    return TheSlot().generation;
}

bool AudioBackend::Available() {
    return !g_tornDown;
}

}  // namespace engine
