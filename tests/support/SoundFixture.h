// A fresh process state for tests of the sound manager and the settings: an engine, in-memory preferences,
// a recording audio backend, recording haptics and an asset root holding short sine clips.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/core/GameContext.h"
#include "game/sound/Sound.h"
#include "game/store/ConfigStore.h"
#include "support/AudioFixtures.h"

namespace testing_support {

class SoundFixture : public ::testing::Test {
protected:
    explicit SoundFixture(const std::vector<std::string>& missingClips = {}) {
        testing_support::WriteSoundFixtures(_assets.Path(), missingClips);
        _previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(_assets.Path());
        auto prefs = std::make_unique<engine::MemoryPrefs>();
        memoryPrefs = prefs.get();
        _previousPrefs = engine::PlayerPrefs::UseBackend(std::move(prefs));
        auto audioBackend = std::make_unique<engine::RecordingAudioBackend>();
        audio = audioBackend.get();
        engine::AudioBackend::Use(std::move(audioBackend));
        auto hapticsBackend = std::make_unique<engine::RecordingHaptics>();
        haptics = hapticsBackend.get();
        _previousHaptics = engine::Haptics::Use(std::move(hapticsBackend));
        context = std::make_unique<game::GameContext>();
    }

    ~SoundFixture() override {
        // The manager's sources and clips go while the scene and the recording backend still stand.
        context.reset();
        engine::Haptics::Use(std::move(_previousHaptics));
        engine::AudioBackend::Use(nullptr);
        engine::PlayerPrefs::UseBackend(std::move(_previousPrefs));
        engine::Resources::SetRoot(_previousRoot);
    }

    // Plays of one clip, in order.
    std::vector<engine::RecordingAudioBackend::Call> PlaysOf(const std::string& clip) const {
        std::vector<engine::RecordingAudioBackend::Call> out;
        for (const auto& c : audio->CallsOf(engine::RecordingAudioBackend::CallKind::Play))
            if (c.clip == clip) out.push_back(c);
        return out;
    }

    ScratchDir _assets{"linendash-sounds"};
    engine::Engine engine;
    std::unique_ptr<game::GameContext> context;  // made after the engine, gone before it
    engine::RecordingAudioBackend* audio = nullptr;
    engine::RecordingHaptics* haptics = nullptr;
    engine::MemoryPrefs* memoryPrefs = nullptr;

private:
    std::filesystem::path _previousRoot;
    std::unique_ptr<engine::PrefsBackend> _previousPrefs;
    std::unique_ptr<engine::HapticsBackend> _previousHaptics;
};

}  // namespace testing_support
