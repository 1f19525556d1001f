// The size of the screen the game draws to and the part of it clear of notches and rounded corners.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct ScreenRect {
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;  // pixels, origin bottom-left
    float Width() const { return xMax - xMin; }
    float Height() const { return yMax - yMin; }
};

class Screen {
public:
    static int width() { return _width; }
    static int height() { return _height; }
    static float dpi() { return _dpi; }
    // The whole screen unless the platform reports cut-outs (or a test sets one).
    static ScreenRect safeArea() { return _hasSafeArea ? _safeArea : ScreenRect{0.0f, 0.0f, float(_width), float(_height)}; }

    // --- Set by the platform (window size changes) and by tests
    static void SetSize(int w, int h) {
        _width = w > 0 ? w : 1;
        _height = h > 0 ? h : 1;
    }
    static void SetDpi(float value) { _dpi = value; }
    static void SetSafeArea(const ScreenRect& area) {
        _safeArea = area;
        _hasSafeArea = true;
    }
    static void ClearSafeArea() { _hasSafeArea = false; }
    static void Reset() {
        _width = 720;
        _height = 1280;
        _dpi = 96.0f;
        _hasSafeArea = false;
    }

private:
    static inline int _width = 720;
    static inline int _height = 1280;
    static inline float _dpi = 96.0f;
    static inline bool _hasSafeArea = false;
    static inline ScreenRect _safeArea{};
};

}  // namespace engine
