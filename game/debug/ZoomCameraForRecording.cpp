/*
 * Start records the rigs' follow offsets and lenses as the scene set them, plus the UI camera's
 * size. Every frame Update turns the stack height into a target rise and widening, eases the
 * current values towards them, and writes the cameras afresh from the recorded values. Because
 * nothing is scaled from its own last result, the zoom does not build up over frames. Cameras must
 * be assigned before Start, or Update scales from zeroed lenses.
 */
#include "game/debug/ZoomCameraForRecording.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "game/core/MasterData.h"
#include "game/store/PermanentStore.h"

namespace game {

float ZoomCameraForRecording::WidenedAngle(float degrees, float widening) {
    if (degrees <= 0.0f) return degrees;
    // Scales the tangent of the half angle, as that is what the visible span is proportional to:
    // 60 degrees widened by 14/11 gives about 72.6, not 76.4.
    const float t = std::tan(degrees * engine::Deg2Rad * 0.5f) * std::max(widening, 0.0f);
    return std::min(2.0f * std::atan(t) * engine::Rad2Deg, 170.0f);
}

ZoomCameraForRecording::Lens ZoomCameraForRecording::LensOf(const engine::VirtualCamera& rig) {
    return {rig.orthographicSize, rig.fieldOfView, rig.minHorizontalFieldOfView};
}

void ZoomCameraForRecording::Widen(engine::VirtualCamera& rig, const Lens& lens, float widening) {
    rig.orthographicSize = lens.orthographicSize * widening;
    rig.fieldOfView = WidenedAngle(lens.fieldOfView, widening);
    rig.minHorizontalFieldOfView = WidenedAngle(lens.minHorizontalFieldOfView, widening);
}

void ZoomCameraForRecording::Start() {
    if (mainVirtualCamera) {
        _initialMainCameraOffset = mainVirtualCamera->followOffset;
        _mainLens = LensOf(*mainVirtualCamera);
    }
    if (facilityVirtualCamera) {
        _initialFacilityCameraOffset = facilityVirtualCamera->followOffset;
        _facilityLens = LensOf(*facilityVirtualCamera);
    }
    if (worldUICamera) _worldUISize = worldUICamera->orthographicSize;
}

int ZoomCameraForRecording::GetStackHeight() const {
    const PlayerState& player = PermanentStore::Instance().player;
    const int carried =
        player.stock ? std::accumulate(player.stock->fieldItems.begin(), player.stock->fieldItems.end(), 0) : 0;
    const auto& heights = MasterData::PlayerMaxStackHeightOfGrade();
    const int grade = player.grade;
    // A grade outside the table sets no cap, so the carried count passes through.
    const int height =
        grade >= 0 && grade < static_cast<int>(heights.size()) ? heights[static_cast<std::size_t>(grade)] : carried;
    return std::min(carried, height);
}

void ZoomCameraForRecording::Update() {
    const float h = static_cast<float>(GetStackHeight());
    // Linear and not clamped at 20: by default a height of 10 gives about 1.136 and a height of 40
    // about 1.545.
    const float targetWidening = 1.0f + (stack20Widening - 1.0f) * h / 20.0f;
    _currentYOffset += (stack20OffsetY * h / 20.0f - _currentYOffset) * SMOOTHING;
    _currentWidening += (targetWidening - _currentWidening) * SMOOTHING;
    const engine::Vector3 rise{0.0f, _currentYOffset, 0.0f};
    if (mainVirtualCamera) {
        mainVirtualCamera->followOffset = _initialMainCameraOffset + rise;
        Widen(*mainVirtualCamera, _mainLens, _currentWidening);
    }
    if (facilityVirtualCamera) {
        facilityVirtualCamera->followOffset = _initialFacilityCameraOffset + rise;
        Widen(*facilityVirtualCamera, _facilityLens, _currentWidening);
    }
    // The main camera takes its lens from the live rig; the world-space UI's camera has its own.
    if (worldUICamera) worldUICamera->orthographicSize = _worldUISize * _currentWidening;
}

}  // namespace game
