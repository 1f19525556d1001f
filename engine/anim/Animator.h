// An animation controller's live parameter values, addressed by ids hashed from their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Hash.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator : public Component {
    ENGINE_COMPONENT(Animator, Component)
public:
    // Same function as engine::StringToHash: ids can be computed once, at compile time, and are stable across runs.
    static constexpr std::int32_t StringToHash(std::string_view name) { return engine::StringToHash(name); }

    explicit Animator(AnimatorControllerRef controller = {});

    // Swapping the controller starts every parameter at its default, as a freshly loaded controller does.
    void SetController(AnimatorControllerRef controller);
    const AnimatorControllerRef& Controller() const { return _controller; }

    // A write to an unknown id or to a parameter of another kind is a warning (once per id and kind) and
    // changes nothing; reads of such ids give false / 0.
    void SetBool(std::int32_t id, bool value);
    void SetFloat(std::int32_t id, float value);
    void SetInteger(std::int32_t id, int value);
    bool GetBool(std::int32_t id) const;
    float GetFloat(std::int32_t id) const;
    int GetInteger(std::int32_t id) const;

    bool HasParameter(std::int32_t id) const { return IndexOf(id) >= 0; }
    // Where parameter `id` of kind `type` is kept, or -1 (silently), for a reader that reads the same
    // parameters every frame; the slot holds while Binding() stays.
    int SlotOf(std::int32_t id, AnimatorParameterType type) const;
    float FloatAt(int slot) const { return _values[static_cast<std::size_t>(slot)].f; }
    int IntegerAt(int slot) const { return _values[static_cast<std::size_t>(slot)].i; }
    bool BoolAt(int slot) const { return _values[static_cast<std::size_t>(slot)].b; }
    std::optional<AnimatorParameterType> ParameterType(std::int32_t id) const;
    int ParameterCount() const { return static_cast<int>(_values.size()); }

    // Counts accepted writes, so a reader (a pose driver, a test) can tell whether anything was sent.
    std::uint64_t Revision() const { return _revision; }
    // Unique in the process to this animator with its current controller: the slots of SlotOf hold while
    // it stays the same.
    std::uint64_t Binding() const { return _binding; }

private:
    union Value {
        float f;
        int i;
        bool b;
    };
    int IndexOf(std::int32_t id) const;
    // Index of the parameter, or -1 after warning about the misuse.
    int Checked(std::int32_t id, AnimatorParameterType type) const;
    void WarnOnce(std::int32_t id, AnimatorParameterType type, bool known) const;

    AnimatorControllerRef _controller;
    std::vector<Value> _values;
    std::uint64_t _revision = 0;
    static inline std::uint64_t _bindings = 0;
    std::uint64_t _binding = 0;
    struct Warned {
        std::int32_t id;
        AnimatorParameterType type;
    };
    mutable std::vector<Warned> _warned;
};

}  // namespace engine
