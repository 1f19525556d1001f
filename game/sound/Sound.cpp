// The static facade over the one SoundManager of the process, made on first use.
#include "game/sound/Sound.h"

#include <memory>

#include "game/sound/SoundManager.h"

namespace game {

namespace {
std::unique_ptr<SoundManager>& Slot() {
    static std::unique_ptr<SoundManager> manager;
    return manager;
}
SoundManager& Instance() { return SoundInstance(); }
}  // namespace

SoundManager& SoundInstance() {
    if (!Slot()) Slot() = std::make_unique<SoundManager>();
    return *Slot();
}

bool Sound::PlayBGM(BGM key) { return Instance().PlayBGM(key); }
bool Sound::StopBGM() { return Instance().StopBGM(); }
bool Sound::PlaySE(SE key) { return Instance().PlaySE(key); }
void Sound::PlayVibration(int milliseconds) { Instance().PlayVibration(milliseconds); }
void Sound::Reset() { Slot().reset(); }

}  // namespace game
