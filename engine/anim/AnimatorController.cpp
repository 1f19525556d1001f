// Parameter declarations of an animator controller.
#include "engine/anim/AnimatorController.h"

#include <stdexcept>

namespace engine {

// Builds the list of typed parameters that a controller declares and looks them up by hashed name.
// The typed adders go through Add, which refuses a hash already taken, appends the entry and hands
// it back so that the caller can fill the default matching its kind. Each adder returns the
// controller, so declarations chain.
std::string_view AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
    }
    return "?";
}

AnimatorParameter& AnimatorController::Add(std::string_view parameterName, AnimatorParameterType type) {
    const std::int32_t id = StringToHash(parameterName);
    for (const auto& p : parameters) {
        // Two names with one hash would make one of them unreachable, which is as bad as a duplicate.
        if (p.id == id)
            throw std::invalid_argument("animator controller '" + name + "': parameter '" + std::string(parameterName) +
                                        "' collides with '" + p.name + "'");
    }
    // The check above runs first, so a refused name leaves the list as it was. Growing the vector
    // can move its entries, so pointers from Find hold only until the next parameter is added.
    AnimatorParameter& p = parameters.emplace_back();
    p.name = std::string(parameterName);
    p.id = id;
    p.type = type;
    return p;
}

AnimatorController& AnimatorController::AddFloat(std::string_view parameterName, float defaultValue) {
    Add(parameterName, AnimatorParameterType::Float).defaultFloat = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string_view parameterName, int defaultValue) {
    Add(parameterName, AnimatorParameterType::Int).defaultInt = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string_view parameterName, bool defaultValue) {
    Add(parameterName, AnimatorParameterType::Bool).defaultBool = defaultValue;
    return *this;
}

const AnimatorParameter* AnimatorController::Find(std::int32_t id) const {
    for (const auto& p : parameters)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace engine
