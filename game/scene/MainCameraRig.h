// The main camera: owns the camera brain and plugs it into the engine for as long as the scene lives.
#pragma once

#include "engine/render/CameraBrain.h"
#include "engine/scene/Component.h"

namespace game {

class MainCameraRig : public engine::Component {
    ENGINE_COMPONENT(MainCameraRig, engine::Component)
public:
    engine::CameraBrain& Brain() { return _brain; }
    void Awake() override;
    void OnDestroy() override;

private:
    engine::CameraBrain _brain;
    bool _added = false;
};

}  // namespace game
