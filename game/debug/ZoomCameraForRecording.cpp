#include "game/debug/ZoomCameraForRecording.h"

#include <algorithm>
#include <numeric>

#include "game/core/MasterData.h"
#include "game/store/PermanentStore.h"

namespace game {

void ZoomCameraForRecording::Start() {
    if (mainVirtualCamera) {
        _initialMainCameraOffset = mainVirtualCamera->followOffset;
        _currentSize = mainVirtualCamera->orthographicSize;
    }
    if (facilityVirtualCamera) _initialFacilityCameraOffset = facilityVirtualCamera->followOffset;
}

int ZoomCameraForRecording::GetStackHeight() const {
    const PlayerState& player = PermanentStore::Instance().player;
    const int carried =
        player.stock ? std::accumulate(player.stock->fieldItems.begin(), player.stock->fieldItems.end(), 0) : 0;
    const auto& heights = MasterData::PlayerMaxStackHeightOfGrade();
    const int grade = player.grade;
    const int height =
        grade >= 0 && grade < static_cast<int>(heights.size()) ? heights[static_cast<std::size_t>(grade)] : carried;
    return std::min(carried, height);
}

void ZoomCameraForRecording::Update() {
    const float h = static_cast<float>(GetStackHeight());
    const float targetSize = stack0Size + (stack20Size - stack0Size) * h / 20.0f;
    _currentYOffset += (stack20OffsetY * h / 20.0f - _currentYOffset) * SMOOTHING;
    _currentSize += (targetSize - _currentSize) * SMOOTHING;
    const engine::Vector3 rise{0.0f, _currentYOffset, 0.0f};
    if (mainVirtualCamera) {
        mainVirtualCamera->followOffset = _initialMainCameraOffset + rise;
        mainVirtualCamera->orthographicSize = _currentSize;
    }
    if (facilityVirtualCamera) {
        facilityVirtualCamera->followOffset = _initialFacilityCameraOffset + rise;
        facilityVirtualCamera->orthographicSize = _currentSize;
    }
    if (mainCamera) mainCamera->orthographicSize = _currentSize;
    if (worldUICamera) worldUICamera->orthographicSize = _currentSize;
}

}  // namespace game
