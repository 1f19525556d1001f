// The first stage's tutorial: walks a new player through one loop of the shop, then arms the VIP tutorial.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class Game;
class PermanentStore;

class Tutorial : public engine::Component {
    ENGINE_COMPONENT(Tutorial, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<engine::GameObject> Instruction1;      // shown while the player goes for the first linen
    engine::Ref<engine::Renderer> Instruction1Arrow;   // part of its look; not driven from here
    engine::Ref<engine::Renderer> Instruction1Circle;  // the spot the camera shows with it
    engine::Ref<engine::GameObject> gameStartPanel;    // the tutorial waits for it to close
    engine::Ref<engine::GameObject> firstMoney;        // the first money of the stage on the cashier's heap
    // Progress markers: two of them showing means the player is past what the tutorial teaches.
    std::vector<engine::Ref<engine::GameObject>> skipCheckObjList;

    static constexpr float FOCUS_SECONDS = 2.0f;
    static constexpr float SKIP_CHECK_DELAY = 1.0f;  // s after the start, on the first stage
    static constexpr int SKIP_MARKER_COUNT = 2;

    // 0: not started; 1 to 5: waiting for that step's condition.
    int Step() const { return _step; }

    void Start() override;
    void Update() override;

private:
    void UpdateStep(bool withFocus);
    void SkipCheck();
    int ActiveMarkerCount() const;
    bool StageFlag() const;
    void Complete();
    void FocusTo(engine::Transform* target, bool withFocus);

    engine::Ref<Game> _gameScript;
    PermanentStore* _store = nullptr;
    int _step = 0;
};

}  // namespace game
