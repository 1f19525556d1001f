// The floating "+N" money text. For now it only keeps where it was put and what it says.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class AddMoneyEffect : public engine::Component {
public:
    void SetInit(const engine::Vector3& pos, const std::string& text) {
        _position = pos;
        _text = text;
    }
    const engine::Vector3& Position() const { return _position; }
    const std::string& Text() const { return _text; }
    std::string_view TypeName() const override { return "AddMoneyEffect"; }

private:
    engine::Vector3 _position{0.0f};
    std::string _text;
};

}  // namespace game
