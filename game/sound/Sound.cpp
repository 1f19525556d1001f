// The static facade over the game context's SoundManager, made on first use.
#include "game/sound/Sound.h"

#include "game/core/GameContext.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {
SoundManager& Instance() {
    return SoundInstance();
}
}  // namespace

SoundManager& SoundInstance() {
    return GameContext::Get().Sound();
}

bool Sound::PlayBGM(BGM key) {
    return Instance().PlayBGM(key);
}
bool Sound::StopBGM() {
    return Instance().StopBGM();
}
bool Sound::PlaySE(SE key) {
    return Instance().PlaySE(key);
}
void Sound::PlayVibration(int milliseconds) {
    Instance().PlayVibration(milliseconds);
}

}  // namespace game
