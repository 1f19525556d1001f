// The root of a UI tree: drawn over the whole screen, or placed in the world (balloons, floating texts).
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2D.h"

namespace engine {

class RectTransform;

enum class CanvasRenderMode { ScreenSpace, WorldSpace };
// How a screen canvas follows the screen's size: its units stay pixels, or a layout made for a reference
// screen grows and shrinks with the real one.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// Which ratio of the screen to the reference sets the scale. Shrink takes the smaller of the two, so a
// layout made for a tall phone stays wholly on a wide or a narrower screen.
enum class CanvasMatch { Height, Shrink };

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas, Component)
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortingOrder = 0;  // higher draws later (on top); world canvases always draw before screen ones
    // World space: world units per canvas unit before the object's own scale (a 100-wide balloon is 1 unit).
    float worldUnitsPerCanvasUnit = 0.01f;

    // Screen space, ScaleWithScreenSize: the screen the layout was made for, and how it is matched.
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    Vector2 referenceResolution{720.0f, 1280.0f};
    CanvasMatch match = CanvasMatch::Shrink;

    // Screen space: the screen in pixels (Screen), unless a size is forced (tests, off-screen frames).
    Vector2 ScreenSize() const;
    // Screen pixels per canvas unit (1 for world canvases and constant pixel size).
    float ScaleFactor() const;
    // The root rectangle of a screen canvas in canvas units: the screen divided by the scale factor.
    Vector2 CanvasSize() const { return ScreenSize() / ScaleFactor(); }
    void ForceScreenSize(const Vector2& size) {
        _forcedSize = size;
        _forced = true;
    }
    // The canvas root's own space → screen pixels; world canvases project through the main camera.
    Affine2D RootToScreen(const RectTransform& root) const;
    // A world canvas behind the camera or outside the view draws nothing.
    bool Visible() const;
    // Distance in front of the camera (world canvases; 0 for screen ones): farther balloons draw first.
    float Depth() const;

    // Canvases of one sorting order draw in the order they were created.
    std::uint64_t CreationOrder() const { return _creationOrder; }

private:
    static inline std::uint64_t _created = 0;
    std::uint64_t _creationOrder = ++_created;
    Vector2 _forcedSize{0.0f};
    bool _forced = false;
};

}  // namespace engine
