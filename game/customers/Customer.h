// A customer who walks to a bed, lies on it and pays on the way out.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Customer : public engine::Component {
public:
    std::string_view TypeName() const override { return "Customer"; }
};

}  // namespace game
