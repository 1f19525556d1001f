// Until the audio layer lands no clip is loaded, so every play answers false as the manager does for a
// key it has no clip for.
#include "game/sound/Sound.h"

namespace game {

bool Sound::PlayBGM(BGM) { return false; }
bool Sound::StopBGM() { return true; }
bool Sound::PlaySE(SE) { return false; }
void Sound::PlayVibration(int) {}

}  // namespace game
