// A component type's identity: its name and its base, declared once per class with ENGINE_COMPONENT, so that
// lookups compare a pointer and walk a short chain instead of casting down the component list.
#pragma once

#include <string_view>
#include <type_traits>

namespace engine {

struct ComponentType {
    std::string_view name;
    const ComponentType* base = nullptr;
    int depth = 0;  // steps from Component

    // The root, and a type derived from `baseType`. Two constructors rather than a null test: GCC's sanitizer
    // builds cannot evaluate a static's address against null in a constant expression.
    explicit constexpr ComponentType(std::string_view typeName) : name(typeName) {}
    constexpr ComponentType(std::string_view typeName, const ComponentType& baseType)
        : name(typeName), base(&baseType), depth(baseType.depth + 1) {}

    // True when this type is `other` or derives from it.
    constexpr bool IsA(const ComponentType& other) const {
        const ComponentType* t = this;
        while (t->depth > other.depth) t = t->base;
        return t == &other;
    }
};

namespace internal {
// True for a class that declared its own identity; a class that only overrides TypeName by hand inherits its
// base's, and lookups of it fall back to casting.
template <typename T>
concept DeclaresComponentType = requires {
    typename T::ComponentSelf;
}
&&std::is_same_v<typename T::ComponentSelf, T>;
}  // namespace internal

}  // namespace engine

// Declares a component class's identity and TypeName in one place. Put it first in the class body:
//   class VirtualCamera : public Component {
//       ENGINE_COMPONENT(VirtualCamera, Component)
//   public: ...
// It leaves the access at private, as at the top of a class.
#define ENGINE_COMPONENT(Type, Base) ENGINE_COMPONENT_NAMED(Type, Base, #Type)

// The same, for a class whose logged name differs from its C++ name.
#define ENGINE_COMPONENT_NAMED(Type, Base, Name)                                                                   \
public:                                                                                                            \
    using ComponentSelf = Type;                                                                                    \
    static constexpr ::engine::ComponentType kComponentType{Name, Base::kComponentType};                           \
    std::string_view TypeName() const override {                                                                   \
        static_assert(std::is_same_v<Type, std::remove_cvref_t<decltype(*this)>>,                                  \
                      "ENGINE_COMPONENT names another class than the one it is in");                               \
        static_assert(std::is_base_of_v<Base, Type>, "ENGINE_COMPONENT's second argument must be the base class"); \
        return Name;                                                                                               \
    }                                                                                                              \
                                                                                                                   \
private:
