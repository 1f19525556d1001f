// The size of the screen the game draws to and the part of it clear of notches and rounded corners.
#pragma once

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"

namespace engine {

struct ScreenRect {
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;  // pixels, origin bottom-left
    float Width() const { return xMax - xMin; }
    float Height() const { return yMax - yMin; }
};

// The screen of one engine context: 720 × 1280 at 96 dpi until the platform or a test says otherwise.
struct ScreenState {
    int width = 720;
    int height = 1280;
    float dpi = 96.0f;
    bool hasSafeArea = false;
    ScreenRect safeArea{};
};

class Screen {
public:
    static int width() { return S().width; }
    static int height() { return S().height; }
    static float dpi() { return S().dpi; }
    // The whole screen unless the platform reports cut-outs (or a test sets one).
    static ScreenRect safeArea() {
        const ScreenState& s = S();
        return s.hasSafeArea ? s.safeArea : ScreenRect{0.0f, 0.0f, float(s.width), float(s.height)};
    }

    // --- Set by the platform (window size changes) and by tests
    static void SetSize(int w, int h) {
        S().width = w > 0 ? w : 1;
        S().height = h > 0 ? h : 1;
    }
    static void SetDpi(float value) { S().dpi = value; }
    static void SetSafeArea(const ScreenRect& area) {
        S().safeArea = area;
        S().hasSafeArea = true;
    }
    static void ClearSafeArea() { S().hasSafeArea = false; }

private:
    static ScreenState& S() { return *EngineContext::Get().screen; }
};

}  // namespace engine
