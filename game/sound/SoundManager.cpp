/*
 * Loads the clips of the sound table into two pools, one for music and one for effects, and plays
 * them through a holder object with one source for music and one per effect. The constructor fills
 * the pools and makes no sources; the holder is made on first use and built again when part of it
 * is gone. A play call checks the setting, then the pool, then the holder, and returns false at
 * the first that fails.
 */
#include "game/sound/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/store/ConfigStore.h"

namespace game {

namespace {
// The key's name for warnings; a value outside the enumeration shows as its number.
template <typename Key>
std::string KeyName(Key key) {
    std::string_view name = ToString(key);
    return name == "?" ? std::to_string(static_cast<int>(key)) : std::string(name);
}

// Frame times are sums of float steps; a replay meant to be exactly one threshold later must not count as
// quick because of the last bits.
constexpr double TimeEpsilon = 1e-6;
}  // namespace

std::string_view ToString(SE key) {
    for (const SoundClipEntry& clip : SoundClips)
        if (clip.kind == SoundKind::Effect && clip.value == static_cast<std::int32_t>(key)) return clip.key;
    return "?";
}

std::string_view ToString(BGM key) {
    for (const SoundClipEntry& clip : SoundClips)
        if (clip.kind == SoundKind::Music && clip.value == static_cast<std::int32_t>(key)) return clip.key;
    return "?";
}

// The channel count is declared before both vectors, so it is initialised first; moved below them,
// it would size them from an unset value.
SoundManager::SoundManager()
    : _sourceSEChannels(static_cast<std::size_t>(_maxSEChannelNum)),
      _lastSECalledTimes(static_cast<std::size_t>(_maxSEChannelNum), 0.0) {
    for (const SoundClipEntry& clip : SoundClips) {
        if (clip.kind == SoundKind::Effect)
            LoadSE(static_cast<SE>(clip.value), std::string(clip.resource));
        else
            LoadBGM(static_cast<BGM>(clip.value), std::string(clip.resource));
    }
}

SoundManager::~SoundManager() {
    if (engine::GameObject* holder = _object.Get()) holder->GetScene().Destroy(*holder);
}

namespace {
std::shared_ptr<engine::AudioClip> LoadClip(const std::string& resourceName,
                                            engine::AudioClip::Mode mode = engine::AudioClip::Mode::Whole) {
    auto loaded = engine::AudioClip::Load("Sounds/" + resourceName, mode);
    if (!loaded.clip) engine::Log::Warning("Sound clip plays silently: {}", loaded.error);
    return loaded.clip;
}
}  // namespace

void SoundManager::LoadSE(SE key, const std::string& resourceName) {
    if (_poolSE.count(key)) {
        engine::Log::Warning("同じキーを持つSEを重複して登録しました");
        _poolSE.erase(key);
    }
    _poolSE[key] = LoadClip(resourceName);
}

void SoundManager::LoadBGM(BGM key, const std::string& resourceName) {
    if (_poolBGM.count(key)) {
        engine::Log::Warning("同じキーを持つBGMを重複して登録しました");
        _poolBGM.erase(key);
    }
    // Music is megabytes of samples and only one piece plays at a time: it is read from its file as it plays.
    _poolBGM[key] = LoadClip(resourceName, engine::AudioClip::Mode::Streamed);
}

// Null means either an unregistered key or a clip that failed to load; HasSE tells the two apart.
// The pool keeps ownership.
const engine::AudioClip* SoundManager::ClipOf(SE key) const {
    auto it = _poolSE.find(key);
    return it == _poolSE.end() ? nullptr : it->second.get();
}

const engine::AudioClip* SoundManager::ClipOf(BGM key) const {
    auto it = _poolBGM.find(key);
    return it == _poolBGM.end() ? nullptr : it->second.get();
}

// The position in AllSE, not the key's value, is the index shared by the sources and the last play
// times. -1 marks a key that is not in the list.
int SoundManager::ChannelOf(SE key) {
    for (std::size_t i = 0; i < AllSE.size(); ++i)
        if (AllSE[i] == key) return static_cast<int>(i);
    return -1;
}

bool SoundManager::Initialize() {
    // One lost source is enough to fail this test and rebuild everything. The new music source has
    // no clip, so music that was playing stays off until the next PlayBGM.
    bool whole = _object && _sourceBGM;
    for (const auto& channel : _sourceSEChannels) whole = whole && channel;
    if (whole) return true;

    // Something took part of the holder away; build it again from nothing rather than patch it.
    if (engine::GameObject* old = _object.Get()) old->GetScene().Destroy(*old);
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
        engine::Log::Warning("Sound has no scene to hold its audio sources; nothing plays");
        return false;
    }
    engine::GameObject& holder = scene->CreateGameObject(HolderName);
    _object = holder;
    _sourceBGM = holder.AddComponent<engine::AudioSource>();
    holder.DontDestroyOnLoad();
    for (auto& channel : _sourceSEChannels) channel = holder.AddComponent<engine::AudioSource>();
    // PlaySE sets no volume, so these quieter effects get theirs whenever the holder is built. All
    // three keys must be in AllSE to have a channel.
    _sourceSEChannels[static_cast<std::size_t>(ChannelOf(SE::Walk))]->SetVolume(0.2f);
    _sourceSEChannels[static_cast<std::size_t>(ChannelOf(SE::KickScooter))]->SetVolume(0.1f);
    _sourceSEChannels[static_cast<std::size_t>(ChannelOf(SE::Bike))]->SetVolume(0.1f);
    return true;
}

engine::AudioSource* SoundManager::BGMSource() {
    return Initialize() ? _sourceBGM.Get() : nullptr;
}

engine::AudioSource* SoundManager::Channel(SE key) {
    int c = ChannelOf(key);
    if (c < 0 || !Initialize()) return nullptr;
    return _sourceSEChannels[static_cast<std::size_t>(c)].Get();
}

bool SoundManager::PlayBGM(BGM key) {
    if (!ConfigStore::Instance().soundEnabled) return false;
    auto it = _poolBGM.find(key);
    if (it == _poolBGM.end()) {
        engine::Log::Warning("未登録のBGM {} を再生しようとしました", KeyName(key));
        return false;
    }
    engine::AudioSource* source = BGMSource();
    if (!source) return false;
    source->Stop();
    source->SetLoop(true);
    source->SetClip(it->second);
    source->SetVolume(BGMVolume);
    source->Play();
    return true;
}

// The sound setting is not consulted, so music can still be stopped after sound was turned off.
// The result is true even when there is no source.
bool SoundManager::StopBGM() {
    if (engine::AudioSource* source = BGMSource()) source->Stop();
    return true;
}

bool SoundManager::PlaySE(SE key) {
    if (!ConfigStore::Instance().soundEnabled) return false;
    auto it = _poolSE.find(key);
    if (it == _poolSE.end()) {
        engine::Log::Warning("未登録のSE {} を再生しようとしました", KeyName(key));
        return false;
    }
    // For a key without a channel this wraps to a huge number, but Channel then returns null and
    // the method leaves before c is used as an index.
    auto c = static_cast<std::size_t>(ChannelOf(key));
    engine::AudioSource* source = Channel(key);
    if (!source) return false;
    const double now = engine::Time::timeAsDouble();
    // After a longer gap, plays at 1.00, 1.05 and 1.10 seconds get pitch 1.0, 1.05 and 1.10, since
    // each is measured from the play before it; one at 1.20 is a full threshold later and returns
    // to 1.0.
    const bool quick = now - _lastSECalledTimes[c] < static_cast<double>(PitchUpThreshold) - TimeEpsilon;
    source->SetPitch(quick ? source->Pitch() + PitchUpIncrement : 1.0f);
    _lastSECalledTimes[c] = now;
    source->SetClip(it->second);
    source->Play();
    return true;
}

void SoundManager::PlayVibration(int milliseconds) {
    if (!ConfigStore::Instance().vibrationEnabled || !engine::Haptics::CanVibrate()) return;
    // The vibrator service throws on a negative duration; a zero one is no vibration at all.
    if (milliseconds <= 0) return;
    engine::Haptics::Vibrate(milliseconds);
    // At 999 just the timed vibration is requested; from 1000 up the default one is requested as
    // well.
    if (milliseconds >= 1000) engine::Haptics::DefaultVibration();
}

}  // namespace game
