// The parameters an animator offers (names, kinds, defaults): animation data shared by every model that uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Hash.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool };

std::string_view AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    std::int32_t id = 0;  // StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;

    // Declaring a name twice is a data error; the second declaration is refused with an exception that names it.
    AnimatorController& AddFloat(std::string_view parameterName, float defaultValue = 0.0f);
    AnimatorController& AddInt(std::string_view parameterName, int defaultValue = 0);
    AnimatorController& AddBool(std::string_view parameterName, bool defaultValue = false);

    const AnimatorParameter* Find(std::int32_t id) const;

private:
    AnimatorParameter& Add(std::string_view parameterName, AnimatorParameterType type);
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
