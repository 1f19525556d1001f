/*
 * Shows the balloon with a background and count rows that fit the goal, and scales it as the
 * player comes and goes. Call Show before UpdateRequiredCounts, because Show hides every row.
 * Expand and Shrink go through the SmoothScaler found in OnEnable and do nothing without one.
 */
#include "game/stage/SalesGoalBalloon.h"

#include "engine/scene/GameObject.h"
#include "game/stage/SmoothScaler.h"

namespace game {

void SalesGoalBalloon::OnEnable() {
    _smoothScaler = gameObject.GetComponent<SmoothScaler>();
    transform.SetLocalScale(engine::Vector3(_shrinkRatio));
}

void SalesGoalBalloon::Show(int count) {
    if (count < 1) {
        gameObject.SetActive(false);
        return;
    }
    gameObject.SetActive(true);
    for (auto& image : balloons)
        if (image) image->gameObject.SetActive(false);
    for (auto& row : itemCountRows)
        if (row) row->Hide();
    // A count of 3 picks entry 2; a count beyond the list leaves the balloon without a background.
    const auto index = static_cast<std::size_t>(count - 1);
    if (index < balloons.size() && balloons[index]) balloons[index]->gameObject.SetActive(true);
}

void SalesGoalBalloon::UpdateRequiredCounts(const Remains& remains) {
    _remains = remains;
    // Rows past the end of `remains` are left as they were.
    for (std::size_t i = 0; i < remains.size() && i < itemCountRows.size(); ++i)
        if (ItemCountRow* row = itemCountRows[i].Get()) row->Show(remains[i].first, remains[i].second);
}

void SalesGoalBalloon::Hide() {
    gameObject.SetActive(false);
}

void SalesGoalBalloon::Expand() {
    if (SmoothScaler* scaler = _smoothScaler.Get()) scaler->ScaleTo(1.0f);
}

void SalesGoalBalloon::Shrink() {
    if (SmoothScaler* scaler = _smoothScaler.Get()) scaler->ScaleTo(_shrinkRatio);
}

}  // namespace game
