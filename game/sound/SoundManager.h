// The state behind the Sound facade: clip pools, the holder object with its channels, pitch-up timing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/sound/Sound.h"
#include "game/sound/SoundTable.h"

namespace game {

std::string_view ToString(SE key);
std::string_view ToString(BGM key);

class SoundManager {
public:
    static constexpr float PitchUpThreshold = 0.1f;   // seconds of game time
    static constexpr float PitchUpIncrement = 0.05f;  // per quick replay, without an upper bound
    static constexpr float BGMVolume = 0.4f;
    static constexpr const char* HolderName = "Sound";

    // Loads every clip, effects first, in the order the game has always used.
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    bool PlayBGM(BGM key);
    bool StopBGM();
    bool PlaySE(SE key);
    void PlayVibration(int milliseconds);

    // A key registered again replaces its clip, with a warning. A clip that cannot be loaded is kept as
    // none: the key still counts as registered and plays silently.
    void LoadSE(SE key, const std::string& resourceName);
    void LoadBGM(BGM key, const std::string& resourceName);

    // --- Inspection (tests, debug menu)
    bool HasSE(SE key) const { return _poolSE.count(key) != 0; }
    bool HasBGM(BGM key) const { return _poolBGM.count(key) != 0; }
    const engine::AudioClip* ClipOf(SE key) const;
    const engine::AudioClip* ClipOf(BGM key) const;
    engine::GameObject* Holder() const { return _object.Get(); }
    // Null when there is no scene to hold the sources.
    engine::AudioSource* BGMSource();
    engine::AudioSource* Channel(SE key);

private:
    // Makes the holder when it does not exist (first use, or destroyed since); false without a scene.
    bool Initialize();
    static int ChannelOf(SE key);

    const int _maxSEChannelNum = static_cast<int>(AllSE.size());
    engine::Ref<engine::GameObject> _object;
    engine::Ref<engine::AudioSource> _sourceBGM;
    std::vector<engine::Ref<engine::AudioSource>> _sourceSEChannels;
    std::map<BGM, std::shared_ptr<engine::AudioClip>> _poolBGM;
    std::map<SE, std::shared_ptr<engine::AudioClip>> _poolSE;
    // Game time of each channel's last play. Kept in double: with float game time a replay exactly one
    // threshold later could land a rounding error inside the window.
    std::vector<double> _lastSECalledTimes;
};

// The game context's manager behind Sound, made on first use.
SoundManager& SoundInstance();

}  // namespace game
