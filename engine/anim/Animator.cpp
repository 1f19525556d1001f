// Parameter storage and the warnings for misaddressed parameters.
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Going through SetController gives even an animator without a controller a binding number,
// counted from 1.
Animator::Animator(AnimatorControllerRef controller) {
    SetController(std::move(controller));
}

void Animator::SetController(AnimatorControllerRef controller) {
    _controller = std::move(controller);
    // Taken from the process-wide counter on each call, even for a null or unchanged controller,
    // so a reader that kept slots sees that it must look them up again.
    _binding = ++_bindings;
    _values.clear();
    // Misuse is reported afresh against the new controller.
    _warned.clear();
    if (!_controller) return;
    _values.reserve(_controller->parameters.size());
    for (const auto& p : _controller->parameters) {
        Value v{};
        switch (p.type) {
            case AnimatorParameterType::Float:
                v.f = p.defaultFloat;
                break;
            case AnimatorParameterType::Int:
                v.i = p.defaultInt;
                break;
            case AnimatorParameterType::Bool:
                v.b = p.defaultBool;
                break;
        }
        // One value per parameter in the controller's order, so an index into parameters is also
        // the index into _values. The union does not record which member was set; the parameter's
        // type tells that.
        _values.push_back(v);
    }
    // Loading the defaults counts as a change too; a null controller has returned before this.
    ++_revision;
}

// Linear search; if two parameters share an id, the first is found.
int Animator::IndexOf(std::int32_t id) const {
    if (!_controller) return -1;
    const auto& params = _controller->parameters;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].id == id) return static_cast<int>(i);
    return -1;
}

int Animator::SlotOf(std::int32_t id, AnimatorParameterType type) const {
    const int i = IndexOf(id);
    return i >= 0 && _controller->parameters[static_cast<std::size_t>(i)].type == type ? i : -1;
}

std::optional<AnimatorParameterType> Animator::ParameterType(std::int32_t id) const {
    const int i = IndexOf(id);
    if (i < 0) return std::nullopt;
    return _controller->parameters[static_cast<std::size_t>(i)].type;
}

// Const so that the getters can warn as well, hence the mutable list. An Int parameter read as
// Float and then as Bool gives two warnings, and repeats of either are silent.
void Animator::WarnOnce(std::int32_t id, AnimatorParameterType type, bool known) const {
    for (const auto& w : _warned)
        if (w.id == id && w.type == type) return;
    _warned.push_back({id, type});
    if (!known) {
        Log::Warning("Animator on '{}': no parameter with id {} (addressed as {})", gameObject.Name(), id,
                     AnimatorParameterTypeName(type));
        return;
    }
    // known is true only when Checked has found the id in this controller, so the result of Find
    // is dereferenced without a test.
    const AnimatorParameter& p = *_controller->Find(id);
    Log::Warning("Animator on '{}': parameter '{}' is {}, not {}", gameObject.Name(), p.name,
                 AnimatorParameterTypeName(p.type), AnimatorParameterTypeName(type));
}

int Animator::Checked(std::int32_t id, AnimatorParameterType type) const {
    const int i = IndexOf(id);
    if (i < 0) {
        WarnOnce(id, type, false);
        return -1;
    }
    if (_controller->parameters[static_cast<std::size_t>(i)].type != type) {
        WarnOnce(id, type, true);
        return -1;
    }
    return i;
}

void Animator::SetBool(std::int32_t id, bool value) {
    const int i = Checked(id, AnimatorParameterType::Bool);
    if (i < 0) return;
    _values[static_cast<std::size_t>(i)].b = value;
    // Writing the value already held counts as well.
    ++_revision;
}

void Animator::SetFloat(std::int32_t id, float value) {
    const int i = Checked(id, AnimatorParameterType::Float);
    if (i < 0) return;
    _values[static_cast<std::size_t>(i)].f = value;
    ++_revision;
}

void Animator::SetInteger(std::int32_t id, int value) {
    const int i = Checked(id, AnimatorParameterType::Int);
    if (i < 0) return;
    _values[static_cast<std::size_t>(i)].i = value;
    ++_revision;
}

bool Animator::GetBool(std::int32_t id) const {
    const int i = Checked(id, AnimatorParameterType::Bool);
    // The index is tested first, since -1 cast to size_t would index far outside the vector.
    return i >= 0 && _values[static_cast<std::size_t>(i)].b;
}

float Animator::GetFloat(std::int32_t id) const {
    const int i = Checked(id, AnimatorParameterType::Float);
    return i >= 0 ? _values[static_cast<std::size_t>(i)].f : 0.0f;
}

int Animator::GetInteger(std::int32_t id) const {
    const int i = Checked(id, AnimatorParameterType::Int);
    return i >= 0 ? _values[static_cast<std::size_t>(i)].i : 0;
}

}  // namespace engine
