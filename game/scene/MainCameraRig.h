// The main camera: owns the camera brain and plugs it into the engine for as long as the scene lives.
#pragma once

#include "engine/render/CameraBrain.h"
#include "engine/scene/Component.h"

namespace game {

class MainCameraRig : public engine::Component {
public:
    engine::CameraBrain& Brain() { return _brain; }
    void Awake() override;
    void OnDestroy() override;
    std::string_view TypeName() const override { return "MainCameraRig"; }

private:
    engine::CameraBrain _brain;
    bool _added = false;
};

}  // namespace game
