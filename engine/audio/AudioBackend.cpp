// The process's backend slot. Static destruction order between translation units is not ours to choose,
// so handles ask Available() before they touch a backend that may already be gone.
#include "engine/audio/AudioBackend.h"

#include "engine/audio/RecordingAudioBackend.h"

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
