// Base of everything a canvas draws (images, texts): colour, a tint set by buttons, pointer hits.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2D.h"

namespace engine {

class RectTransform;
struct Sprite;

// Everything a canvas's triangles are made from, written down word for word: the UI system compares it with
// the last frame's and re-uses the triangles it made then when nothing differs.
struct DrawInputs {
    std::vector<std::uint32_t> words;

    void Clear() { words.clear(); }
    void Add(std::uint32_t v) { words.push_back(v); }
    void Add(int v) { words.push_back(static_cast<std::uint32_t>(v)); }
    void Add(bool v) { words.push_back(v ? 1u : 0u); }
    void Add(float v) { words.push_back(std::bit_cast<std::uint32_t>(v)); }
    void Add(const void* p) {
        const auto v = reinterpret_cast<std::uintptr_t>(p);
        words.push_back(static_cast<std::uint32_t>(v));
        words.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    }
    void Add(const Vector2& v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Vector4& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
        Add(v.w);
    }
    void Add(const Sprite& sprite);
    bool operator==(const DrawInputs& other) const { return words == other.words; }
};

class Graphic : public Component {
    ENGINE_COMPONENT(Graphic, Component)
public:
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;  // whether the pointer can hit it

    // The colour it draws with: its own times the tint (the pressed or disabled look of a button).
    Vector4 DrawColor() const { return color * _tint; }
    void SetTint(const Vector4& tint) { _tint = tint; }
    const Vector4& Tint() const { return _tint; }

    RectTransform* Rect() const;
    // Appends its triangles in screen pixels.
    virtual void Populate(Batch2D& batch) const = 0;
    // Writes down everything Populate reads, while the UI system's walk has laid the rectangles out: the
    // colour, the rectangle on screen, and what the kind of graphic adds (AddOwnDrawInputs).
    void AddDrawInputs(DrawInputs& in) const;

protected:
    // A quad covering `min`..`max` of the element's own space, mapped to the screen by `toScreen`
    // (the rectangle's LocalToScreen, computed once per graphic).
    // Every field Populate reads that AddDrawInputs does not already cover. A field left out here is a
    // change that does not show until something else changes.
    virtual void AddOwnDrawInputs(DrawInputs& in) const = 0;
    static void AddQuad(Batch2D& batch, const Affine2D& toScreen, const Texture2D* texture, const Vector2& min,
                        const Vector2& max, const Vector2& uvMin, const Vector2& uvMax, const Vector4& colour);

private:
    Vector4 _tint{1.0f};
};

}  // namespace engine
