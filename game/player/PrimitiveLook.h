// What a rig part looks like (a unit primitive scaled by its transform, and a flat colour), for the renderer to draw.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class PrimitiveLook : public engine::Component {
    ENGINE_COMPONENT(PrimitiveLook, engine::Component)
public:
    // The names follow the renderer's procedural primitives, so drawing a part is a one-to-one lookup.
    enum class Shape { Box, RoundedBox, Cylinder, Sphere, Capsule };

    PrimitiveLook(Shape shapeValue, engine::Vector4 colourValue) : shape(shapeValue), colour(colourValue) {}

    Shape shape;
    engine::Vector4 colour;  // linear RGBA, 0..1
};

}  // namespace game
